#include "tools/resource_compiler/compiler.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>

#include "host/window_services/object_layout.h"
#include "host/window_services/resource_alert_text.h"
#include "host/window_services/resource_format.h"

namespace rsc {

namespace ob = host::objects;
namespace rf = host::resource_format;

namespace {

// Every text and field buffer holds at least this many bytes, so a text the
// program puts into a field (a label, a path, a number) cannot run into the
// next one even when it is longer than the field shows.
constexpr int min_text_buffer = 64;

// Largest root of a dialog, in cells: 640 x 200 with an 8 x 8 cell is 80 x 25,
// less the menu bar and a border all round.
constexpr int dialog_max_cols = 78;
constexpr int dialog_max_rows = 23;

struct token {
    std::string key;     // "template" of template="..."; empty for plain words
    std::string value;
    bool quoted = false;
};

struct line_tokens {
    int indent = 0;
    std::vector<token> tokens;
};

struct source_object {
    int line = 0;
    int indent = 0;
    int parent = -1;
    std::vector<int> children;
    std::uint16_t type = 0, flags = 0, state = 0;
    rf::coordinate x{}, y{}, w{}, h{};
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
    std::vector<std::pair<int, int>> indent_stack;   // (indent, object)
    bool faulty = false;   // an object line was refused: later checks would only echo it
};

struct source_image {
    int line = 0;
    int ink = 1;
    std::vector<std::string> rows;
};

int line_of(const source_tree& t) { return t.line; }
int line_of(const source_image& i) { return i.line; }
int line_of(const std::pair<int, std::string>& s) { return s.first; }

class compiler {
public:
    compiler(std::string_view source, std::string file) : source_(source), file_(std::move(file)) {}
    compile_result run();

private:
    void error(int line, const std::string& message) { result_.errors.push_back({file_, line, message}); }
    std::optional<line_tokens> tokenize(std::string_view text, int line);
    void statement(const line_tokens& t, int line);
    void object_line(const line_tokens& t, int line);
    void image_row(const line_tokens& t, int line);
    void object_attribute(source_object& o, const token& k, int line);
    void finish_tree(source_tree& t);
    void check_geometry(const source_tree& t);
    void emit();

    template <class Map>
    bool dense(const Map& m, const char* what);

    std::string_view source_;
    std::string file_;
    compile_result result_;
    std::map<int, source_tree> trees_;
    std::map<int, source_image> images_;
    std::map<int, std::pair<int, std::string>> strings_;   // index -> (line, text)
    enum class block { none, tree, image } block_ = block::none;
    int current_ = -1;
};

std::optional<int> parse_int(const std::string& s) {
    if (s.empty()) return std::nullopt;
    std::size_t i = 0;
    bool negative = false;
    if (s[0] == '-' || s[0] == '+') {
        negative = s[0] == '-';
        i = 1;
    }
    if (i == s.size()) return std::nullopt;
    long v = 0;
    if (s.size() > i + 2 && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        for (i += 2; i < s.size(); ++i) {
            const char c = s[i];
            int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (d < 0 || v > 0xFFFFFFF) return std::nullopt;
            v = v * 16 + d;
        }
    } else {
        for (; i < s.size(); ++i) {
            if (s[i] < '0' || s[i] > '9' || v > 100000000) return std::nullopt;
            v = v * 10 + (s[i] - '0');
        }
    }
    return int(negative ? -v : v);
}

// "12", "12.5", "-1", "3+4p", "2.25-1p": cells in eighths plus pixels.
std::optional<rf::coordinate> parse_coordinate(const std::string& s) {
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && s[i] == '-') {
        negative = true;
        ++i;
    }
    const std::size_t digits = i;
    int cells = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        cells = cells * 10 + (s[i] - '0');
        if (cells > 1000) return std::nullopt;
        ++i;
    }
    if (i == digits) return std::nullopt;
    int eighths = cells * 8;
    if (i < s.size() && s[i] == '.') {
        ++i;
        // The fraction must be a whole number of eighths: .5, .25, .125, ...
        long numerator = 0, denominator = 1;
        const std::size_t frac = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - frac < 4) {
            numerator = numerator * 10 + (s[i] - '0');
            denominator *= 10;
            ++i;
        }
        if (i == frac || (numerator * 8) % denominator != 0) return std::nullopt;
        eighths += int(numerator * 8 / denominator);
    }
    if (negative) eighths = -eighths;
    int pixels = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        const bool minus = s[i] == '-';
        ++i;
        const std::size_t start = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            pixels = pixels * 10 + (s[i] - '0');
            if (pixels > 1000) return std::nullopt;
            ++i;
        }
        if (i == start || i >= s.size() || s[i] != 'p') return std::nullopt;
        ++i;
        if (minus) pixels = -pixels;
    }
    if (i != s.size()) return std::nullopt;
    return rf::coordinate{std::int16_t(eighths), std::int16_t(pixels)};
}

