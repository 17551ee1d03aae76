#pragma once
// Code page 437, the PC's character set, which every text of the machine
// uses: the Unicode character each code shows, and host texts (UTF-8) put
// into it.
#include <array>
#include <string>

namespace host {

// The Unicode character that code page 437 shows for each code (codes 1-31
// and 127 as the PC's graphic characters; 0 as a blank).
const std::array<char32_t, 256>& cp437_unicode();

// A UTF-8 text in code page 437: each character as its code there, a
// character the code page lacks (or a byte that is not UTF-8) as '?'.
// Codes below 32 and 127 stand for graphic characters here, so the control
// characters of the text become '?' too.
std::string cp437_from_utf8(const std::string& text);

}  // namespace host
