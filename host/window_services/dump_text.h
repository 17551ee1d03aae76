#pragma once
// Texts in dumps: the bytes a program wrote are code page 437 characters,
// so a dump shows them as the screen does (0xC4 is a line, 0xFB a check
// mark), in UTF-8.
#include <string>

#include "host/graphics_services/fonts.h"

namespace host {

inline std::string dump_text(const std::string& dos_text) {
    std::string out;
    for (unsigned char c : dos_text) {
        if (c < 0x80) {
            out += char(c);
            continue;
        }
        char32_t u = cp437_unicode()[c];
        if (u < 0x800) {
            out += char(0xC0 | (u >> 6));
            out += char(0x80 | (u & 0x3F));
        } else {
            out += char(0xE0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        }
    }
    return out;
}

}  // namespace host