std::optional<line_tokens> compiler::tokenize(std::string_view text, int line) {
    line_tokens out;
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        if (text[i] == '\t') {
            error(line, "indent with spaces, not tabs");
            return std::nullopt;
        }
        ++i;
    }
    out.indent = int(i);
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#') break;   // a comment runs to the end of the line
        token t;
        // A word, possibly key=value, where value may be quoted.
        std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '"' && text[i] != '=' &&
               text[i] != '\r')
            ++i;
        std::string word(text.substr(start, i - start));
        if (i < text.size() && text[i] == '=') {
            if (word.empty()) {
                error(line, "'=' without a name before it");
                return std::nullopt;
            }
            t.key = word;
            ++i;
            word.clear();
        } else if (!word.empty()) {
            t.value = word;
            out.tokens.push_back(t);
            continue;
        }
        if (i < text.size() && text[i] == '"') {
            ++i;
            std::string value;
            bool closed = false;
            while (i < text.size()) {
                char ch = text[i++];
                if (ch == '"') {
                    closed = true;
                    break;
                }
                if (ch == '\\') {
                    if (i >= text.size()) break;
                    char e = text[i++];
                    if (e == '"' || e == '\\') {
                        value += e;
                    } else if (e == 'x' && i + 1 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])) &&
                               std::isxdigit(static_cast<unsigned char>(text[i + 1]))) {
                        value += char(std::stoi(std::string(text.substr(i, 2)), nullptr, 16));
                        i += 2;
                    } else {
                        error(line, std::string("unknown escape \\") + e + " (use \\\", \\\\ or \\xHH)");
                        return std::nullopt;
                    }
                    continue;
                }
                value += ch;
            }
            if (!closed) {
                error(line, "text without its closing quote");
                return std::nullopt;
            }
            if (value.find('\0') != std::string::npos) {
                error(line, "a text cannot hold \\x00");
                return std::nullopt;
            }
            t.value = value;
            t.quoted = true;
        } else {
            start = i;
            while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') ++i;
            t.value = std::string(text.substr(start, i - start));
            if (!t.key.empty() && t.value.empty()) {
                error(line, t.key + "= needs a value");
                return std::nullopt;
            }
        }
        out.tokens.push_back(t);
    }
    return out;
}

compile_result compiler::run() {
    int line = 0;
    std::size_t pos = 0;
    while (pos <= source_.size()) {
        std::size_t end = source_.find('\n', pos);
        if (end == std::string_view::npos) end = source_.size();
        ++line;
        const std::string_view text = source_.substr(pos, end - pos);
        pos = end + 1;
        auto t = tokenize(text, line);
        if (!t || t->tokens.empty()) continue;
        const std::string& first = t->tokens[0].value;
        const bool keyword = !t->tokens[0].quoted && t->tokens[0].key.empty() &&
                             (first == "tree" || first == "image" || first == "string" || first == "alert");
        if (keyword || (t->indent == 0 && block_ == block::none)) {
            statement(*t, line);
        } else if (block_ == block::tree) {
            const std::size_t errors_before = result_.errors.size();
            object_line(*t, line);
            if (result_.errors.size() != errors_before) trees_[current_].faulty = true;
        } else if (block_ == block::image) {
            image_row(*t, line);
        } else {
            error(line, "indented line outside a tree or image");
        }
    }
    for (auto& [index, tree] : trees_) finish_tree(tree);
    if (trees_.empty()) error(line, "no trees");
    dense(trees_, "tree");
    dense(images_, "image");
    dense(strings_, "string");
    if (result_.ok()) emit();
    if (!result_.ok()) result_.bytes.clear();
    return result_;
}

