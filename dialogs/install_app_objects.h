#pragma once
// Object numbers of tree 8, the install application dialog, shared by the
// dialog and its icon strip.
#include <cstdint>

#include "platform/far_memory.h"

namespace install_app_objects {
constexpr int tree = 8;
constexpr std::int16_t program_text = 2, first_type_field = 4;
constexpr std::int16_t type_g = 14, type_f = 15, type_p = 16, type_count = 3;
constexpr std::int16_t variant_box = 18, lower_case_variant = 19, normal_variant = 20;
constexpr std::int16_t pair_name = 22, icon_box = 23, program_icon = 24, document_icon = 25;
constexpr std::int16_t scroll_frame = 26, up_arrow = 27, down_arrow = 28, track = 29, slider = 30;
constexpr std::int16_t install_button = 31, remove_button = 32, cancel_button = 33, button_count = 3;
}  // namespace install_app_objects

// Pair n of the icon file: program icon 8 + n, document icon 40 + n.
constexpr std::int16_t first_program_icon = 8, first_document_icon = 40;

// The icon strip of the dialog: one pair shown at a time, with its name,
// stepped through with the arrows, the track and the slider.
//
// Lays out the scroll column from the frame's height and the box height.
void icon_strip_layout(far_address tree);
// Shows pair n of count: the slider's size and place, the two icons with
// their captions, the pair's name.
void icon_strip_show(far_address tree, std::int16_t n, std::int16_t count);
// Opens the dialog and runs it until Install, Remove or Cancel, following
// the strip and the start type; closes it. -> the pair shown at the end.
std::int16_t icon_strip_run(far_address tree, std::int16_t n, std::int16_t count);
