#pragma once
// The words of a source line: plain words, quoted texts (escapes \", \\ and
// \xHH) and key=value pairs, after an indent of spaces; '#' starts a comment.
// And the two kinds of number the words hold.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/window_services/resource_format.h"
#include "tools/resource_compiler/source_model.h"

namespace rsc {

struct token {
    std::string key;  // "template" of template="..."; empty for plain words
    std::string value;
    bool quoted = false;
};

struct line_tokens {
    int indent = 0;
    std::vector<token> tokens;
};

// The words of one line, or nothing when it is malformed (the fault is added
// to `faults` at `line`).
std::optional<line_tokens> tokenize(std::string_view text, int line, fault_list& faults);

// A whole number, decimal or 0x hexadecimal, with an optional sign.
std::optional<int> parse_int(const std::string& s);

// "12", "12.5", "-1", "3+4p", "2.25-1p": cells in eighths plus pixels.
std::optional<host::resource_format::coordinate> parse_coordinate(const std::string& s);

}  // namespace rsc