// Indices run from 0 without gaps; a gap is reported at the entry after it.
template <class Map>
bool compiler::dense(const Map& m, const char* what) {
    int expected = 0;
    for (const auto& entry : m) {
        if (entry.first != expected) {
            error(line_of(entry.second), std::string(what) + " " + std::to_string(expected) + " is missing");
            return false;
        }
        ++expected;
    }
    return true;
}

void compiler::statement(const line_tokens& t, int line) {
    block_ = block::none;
    const std::string& word = t.tokens[0].value;
    auto index = t.tokens.size() > 1 && !t.tokens[1].quoted && t.tokens[1].key.empty()
                     ? parse_int(t.tokens[1].value)
                     : std::nullopt;
    if (word != "tree" && word != "image" && word != "string" && word != "alert") {
        error(line, "unknown statement '" + word + "' (tree, image, string or alert)");
        return;
    }
    if (!index || *index < 0 || *index > 255) {
        error(line, word + " needs an index from 0 to 255");
        return;
    }
    if (word == "tree") {
        if (trees_.count(*index)) {
            error(line, "tree " + std::to_string(*index) + " is defined twice");
            return;
        }
        source_tree tree;
        tree.line = line;
        if (t.tokens.size() < 3) {
            error(line, "tree needs a name");
            return;
        }
        tree.name = t.tokens[2].value;
        for (std::size_t i = 3; i < t.tokens.size(); ++i) {
            if (t.tokens[i].value == "menu") tree.dialog = false;
            else if (t.tokens[i].value == "dialog") tree.dialog = true;
            else error(line, "unknown tree kind '" + t.tokens[i].value + "' (dialog or menu)");
        }
        trees_[*index] = tree;
        block_ = block::tree;
        current_ = *index;
    } else if (word == "image") {
        if (images_.count(*index)) {
            error(line, "image " + std::to_string(*index) + " is defined twice");
            return;
        }
        source_image img;
        img.line = line;
        for (std::size_t i = 3; i < t.tokens.size(); ++i) {
            const token& k = t.tokens[i];
            auto v = parse_int(k.value);
            if (k.key == "ink" && v && *v >= 0 && *v <= 15) img.ink = *v;
            else error(line, "unknown image attribute '" + (k.key.empty() ? k.value : k.key) + "'");
        }
        images_[*index] = img;
        block_ = block::image;
        current_ = *index;
    } else {
        if (t.tokens.size() != 3 || !t.tokens[2].quoted) {
            error(line, word + " needs an index and one quoted text");
            return;
        }
        if (strings_.count(*index)) {
            error(line, "string " + std::to_string(*index) + " is defined twice");
            return;
        }
        const std::string& text = t.tokens[2].value;
        if (word == "alert") {
            std::string why;
            if (!host::parse_alert_text(text, &why)) {
                error(line, "alert " + std::to_string(*index) + ": " + why);
                return;
            }
        }
        strings_[*index] = {line, text};
    }
}

void compiler::image_row(const line_tokens& t, int line) {
    source_image& img = images_[current_];
    for (const token& k : t.tokens) {
        if (!k.quoted || !k.key.empty()) {
            error(line, "an image row is a quoted row of '#' and '.'");
            return;
        }
        for (char c : k.value)
            if (c != '#' && c != '.') {
                error(line, std::string("an image row holds only '#' and '.', not '") + c + "'");
                return;
            }
        if (!img.rows.empty() && k.value.size() != img.rows[0].size()) {
            error(line, "every row of an image has the same width");
            return;
        }
        if (k.value.empty()) {
            error(line, "an empty image row");
            return;
        }
        img.rows.push_back(k.value);
    }
}

