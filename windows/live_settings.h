#pragma once
// The settings in force while the shell runs: whether copies and deletes are
// confirmed, and the double-click speed the window services use. They start
// from the saved settings (restore_windows) and go back into them
// (save_window_state).
#include <cstdint>

#include "windows/views_storage.h"

inline std::int16_t& confirm_copies() { return views_data().confirm_copies; }
inline std::int16_t& confirm_deletes() { return views_data().confirm_deletes; }
inline std::int16_t& double_click_speed() { return views_data().double_click_speed; }
