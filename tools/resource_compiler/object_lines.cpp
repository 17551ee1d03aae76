/*
 * Reads one object line of a tree, checks it and adds the object under its parent. The number,
 * type and coordinates are settled first, then object_attribute takes the remaining words one by
 * one, then come the rules that depend on the type, and last the parent is found by indentation.
 * Lines must arrive in source order: the number expected next is the count of objects stored so
 * far, and the parent comes from the indent stack that earlier lines left in the tree.
 */
#include "tools/resource_compiler/object_lines.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "host/window_services/object_layout.h"

namespace rsc {

namespace ob = host::objects;
namespace rf = host::resource_format;

namespace {

// Every text and field buffer holds at least this many bytes, so a text the
// program puts into a field (a label, a path, a number) cannot run into the
// next one even when it is longer than the field shows.
constexpr int min_text_buffer = 64;

// Built on the first call and kept. The message for an unknown type lists these words by hand, so
// a new type belongs there as well.
const std::map<std::string, std::uint16_t>& type_names() {
    static const std::map<std::string, std::uint16_t> names = {
        {"box", ob::type_box},        {"root", ob::type_root},     {"text", ob::type_text},
        {"edit", ob::type_edit_text}, {"button", ob::type_button}, {"string", ob::type_string},
        {"title", ob::type_title},    {"image", ob::type_image},   {"group", ob::type_group},
    };
    return names;
}

// Takes one word after the coordinates, in one of three forms: a word without key (the quoted
// text, a flag, a state, or a font or justify word), a key with a quoted text, or a key with a
// number. A fault is only recorded here; the caller sees it by the grown fault list.
void object_attribute(source_object& o, const token& k, int line, fault_list& faults) {
    static const std::map<std::string, std::uint16_t> flags = {
        {"selectable", ob::flag_selectable}, {"exit", ob::flag_exit},   {"default", ob::flag_default},
        {"touch_exit", ob::flag_touch_exit}, {"radio", ob::flag_radio}, {"hidden", ob::flag_hidden},
    };
    static const std::map<std::string, std::uint16_t> states = {
        {"selected", ob::state_selected},
        {"checked", ob::state_checked},
        {"outlined", ob::state_outlined},
        {"disabled", ob::state_disabled},
    };
    if (k.key.empty()) {
        if (k.quoted) {
            if (o.text) faults.add(line, "an object has one text");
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
            faults.add(line, "unknown attribute '" + k.value + "'");
        }
        return;
    }
    if (k.key == "template" || k.key == "valid") {
        // An unquoted value is stored in spite of the fault, which does no harm since the caller
        // drops the object.
        if (!k.quoted) faults.add(line, k.key + "= takes a quoted text");
        (k.key == "template" ? o.template_text : o.validation) = k.value;
        return;
    }
    // A quoted number, as in size="40", counts as no number and gets the range fault.
    const std::optional<int> parsed = k.quoted ? std::nullopt : parse_int(k.value);
    const bool number_given = parsed.has_value();
    const int value = parsed.value_or(0);
    struct range {
        int* field;
        int low, high;
    };
    // Built anew on each call, unlike the tables above, because it points into the fields of this
    // very object. Limits are inclusive: frame takes -8 to 8.
    const std::map<std::string, range> numbers = {
        {"fill", {&o.fill, 0, 15}},    {"pattern", {&o.pattern, 0, 7}}, {"border", {&o.border, 0, 15}},
        {"ink", {&o.ink, 0, 15}},      {"frame", {&o.frame, -8, 8}},    {"size", {&o.size, 1, 1024}},
        {"image", {&o.image, 0, 255}},
    };
    auto n = numbers.find(k.key);
    if (n == numbers.end()) {
        faults.add(line, "unknown attribute '" + k.key + "='");
        return;
    }
    if (!number_given || value < n->second.low || value > n->second.high) {
        faults.add(line, k.key + "= takes a number from " + std::to_string(n->second.low) + " to " +
                             std::to_string(n->second.high));
        return;
    }
    *n->second.field = value;
    // Records that the source named an ink, which the colour value alone would not show.
    if (k.key == "ink") o.ink_given = true;
}

}  // namespace

// Needs the number, type and four coordinates, hence at least six tokens.
void read_object_line(source_tree& tree, const line_tokens& t, int line, fault_list& faults) {
    if (t.tokens.size() < 6) {
        faults.add(line, "an object is: number type x y w h [attributes] [\"text\"]");
        return;
    }
    auto number = parse_int(t.tokens[0].value);
    const int expected = int(tree.objects.size());
    if (!number || t.tokens[0].quoted) {
        faults.add(line, "an object line starts with its number");
        return;
    }
    // Parents and children refer to objects by number, and the number is used as an index into
    // tree.objects. It must therefore equal the place the object will take: after objects 0 to 2,
    // only 3 is accepted.
    if (*number != expected) {
        faults.add(line, "object " + std::to_string(expected) + " expected here, not " + t.tokens[0].value);
        return;
    }
    source_object o;
    o.line = line;
    o.indent = t.indent;
    auto type = type_names().find(t.tokens[1].value);
    if (type == type_names().end()) {
        faults.add(line, "unknown object type '" + t.tokens[1].value +
                             "' (box, root, text, edit, button, string, title, image, group)");
        return;
    }
    o.type = type->second;
    // Tokens 2 to 5 fill these fields in this order.
    rf::coordinate* c[4] = {&o.x, &o.y, &o.w, &o.h};
    for (int i = 0; i < 4; ++i) {
        const token& k = t.tokens[2 + i];
        // A coordinate must be a bare word: a quoted one or one with a key is refused before it is
        // parsed.
        auto v = k.quoted || !k.key.empty() ? std::nullopt : parse_coordinate(k.value);
        if (!v) {
            faults.add(line, "bad coordinate '" + k.value + "' (cells such as 12, 12.5, 3+4p)");
            return;
        }
        *c[i] = *v;
    }
    // eighths decides the sign, and pixels counts only when eighths is 0: 0 eighths with -3 pixels
    // is refused, 8 eighths with -3 pixels is not.
    if (o.w.eighths < 0 || o.h.eighths < 0 || (o.w.eighths == 0 && o.w.pixels < 0) ||
        (o.h.eighths == 0 && o.h.pixels < 0)) {
        faults.add(line, "an object cannot have a negative size");
        return;
    }
    if (o.type == ob::type_edit_text) o.flags |= ob::flag_editable;
    // Attribute faults are noticed by comparing counts, since the list may already hold faults
    // from earlier lines. An object with a bad attribute is dropped before the type checks, which
    // could otherwise report things that only follow from the first fault.
    const std::size_t errors_before = faults.size();
    for (std::size_t i = 6; i < t.tokens.size(); ++i) object_attribute(o, t.tokens[i], line, faults);
    if (faults.size() != errors_before) return;

    // Per type: what must be there and what may not.
    const bool is_text = o.type == ob::type_text || o.type == ob::type_edit_text;
    const bool is_caption =
        o.type == ob::type_button || o.type == ob::type_string || o.type == ob::type_title || o.type == ob::type_group;
    const bool is_box = o.type == ob::type_box || o.type == ob::type_root;
    if (is_caption && !o.text) faults.add(line, t.tokens[1].value + " needs a quoted text");
    if (!is_caption && !is_text && o.text) faults.add(line, t.tokens[1].value + " takes no text");
    // Zero in size, font or justify means not given; size can use it because the attribute accepts
    // 1 or more.
    if (!is_text && (o.template_text || o.validation || o.size || o.font || o.justify))
        faults.add(line, "template, valid, size, small, right and centre belong to text and edit");
    // Here 0 counts as not given for fill, pattern and frame, and 1 for border.
    if (!is_box && (o.fill || o.pattern || o.frame || o.border != 1))
        faults.add(line, "fill, pattern, frame and border belong to box and root");
    // A negative image means that none was named, as the attribute accepts 0 to 255 only.
    if (o.type == ob::type_image && o.image < 0) faults.add(line, "image needs image=N");
    if (o.type != ob::type_image && o.image >= 0) faults.add(line, "image=N belongs to image objects");
    if (o.type == ob::type_edit_text && !o.template_text) faults.add(line, "edit needs a template");
    if (is_text) {
        // Each '_' is one place to type in: "Drive: _" has one.
        const int blanks = o.template_text ? int(std::count(o.template_text->begin(), o.template_text->end(), '_')) : 0;
        if (o.template_text && blanks == 0) faults.add(line, "a template needs '_' where the text goes");
        if (o.validation) {
            // Each unknown class once, before one class is spread over every place.
            std::string reported;
            for (char v : *o.validation)
                if (std::strchr("X9AFPQ", v) == nullptr && reported.find(v) == std::string::npos) {
                    reported += v;
                    faults.add(line, std::string("validation class '") + v + "' is not one of X 9 A F P Q");
                }
            // A single class stands for every place: valid="9" with three places becomes "999". A
            // longer text must give one class for each place.
            if (!o.template_text)
                faults.add(line, "valid needs a template");
            else if (o.validation->size() == 1)
                o.validation = std::string(std::size_t(blanks), (*o.validation)[0]);
            else if (int(o.validation->size()) != blanks)
                faults.add(line, "valid has " + std::to_string(o.validation->size()) + " characters for " +
                                     std::to_string(blanks) + " places of the template");
        } else if (o.type == ob::type_edit_text) {
            // An edit without valid gets the class ob::validation_any in every place, so its
            // validation is as long as its places too.
            o.validation = std::string(std::size_t(blanks), ob::validation_any);
        }
        // The buffer needs one byte more than the longer of text and places. A text of 5
        // characters without a template needs 6: size=4 is refused, no size gives 64, and size=100
        // stays 100.
        const int text_len = o.text ? int(o.text->size()) : 0;
        if (o.template_text && text_len > blanks) faults.add(line, "the text is longer than the template's places");
        const int needed = std::max(text_len, blanks) + 1;
        if (o.size && o.size < needed)
            faults.add(line, "size=" + std::to_string(o.size) + " is too small for the text");
        o.size = std::max({o.size, needed, min_text_buffer});
    }

    // Nesting by indentation.
    auto& stack = tree.indent_stack;
    while (!stack.empty() && stack.back().first >= o.indent) stack.pop_back();
    // Entries at the same or a deeper indent are gone by now, so the top is the nearest earlier
    // object with a smaller indent. With objects 0, 1 and 2 at indents 2, 4 and 6, an object 3 at
    // indent 4 removes 2 and 1 and hangs under 0.
    if (stack.empty()) {
        if (*number != 0) {
            faults.add(line, "object " + std::to_string(*number) + " must be indented under a parent");
            return;
        }
    } else {
        o.parent = stack.back().second;
        tree.objects[o.parent].children.push_back(*number);
    }
    if (*number == 0 && o.type != ob::type_root && o.type != ob::type_box)
        faults.add(line, "object 0 is a root or a box");
    // The object goes on the stack as a possible parent for the lines after it, and at the end of
    // tree.objects, where its index equals its number.
    stack.push_back({o.indent, *number});
    tree.objects.push_back(o);
}

}  // namespace rsc