const std::map<std::string, std::uint16_t>& type_names() {
    static const std::map<std::string, std::uint16_t> names = {
        {"box", ob::type_box},       {"root", ob::type_root},     {"text", ob::type_text},
        {"edit", ob::type_edit_text}, {"button", ob::type_button}, {"string", ob::type_string},
        {"title", ob::type_title},   {"image", ob::type_image},   {"group", ob::type_group},
    };
    return names;
}

void compiler::object_line(const line_tokens& t, int line) {
    source_tree& tree = trees_[current_];
    if (t.tokens.size() < 6) {
        error(line, "an object is: number type x y w h [attributes] [\"text\"]");
        return;
    }
    auto number = parse_int(t.tokens[0].value);
    const int expected = int(tree.objects.size());
    if (!number || t.tokens[0].quoted) {
        error(line, "an object line starts with its number");
        return;
    }
    if (*number != expected) {
        error(line, "object " + std::to_string(expected) + " expected here, not " + t.tokens[0].value);
        return;
    }
    source_object o;
    o.line = line;
    o.indent = t.indent;
    auto type = type_names().find(t.tokens[1].value);
    if (type == type_names().end()) {
        error(line, "unknown object type '" + t.tokens[1].value +
                        "' (box, root, text, edit, button, string, title, image, group)");
        return;
    }
    o.type = type->second;
    rf::coordinate* c[4] = {&o.x, &o.y, &o.w, &o.h};
    for (int i = 0; i < 4; ++i) {
        const token& k = t.tokens[2 + i];
        auto v = k.quoted || !k.key.empty() ? std::nullopt : parse_coordinate(k.value);
        if (!v) {
            error(line, "bad coordinate '" + k.value + "' (cells such as 12, 12.5, 3+4p)");
            return;
        }
        *c[i] = *v;
    }
    if (o.w.eighths < 0 || o.h.eighths < 0 || (o.w.eighths == 0 && o.w.pixels < 0) ||
        (o.h.eighths == 0 && o.h.pixels < 0)) {
        error(line, "an object cannot have a negative size");
        return;
    }
    if (o.type == ob::type_edit_text) o.flags |= ob::flag_editable;
    const std::size_t errors_before = result_.errors.size();
    for (std::size_t i = 6; i < t.tokens.size(); ++i) object_attribute(o, t.tokens[i], line);
    if (result_.errors.size() != errors_before) return;

    // Per type: what must be there and what may not.
    const bool is_text = o.type == ob::type_text || o.type == ob::type_edit_text;
    const bool is_caption = o.type == ob::type_button || o.type == ob::type_string ||
                            o.type == ob::type_title || o.type == ob::type_group;
    const bool is_box = o.type == ob::type_box || o.type == ob::type_root;
    if (is_caption && !o.text) error(line, t.tokens[1].value + " needs a quoted text");
    if (!is_caption && !is_text && o.text) error(line, t.tokens[1].value + " takes no text");
    if (!is_text && (o.template_text || o.validation || o.size || o.font || o.justify))
        error(line, "template, valid, size, small, right and centre belong to text and edit");
    if (!is_box && (o.fill || o.pattern || o.frame || o.border != 1))
        error(line, "fill, pattern, frame and border belong to box and root");
    if (o.type == ob::type_image && o.image < 0) error(line, "image needs image=N");
    if (o.type != ob::type_image && o.image >= 0) error(line, "image=N belongs to image objects");
    if (o.type == ob::type_edit_text && !o.template_text) error(line, "edit needs a template");
    if (is_text) {
        const int blanks = o.template_text ? int(std::count(o.template_text->begin(), o.template_text->end(), '_')) : 0;
        if (o.template_text && blanks == 0) error(line, "a template needs '_' where the text goes");
        if (o.validation) {
            // Each unknown class once, before one class is spread over every place.
            std::string reported;
            for (char v : *o.validation)
                if (std::strchr("X9AFPQ", v) == nullptr && reported.find(v) == std::string::npos) {
                    reported += v;
                    error(line, std::string("validation class '") + v + "' is not one of X 9 A F P Q");
                }
            if (!o.template_text) error(line, "valid needs a template");
            else if (o.validation->size() == 1) o.validation = std::string(std::size_t(blanks), (*o.validation)[0]);
            else if (int(o.validation->size()) != blanks)
                error(line, "valid has " + std::to_string(o.validation->size()) + " characters for " +
                                std::to_string(blanks) + " places of the template");
        } else if (o.type == ob::type_edit_text) {
            o.validation = std::string(std::size_t(blanks), ob::validation_any);
        }
        const int text_len = o.text ? int(o.text->size()) : 0;
        if (o.template_text && text_len > blanks)
            error(line, "the text is longer than the template's places");
        const int needed = std::max(text_len, blanks) + 1;
        if (o.size && o.size < needed) error(line, "size=" + std::to_string(o.size) + " is too small for the text");
        o.size = std::max({o.size, needed, min_text_buffer});
    }

    // Nesting by indentation.
    auto& stack = tree.indent_stack;
    while (!stack.empty() && stack.back().first >= o.indent) stack.pop_back();
    if (stack.empty()) {
        if (*number != 0) {
            error(line, "object " + std::to_string(*number) + " must be indented under a parent");
            return;
        }
    } else {
        o.parent = stack.back().second;
        tree.objects[o.parent].children.push_back(*number);
    }
    if (*number == 0 && o.type != ob::type_root && o.type != ob::type_box)
        error(line, "object 0 is a root or a box");
    stack.push_back({o.indent, *number});
    tree.objects.push_back(o);
}

