/*
 * Cuts the source into lines, has each one tokenized and sends it, by its first word and the block
 * still open, to a statement, to read_object_line or to the image rows. block_ and current_ carry
 * the context between lines: a tree or image statement stores its entry in out_ and then opens the
 * block, and the lines that follow fill that entry until the next statement. That order matters,
 * because content lines find their entry again through current_.
 */
#include "tools/resource_compiler/source_reader.h"

#include <utility>

#include "host/window_services/resource_alert_text.h"
#include "tools/resource_compiler/object_lines.h"
#include "tools/resource_compiler/source_tokens.h"

namespace rsc {
namespace {

class source_reader {
public:
    source_reader(std::string_view text, fault_list& faults) : text_(text), faults_(faults) {}
    resource_source run();

private:
    void statement(const line_tokens& t, int line);
    void image_row(const line_tokens& t, int line);

    std::string_view text_;
    fault_list& faults_;
    resource_source out_;
    enum class block { none, tree, image } block_ = block::none;
    int current_ = -1;  // the index of the tree or image being read
};

resource_source source_reader::run() {
    int line = 0;
    std::size_t pos = 0;
    // The bound includes the end of the text, so a final newline is followed by one more, empty
    // line: "a\n" counts two lines and last_line becomes 2. An empty source still counts one.
    while (pos <= text_.size()) {
        std::size_t end = text_.find('\n', pos);
        if (end == std::string_view::npos) end = text_.size();
        ++line;
        const std::string_view text = text_.substr(pos, end - pos);
        pos = end + 1;
        auto t = tokenize(text, line, faults_);
        if (!t || t->tokens.empty()) continue;
        const std::string& first = t->tokens[0].value;
        const bool keyword = !t->tokens[0].quoted && t->tokens[0].key.empty() &&
                             (first == "tree" || first == "image" || first == "string" || first == "alert");
        // A keyword ends the open block at whatever indent it stands. Other lines go to the block,
        // even at indent 0; with no block open, an unindented one goes to statement, where an
        // unknown word gets its fault.
        if (keyword || (t->indent == 0 && block_ == block::none)) {
            statement(*t, line);
        } else if (block_ == block::tree) {
            // The length of the fault list tells whether the object line was refused. One refusal
            // marks the whole tree, and finish_tree then passes over it.
            const std::size_t errors_before = faults_.size();
            read_object_line(out_.trees[current_], *t, line, faults_);
            if (faults_.size() != errors_before) out_.trees[current_].faulty = true;
        } else if (block_ == block::image) {
            image_row(*t, line);
        } else {
            faults_.add(line, "indented line outside a tree or image");
        }
    }
    // A member is not moved on return by itself; without std::move all the maps would be copied.
    out_.last_line = line;
    return std::move(out_);
}

void source_reader::statement(const line_tokens& t, int line) {
    // Closed before any check, so the lines after a refused statement cannot land in the tree or
    // image before it.
    block_ = block::none;
    const std::string& word = t.tokens[0].value;
    auto index = t.tokens.size() > 1 && !t.tokens[1].quoted && t.tokens[1].key.empty() ? parse_int(t.tokens[1].value)
                                                                                       : std::nullopt;
    if (word != "tree" && word != "image" && word != "string" && word != "alert") {
        faults_.add(line, "unknown statement '" + word + "' (tree, image, string or alert)");
        return;
    }
    if (!index || *index < 0 || *index > 255) {
        faults_.add(line, word + " needs an index from 0 to 255");
        return;
    }
    if (word == "tree") {
        if (out_.trees.count(*index)) {
            faults_.add(line, "tree " + std::to_string(*index) + " is defined twice");
            return;
        }
        source_tree tree;
        tree.line = line;
        if (t.tokens.size() < 3) {
            faults_.add(line, "tree needs a name");
            return;
        }
        tree.name = t.tokens[2].value;
        // An unknown kind adds its fault but the tree is still stored and opened, so its object
        // lines are read and checked too. The last valid kind wins.
        for (std::size_t i = 3; i < t.tokens.size(); ++i) {
            if (t.tokens[i].value == "menu")
                tree.dialog = false;
            else if (t.tokens[i].value == "dialog")
                tree.dialog = true;
            else
                faults_.add(line, "unknown tree kind '" + t.tokens[i].value + "' (dialog or menu)");
        }
        out_.trees[*index] = tree;
        block_ = block::tree;
        current_ = *index;
    } else if (word == "image") {
        if (out_.images.count(*index)) {
            faults_.add(line, "image " + std::to_string(*index) + " is defined twice");
            return;
        }
        source_image img;
        img.line = line;
        for (std::size_t i = 3; i < t.tokens.size(); ++i) {
            const token& k = t.tokens[i];
            auto v = parse_int(k.value);
            if (k.key == "ink" && v && *v >= 0 && *v <= 15)
                img.ink = *v;
            else
                faults_.add(line, "unknown image attribute '" + (k.key.empty() ? k.value : k.key) + "'");
        }
        out_.images[*index] = img;
        block_ = block::image;
        current_ = *index;
    } else {
        if (t.tokens.size() != 3 || !t.tokens[2].quoted) {
            faults_.add(line, word + " needs an index and one quoted text");
            return;
        }
        // Strings and alerts share one map and so one numbering: alert 3 after string 3 counts as
        // a second definition.
        if (out_.strings.count(*index)) {
            faults_.add(line, "string " + std::to_string(*index) + " is defined twice");
            return;
        }
        const std::string& text = t.tokens[2].value;
        if (word == "alert") {
            std::string why;
            // The parse only checks the form of the alert; what is stored is the text itself, as
            // for a string.
            if (!host::parse_alert_text(text, &why)) {
                faults_.add(line, "alert " + std::to_string(*index) + ": " + why);
                return;
            }
        }
        out_.strings[*index] = {line, text};
    }
}

void source_reader::image_row(const line_tokens& t, int line) {
    source_image& img = out_.images[current_];
    for (const token& k : t.tokens) {
        if (!k.quoted || !k.key.empty()) {
            faults_.add(line, "an image row is a quoted row of '#' and '.'");
            return;
        }
        for (char c : k.value)
            if (c != '#' && c != '.') {
                faults_.add(line, std::string("an image row holds only '#' and '.', not '") + c + "'");
                return;
            }
        // The first row sets the width for the rest, and one line may hold several rows. Since
        // width is compared first, only an empty first row gets to the check below; a later one
        // already fails here.
        if (!img.rows.empty() && k.value.size() != img.rows[0].size()) {
            faults_.add(line, "every row of an image has the same width");
            return;
        }
        if (k.value.empty()) {
            faults_.add(line, "an empty image row");
            return;
        }
        img.rows.push_back(k.value);
    }
}

}  // namespace

resource_source read_source(std::string_view text, fault_list& faults) { return source_reader(text, faults).run(); }

}  // namespace rsc
