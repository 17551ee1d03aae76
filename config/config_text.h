#pragma once
// The configuration text: every lasting setting of the shell in one
// line-oriented text, kept in the window services' shell buffer across runs
// of the shell and in the configuration file (free string 7) found along the
// search path.
//
// Only lines beginning with '#' carry data; the letter after it selects the
// line type:
//   #E ssoo                       settings byte, sound byte
//   #W ccrrxxyywwhhoo path@       a window slot: scroll column and row,
//                                 outline in character cells, origin object
//   #D #F #f #G #P #p iidd name@ types@
//                                 folders, programs and document types
//   #M #T ccrriidd L name@ types@ a disk (drive letter L) or the trash at
//                                 grid column cc, row rr
// A hex byte is two digits '0'-'9' 'A'-'F', high first; any other character
// reads as 0 and the pair FF reads as -1. Line ends written are CR LF and the
// text ends with 0x1A.
//
// Limits, so that no input reaches past a buffer and the rest of a text is
// still read:
// - Every reader stops at the NUL that ends the text; a line cut short by
//   the end of the text reads its missing fields as 0 or empty.
// - A text field or window path without its '@' ends at the end of its line.
// - A text that no longer fits the text pool is stored as an empty text.
// - A line that finds no free registry entry, and any W line after the
//   fourth, is skipped up to its line end.
// - A window path longer than 67 characters leaves its slot empty.
// - A file longer than the buffer is read as far as it fits; a written text
//   holds only the lines that fit, and the write then reports failure.
// - '@' cannot stand inside a field: a registry line whose texts hold one is
//   left out (the write reports failure) and a window path holding one is
//   written empty, so nothing reads back as something else.
#include <cstdint>

#include "config/config_storage.h"

// Parses the shell buffer (when it begins with '#') or else the file, fills
// the registry, the settings and the window slots, loads the icons and lays
// out the desktop grid. 1 on success; 0 when neither text nor icons could be
// read.
std::int16_t config_read();

// Rebuilds the text from the registry, the settings and the window slots and
// hands it to the shell buffer; with to_file 1 also writes the file, asking
// again with alert 30 while it cannot be written whole. With to_file 0 the
// shell buffer's answer; with 1, 0 when the user gave up, else 1.
//
// A text that cannot hold every line (it does not fit its buffer, or a text
// holds '@') is never handed over in part: alert 24 says so and the result
// is 0. The file and, with to_file 1, the shell buffer keep the whole text
// they had. With to_file 0 the shell buffer gets every registry line and the
// settings, the window slots that leave no room for them written empty (not
// reopened), or keeps its text when even that does not fit.
std::int16_t config_write(std::int16_t to_file);

// The alert that says the configuration text has no room for another line.
constexpr std::int16_t configuration_full_alert = 24;

// 1 when config_write would write every registry line: the text fits its
// buffer and no text holds '@'. The install dialogs ask before they keep a
// change, so that a later save never leaves out a line that was there.
// Builds the text in the configuration buffer.
std::int16_t config_text_fits();

// Finds `file_name` along the search path (on the drive that was current at
// config_read) and opens it (mode 1, with the access code) or creates it
// anew (mode 0, with the attribute). The handle, or 0.
std::uint16_t open_on_search_path(std::int16_t mode, const char* file_name, std::uint16_t access);
// Writes `length` bytes as the file `file_name` found along the search path,
// first beside it (the extension $$$) and then in its place in one step, so
// a failure at any point (a full disk, a read-only file) leaves the file as
// it was. 1 when the file holds the bytes, 0 when it is not found or nothing
// changed.
std::int16_t replace_on_search_path(const char* file_name, const char* bytes, std::uint16_t length);

// The field routines; positions are addresses in a text. Reading never
// passes the NUL that ends the text.
// True at the NUL that ends the text and at CR or LF.
bool line_end(char c);
const char* read_hex_byte(const char* position, std::int16_t* value);
char* write_hex_byte(char* position, std::int16_t value);
// Skips spaces, stores the text up to '@' in the text pool and returns the
// position after the '@' (or at the line end when there is none).
const char* read_text_field(const char* position, char** text);
char* write_text_field(char* position, const char* text);
// Whether a text written as a field reads back as itself: it holds no '@'
// and no CR or LF (a line end would cut it) and does not begin with a
// space (reading skips those).
bool keeps_as_text_field(const char* text);
// A copy of the text in the text pool, for a registry entry changed while
// the shell runs; nullptr, and nothing stored, when the pool has no room.
char* text_pool_store(const char* text);

// The settings byte of the E line and back.
std::uint8_t settings_byte(const saved_settings& settings);
void settings_from_byte(std::uint8_t byte, saved_settings& settings);