void compiler::object_attribute(source_object& o, const token& k, int line) {
    static const std::map<std::string, std::uint16_t> flags = {
        {"selectable", ob::flag_selectable}, {"exit", ob::flag_exit},   {"default", ob::flag_default},
        {"touch_exit", ob::flag_touch_exit}, {"radio", ob::flag_radio}, {"hidden", ob::flag_hidden},
    };
    static const std::map<std::string, std::uint16_t> states = {
        {"selected", ob::state_selected}, {"checked", ob::state_checked},
        {"outlined", ob::state_outlined}, {"disabled", ob::state_disabled},
    };
    if (k.key.empty()) {
        if (k.quoted) {
            if (o.text) error(line, "an object has one text");
            o.text = k.value;
        } else if (auto f = flags.find(k.value); f != flags.end()) {
            o.flags |= f->second;
        } else if (auto s = states.find(k.value); s != states.end()) {
            o.state |= s->second;
        } else if (k.value == "small") {
            o.font = 1;
        } else if (k.value == "right") {
            o.justify = 1;
        } else if (k.value == "centre") {
            o.justify = 2;
        } else {
            error(line, "unknown attribute '" + k.value + "'");
        }
        return;
    }
    if (k.key == "template" || k.key == "valid") {
        if (!k.quoted) error(line, k.key + "= takes a quoted text");
        (k.key == "template" ? o.template_text : o.validation) = k.value;
        return;
    }
    const std::optional<int> parsed = k.quoted ? std::nullopt : parse_int(k.value);
    const bool number_given = parsed.has_value();
    const int value = parsed.value_or(0);
    struct range {
        int* field;
        int low, high;
    };
    const std::map<std::string, range> numbers = {
        {"fill", {&o.fill, 0, 15}},  {"pattern", {&o.pattern, 0, 7}}, {"border", {&o.border, 0, 15}},
        {"ink", {&o.ink, 0, 15}},    {"frame", {&o.frame, -8, 8}},    {"size", {&o.size, 1, 1024}},
        {"image", {&o.image, 0, 255}},
    };
    auto n = numbers.find(k.key);
    if (n == numbers.end()) {
        error(line, "unknown attribute '" + k.key + "='");
        return;
    }
    if (!number_given || value < n->second.low || value > n->second.high) {
        error(line, k.key + "= takes a number from " + std::to_string(n->second.low) + " to " +
                        std::to_string(n->second.high));
        return;
    }
    *n->second.field = value;
    if (k.key == "ink") o.ink_given = true;
}

