#pragma once
// The resource source as the reader leaves it for the checks and the writer:
// trees of objects, images and free strings by index, each with the line it
// came from; and the faults found so far, each with its file and line.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/window_services/resource_format.h"
#include "tools/common/compile_result.h"

namespace rsc {

struct source_object {
    int line = 0;
    int indent = 0;
    int parent = -1;
    std::vector<int> children;
    std::uint16_t type = 0, flags = 0, state = 0;
    host::resource_format::coordinate x{}, y{}, w{}, h{};
    // look of boxes
    int fill = 0, pattern = 0, border = 1, ink = 1, frame = 0;
    bool ink_given = false;
    // texts
    std::optional<std::string> text;
    std::optional<std::string> template_text;
    std::optional<std::string> validation;
    int size = 0;
    int font = 0, justify = 0;
    int image = -1;
};

struct source_tree {
    int line = 0;
    std::string name;
    bool dialog = true;
    std::vector<source_object> objects;
    std::vector<std::pair<int, int>> indent_stack;  // (indent, object)
    bool faulty = false;                            // an object line was refused: later checks would only echo it
};

struct source_image {
    int line = 0;
    int ink = 1;
    std::vector<std::string> rows;
};

// A free string or an alert.
struct source_string {
    int line = 0;
    std::string text;
};

struct resource_source {
    std::map<int, source_tree> trees;
    std::map<int, source_image> images;
    std::map<int, source_string> strings;
    int last_line = 0;  // faults of the whole source are reported here
};

struct fault_list {
    std::string file;
    std::vector<tools::diagnostic> list;

    void add(int line, const std::string& message) { list.push_back({file, line, message}); }
    bool empty() const { return list.empty(); }
    std::size_t size() const { return list.size(); }
};

}  // namespace rsc
