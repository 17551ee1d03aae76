#pragma once
// The icon compiler: ASCII pictures in, an icon image file out.
//
//   ; a comment                 (lines starting with ';', outside pictures)
//   size 32 32                  every bitmap's width (a multiple of 16) and height
//   base 0                      the base value of the file's positions
//   icon_x 32                   image position in every record (default 0 0)
//   icon_y 0
//   label_x 0                   label margin; record 0's value sets the icon cell
//   icon 0 hard disk            record 0; the words after the number are a remark
//   letter 20 18 1              optional: drive letter cell in the image, colour
//   ..####..                    then exactly `height` rows of `width` pixels:
//   ..#--#..                    '.' outside the icon, '-' white, '#' black
//   name 0 Generic              the name of icon pair 0 (records 8 and 40)
//
// The mask of a record is every pixel that is not '.', its image every '#'.
// Records must run from 0 without gaps; fewer than 72 end with an end mark.
// Identical masks (and identical images) share one bitmap.
//
// Every fault is reported as "file:line: message"; a source with any fault
// gives no output.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/common/compile_result.h"

namespace icn {

constexpr int record_count = 72;
constexpr int record_bytes = 34;
constexpr int header_bytes = 4;
constexpr int records_end = header_bytes + record_count * record_bytes;  // 2452
constexpr int name_count = 32;
constexpr int bitmap_limit = 144;
constexpr int letter_cell = 8;  // the small font's cell, in which a drive letter is drawn

using tools::compile_result;  // the icon file, or the faults
using tools::diagnostic;

compile_result compile(std::string_view source, const std::string& file_name);

// A C++ source defining `std::span<const std::uint8_t> host::<function>()`
// over the bytes (declared in tools/icon_compiler/built_icon_files.h).
std::string embed_as_cpp(const std::vector<std::uint8_t>& bytes, const std::string& function);

}  // namespace icn