void compiler::finish_tree(source_tree& t) {
    if (t.faulty) return;
    if (t.objects.empty()) {
        error(t.line, "tree " + t.name + " has no objects");
        return;
    }
    if (t.objects.size() > rf::max_objects_per_tree) error(t.line, "tree " + t.name + " has too many objects");
    for (const auto& o : t.objects)
        if (o.type == ob::type_image && !images_.count(o.image))
            error(o.line, "image " + std::to_string(o.image) + " is not defined");
    check_geometry(t);
}

// Every object must lie within its parent, and a dialog must fit a 640 x 200
// screen, on both cell sizes the screens use (8 x 8 and 8 x 16).
void compiler::check_geometry(const source_tree& t) {
    if (t.dialog) {
        const auto& root = t.objects[0];
        if (rf::to_pixels(root.w, 8) > dialog_max_cols * 8 || rf::to_pixels(root.h, 8) > dialog_max_rows * 8)
            error(root.line, "dialog " + t.name + " is larger than " + std::to_string(dialog_max_cols) + " x " +
                                 std::to_string(dialog_max_rows) + " cells");
    }
    for (int cell_h : {8, 16}) {
        for (std::size_t i = 1; i < t.objects.size(); ++i) {
            const auto& o = t.objects[i];
            const auto& p = t.objects[o.parent];
            if (o.flags & ob::flag_hidden) continue;   // place-holders may wait outside
            const int x = rf::to_pixels(o.x, 8), y = rf::to_pixels(o.y, cell_h);
            const int w = rf::to_pixels(o.w, 8), h = rf::to_pixels(o.h, cell_h);
            if (x < 0 || y < 0 || x + w > rf::to_pixels(p.w, 8) || y + h > rf::to_pixels(p.h, cell_h)) {
                error(o.line, "object " + std::to_string(i) + " reaches outside its parent " +
                                  std::to_string(o.parent) + (cell_h == 16 ? " on 16-pixel cells" : ""));
                return;
            }
        }
    }
}

void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

template <class R>
void put_record(std::vector<std::uint8_t>& out, const R& r) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&r);
    out.insert(out.end(), p, p + sizeof(R));
}

void compiler::emit() {
    std::vector<std::uint8_t> pool;
    auto add_text = [&](const std::string& s, int size = 0) {
        const std::uint32_t at = std::uint32_t(pool.size());
        pool.insert(pool.end(), s.begin(), s.end());
        pool.resize(at + std::max<std::size_t>(s.size() + 1, std::size_t(size)), 0);
        return at;
    };

    std::vector<rf::tree_entry> tree_table;
    std::vector<rf::object_record> objects;
    std::vector<rf::text_record> texts;
    for (const auto& [index, t] : trees_) {
        tree_table.push_back({std::uint16_t(objects.size()), std::uint16_t(t.objects.size())});
        for (std::size_t i = 0; i < t.objects.size(); ++i) {
            const source_object& o = t.objects[i];
            rf::object_record r{};
            r.next = std::int16_t(-1);
            if (o.parent >= 0) {
                const auto& siblings = t.objects[o.parent].children;
                auto at = std::find(siblings.begin(), siblings.end(), int(i));
                r.next = std::int16_t(at + 1 == siblings.end() ? o.parent : *(at + 1));
            }
            r.first_child = std::int16_t(o.children.empty() ? -1 : o.children.front());
            r.last_child = std::int16_t(o.children.empty() ? -1 : o.children.back());
            r.type = o.type;
            r.flags = std::uint16_t(o.flags | (i + 1 == t.objects.size() ? ob::flag_last : 0));
            r.state = o.state;
            r.x = o.x;
            r.y = o.y;
            r.w = o.w;
            r.h = o.h;
            switch (o.type) {
                case ob::type_box:
                case ob::type_root:
                    r.spec = ob::box::make(o.fill, o.pattern, o.border, o.ink, o.frame);
                    break;
                case ob::type_text:
                case ob::type_edit_text: {
                    rf::text_record d{};
                    d.text = add_text(o.text.value_or(""), o.size);
                    d.text_length = std::int16_t(o.size);
                    d.template_text = o.template_text ? add_text(*o.template_text) : rf::no_offset;
                    d.template_length = std::int16_t(o.template_text ? o.template_text->size() + 1 : 0);
                    d.validation = o.validation ? add_text(*o.validation) : rf::no_offset;
                    d.font = std::uint16_t(o.font);
                    d.justify = std::uint16_t(o.justify);
                    d.colour = std::uint16_t(o.ink);
                    r.spec = std::uint32_t(texts.size());
                    texts.push_back(d);
                    break;
                }
                case ob::type_image:
                    r.spec = std::uint32_t(o.image);
                    break;
                default:
                    r.spec = add_text(*o.text);
                    break;
            }
            objects.push_back(r);
        }
    }
    std::vector<rf::image_record> images;
    for (const auto& [index, img] : images_) {
        if (pool.size() % 2) pool.push_back(0);
        const int width = int(img.rows.empty() ? 0 : img.rows[0].size());
        const int bytes_per_line = (width + 15) / 16 * 2;
        rf::image_record r{};
        r.data = std::uint32_t(pool.size());
        r.bytes_per_line = std::int16_t(bytes_per_line);
        r.height = std::int16_t(img.rows.size());
        r.colour = std::uint16_t(img.ink);
        for (const std::string& row : img.rows) {
            // Standard format: 16-bit words, low byte first, bit 15 leftmost.
            for (int word = 0; word < bytes_per_line / 2; ++word) {
                std::uint16_t bits = 0;
                for (int b = 0; b < 16; ++b) {
                    const int x = word * 16 + b;
                    if (x < width && row[x] == '#') bits |= std::uint16_t(0x8000 >> b);
                }
                put16(pool, bits);
            }
        }
        if (img.rows.empty()) error(img.line, "image " + std::to_string(index) + " has no rows");
        images.push_back(r);
    }
    std::vector<std::uint32_t> string_table;
    for (const auto& [index, s] : strings_) string_table.push_back(add_text(s.second));

    if (pool.size() > rf::max_data) error(1, "the data pool is larger than " + std::to_string(rf::max_data) + " bytes");
    if (objects.size() > rf::max_objects || texts.size() > rf::max_texts || images.size() > rf::max_images ||
        string_table.size() > rf::max_strings || tree_table.size() > rf::max_trees)
        error(1, "more items than a resource file may hold");
    if (!result_.ok()) return;

    rf::header h{};
    std::memcpy(h.magic, rf::magic, 4);
    h.version = rf::version;
    h.tree_count = std::uint16_t(tree_table.size());
    h.object_count = std::uint16_t(objects.size());
    h.text_count = std::uint16_t(texts.size());
    h.image_count = std::uint16_t(images.size());
    h.string_count = std::uint16_t(string_table.size());
    h.data_size = std::uint32_t(pool.size());
    h.file_size = std::uint32_t(sizeof h + tree_table.size() * sizeof(rf::tree_entry) +
                                objects.size() * sizeof(rf::object_record) + texts.size() * sizeof(rf::text_record) +
                                images.size() * sizeof(rf::image_record) + string_table.size() * 4 + pool.size());
    auto& out = result_.bytes;
    put_record(out, h);
    for (const auto& r : tree_table) put_record(out, r);
    for (const auto& r : objects) put_record(out, r);
    for (const auto& r : texts) put_record(out, r);
    for (const auto& r : images) put_record(out, r);
    for (std::uint32_t s : string_table) put_record(out, s);
    out.insert(out.end(), pool.begin(), pool.end());
}

}  // namespace

compile_result compile(std::string_view source, const std::string& file_name) {
    return compiler(source, file_name).run();
}

std::string embed_as_cpp(const std::vector<std::uint8_t>& bytes) {
    std::ostringstream s;
    s << "// Made by the resource compiler from resources/korvane.rsrc; do not edit.\n"
         "#include \"host/window_services/resource_files.h\"\n\n"
         "namespace {\nconst std::uint8_t bytes[] = {";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i % 16 == 0) s << "\n   ";
        s << ' ' << unsigned(bytes[i]) << ',';
    }
    s << "\n};\n}  // namespace\n\n"
         "namespace host {\n"
         "std::span<const std::uint8_t> built_resource_file() { return {bytes, sizeof bytes}; }\n"
         "}  // namespace host\n";
    return s.str();
}

}  // namespace rsc
