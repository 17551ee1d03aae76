/*
 * Builds an alert as an object tree in a scratch area of the simulated memory, runs it as a modal
 * dialog and returns the chosen button, counted from 1. show parses the text or wraps it as plain
 * lines, build writes the tree with its strings and icon, and the dialog runner then works on that
 * tree by its address. The alerts of one alert_box share its scratch area, so each show overwrites
 * the tree of the one before. show_error puts a DOS error code into the bracketed alert form and
 * passes it through show.
 */
#include "host/window_services/alerts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "host/window_services/objects_pen.h"
#include "host/window_services/objects_save_under.h"

namespace host {

using namespace objects;

namespace {

constexpr int icon_size = 32;
// Byte offsets from the start of the scratch area, with the objects at 0. The bitmap takes 32 * 32
// / 8 = 128 bytes and so ends at 400, exactly where the texts begin.
constexpr std::uint32_t image_descriptor_at = 256, bitmap_at = 272, texts_at = 400;
constexpr std::uint32_t bitmap_bytes = icon_size * icon_size / 8;
// The scratch area holds the objects, the icon's descriptor and bitmap, then
// the texts of the longest alert the alert form allows.
static_assert(bitmap_at + bitmap_bytes <= texts_at);
// The + 1 in each product is the terminating zero stored after every text.
static_assert(texts_at + alert_limits::max_lines * (alert_limits::max_line_length + 1) +
                  alert_limits::max_buttons * (alert_limits::max_button_length + 1) <=
              alert_box::scratch_needed);

// The three alert pictures, drawn from simple shapes: a warning triangle
// (note), a ringed question mark and a stop sign.
bool icon_pixel(int icon, int x, int y) {
    int dx = x - 16, dy = y - 16;
    if (icon == 1) {
        if (y >= 2 && y <= 29) {
            // The half width grows from 0 on row 2 to 15 on row 29; row 20 gives 18 * 15 / 27 =
            // 10. Only the outer three pixels of each side are set, until the rows from 27 on
            // close the base.
            int half = (y - 2) * 15 / 27;
            if (std::abs(x - 16) <= half && (std::abs(x - 16) >= half - 2 || y >= 27)) return true;
        }
        return (x == 15 || x == 16) && ((y >= 10 && y <= 21) || (y >= 24 && y <= 25));
    }
    if (icon == 2) {
        // 15.5 is the exact middle of 32 pixels, which keeps the ring symmetric.
        double d = std::hypot(x - 15.5, y - 15.5);
        if (d >= 13.0 && d <= 15.5) return true;
        static const char* mark[] = {".####.", "##..##", "....##", "...##.", "..##..", "..##..", "......", "..##.."};
        // Each character of the pattern covers 2 by 2 pixels. Division rounds towards zero, so x =
        // 9 would also give column 0; the tests on x and y below shut that out, and all four tests
        // must come before the lookup.
        int gx = (x - 10) / 2, gy = (y - 8) / 2;
        return x >= 10 && y >= 8 && gx < 6 && gy < 8 && mark[gy][gx] == '#';
    }
    if (icon == 3) {
        // A square with its corners cut off: the offset (15, 7) sums to 22 and is inside, (15, 8)
        // is not.
        bool inside = std::abs(dx) + std::abs(dy) <= 22 && std::abs(dx) <= 15 && std::abs(dy) <= 15;
        bool bar = std::abs(dy) <= 2 && std::abs(dx) <= 10;
        return inside && !bar;
    }
    return false;
}

// Lines of at most `width` characters, broken between words.
std::vector<std::string> wrap(const std::string& text, std::size_t width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find(' ', pos);
        // Two spaces in a row give an empty word, which is skipped further down, so runs of spaces
        // shrink to one.
        std::string word = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? text.size() : end + 1;
        // Cuts a word that fits on no line: with width 30, 70 characters become two full lines and
        // a rest of 10 that later words may join. The width must be above 0, or the word would
        // never get shorter.
        while (word.size() > width) {
            // The line begun so far goes out first, to keep the text in order.
            if (!line.empty()) lines.push_back(line), line.clear();
            lines.push_back(word.substr(0, width));
            word.erase(0, width);
        }
        // The 1 counts the space that would join the word to the line.
        if (!line.empty() && line.size() + 1 + word.size() > width) lines.push_back(line), line.clear();
        if (!word.empty()) line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace

alert_text error_alert_text(std::uint16_t dos_error) {
    // The count must equal the number of rows: a surplus would add rows with code 0 and a null
    // text.
    static const std::array<std::pair<std::uint16_t, const char*>, 33> sentences{{
        {1, "The disk system does not know this request."},
        {2, "The file cannot be found."},
        {3, "The folder cannot be found."},
        {4, "Too many files are open at once. Close a window and try again."},
        {5, "Access is refused: the item is read-only, in use, already there, or may not be read."},
        {6, "The file was not open any more."},
        {7, "The memory of the system is damaged. Restart the desktop."},
        {8, "There is not enough memory for this."},
        {9, "A block of memory was handed back that was not taken."},
        {10, "The settings of the system (its environment) are damaged."},
        {11, "The program file is damaged and cannot be run."},
        {12, "The file cannot be opened in the way that was asked."},
        {13, "The data on the disk is not in the expected form."},
        {15, "This drive does not exist."},
        {16, "The current folder cannot be removed."},
        {17, "A file cannot be moved to another drive this way."},
        {18, "There are no more files."},
        {19, "The disk is write-protected. Remove the protection and try again."},
        {20, "The drive is not known to the system."},
        {21, "The drive is not ready. Insert a disk and try again."},
        {22, "The drive did not understand the request."},
        {23, "The data on the disk cannot be read: it is damaged."},
        {25, "The drive cannot find the place it was asked to read."},
        {26, "The disk is not one this drive can read. It may need formatting."},
        {27, "A part of the disk cannot be found. The disk may be damaged."},
        {28, "The printer is out of paper."},
        {29, "The disk cannot be written."},
        {30, "The disk cannot be read."},
        {31, "The drive reported a failure. Check the disk and try again."},
        {32, "The file is in use by another program."},
        {33, "A part of the file is locked by another program."},
        {80, "A file of that name already exists."},
        {82, "The folder or file cannot be made: the disk or its folder is full."},
    }};
    std::string sentence;
    for (auto& [code, text] : sentences)
        if (code == dos_error) sentence = text;
    // Codes without a row, such as 14, are shown by number.
    if (sentence.empty()) sentence = "The disk system reported error " + std::to_string(dos_error) + ".";
    alert_text a;
    a.icon = 3;
    a.lines = wrap(sentence, alert_limits::max_line_length);
    // Drops lines beyond the limit, because the text area is sized for max_lines.
    if (a.lines.size() > alert_limits::max_lines) a.lines.resize(alert_limits::max_lines);
    a.buttons = {"OK"};
    return a;
}

alert_box::alert_box(const object_painter& painter, dialog_runner& runner, far_address scratch)
    : painter_(painter), runner_(runner), scratch_(scratch) {}

void alert_box::write_icon(int icon, far_address at) {
    real_memory& m = painter_.memory;
    for (int y = 0; y < icon_size; ++y)
        for (int word = 0; word < icon_size / 16; ++word) {
            std::uint16_t bits = 0;
            for (int b = 0; b < 16; ++b)
                if (icon_pixel(icon, word * 16 + b, y)) bits |= std::uint16_t(0x8000u >> b);
            // A row takes 4 bytes, so the second word of row 3 lies at 3 * 4 + 2 = 14.
            m.write16(at + std::uint32_t(y * (icon_size / 8) + word * 2), bits);
        }
    // Into the screen's own format, in place, as programs do with their images.
    raster_view standard{at, icon_size, icon_size, icon_size / 16, 1, 1};
    raster_view device{at, icon_size, icon_size, icon_size / 16, 0, 1};
    painter_.screen.transform_raster(standard, device);
}

int alert_box::build(const alert_text& a, int default_button) {
    real_memory& m = painter_.memory;
    cell_size c = normal_cell(painter_.screen);
    int margin_x = 2 * c.w, margin_y = c.h;
    bool icon = a.icon > 0;
    int text_x = margin_x + (icon ? icon_size + 2 * c.w : 0);
    std::size_t longest = 0, longest_button = 0;
    for (auto& l : a.lines) longest = std::max(longest, l.size());
    for (auto& b : a.buttons) longest_button = std::max(longest_button, b.size());
    // All buttons share one width, that of the longest label plus 4 cells but at least 8: "OK"
    // alone gives 8 cells, a label of 9 letters gives 13.
    int button_w = std::max<int>(8, int(longest_button) + 4) * c.w;
    int button_h = c.h + 8;
    int gap = 2 * c.w;
    // Counting at least one button keeps the gap term of the row width from going negative.
    int buttons = std::max<int>(1, int(a.buttons.size()));
    int row_w = buttons * button_w + (buttons - 1) * gap;
    int top_h = std::max(icon ? icon_size : 0, int(a.lines.size()) * c.h);
    // Wide enough for both the text and the button row, whichever needs more.
    int width = std::max(text_x + int(longest) * c.w + margin_x, row_w + 2 * margin_x);
    int height = margin_y + top_h + c.h + button_h + margin_y;

    // Objects, then what they point at.
    std::vector<tree_object> objs;
    auto add_object = [&](std::uint16_t type, std::uint16_t flags, std::uint32_t spec, int x, int y, int w, int h) {
        // The three links start at -1 and are filled in once the number of objects is known; the
        // root keeps -1 as its next.
        objs.push_back(
            {-1, -1, -1, type, flags, 0, spec, std::int16_t(x), std::int16_t(y), std::int16_t(w), std::int16_t(h)});
        return int(objs.size()) - 1;
    };
    add_object(type_box, 0, box::make(0, 0, 1, 1, 1), 0, 0, width, height);
    objs[0].state = state_outlined;
    std::uint32_t text_place = texts_at;
    auto place_text = [&](const std::string& s) {
        far_address at = far_of_linear(linear_of(scratch_) + text_place);
        m.write_string(at, s);
        // Moves past the terminator, so "OK" uses 3 bytes.
        text_place += std::uint32_t(s.size()) + 1;
        return at;
    };
    if (icon) {
        far_address bitmap = far_of_linear(linear_of(scratch_) + bitmap_at);
        write_icon(a.icon, bitmap);
        image_descriptor d{bitmap, icon_size / 8, icon_size, 0, 0, colours::black};
        far_address at = far_of_linear(linear_of(scratch_) + image_descriptor_at);
        write_record(m, at, d);
        add_object(type_image, 0, at, margin_x, margin_y, icon_size, icon_size);
    }
    for (std::size_t i = 0; i < a.lines.size(); ++i)
        add_object(type_string, 0, place_text(a.lines[i]), text_x, margin_y + int(i) * c.h,
                   int(a.lines[i].size()) * c.w, c.h);
    // Depends on what was added before: root, icon and two lines make the first button object 4.
    // show needs this to turn an object index into a button number.
    int first_button = int(objs.size());
    int bx = width - margin_x - row_w, by = margin_y + top_h + c.h;
    for (int i = 0; i < int(a.buttons.size()); ++i) {
        std::uint16_t flags = flag_selectable | flag_exit;
        // default_button counts from 1, so 0 leaves every button without the default flag.
        if (i + 1 == default_button) flags |= flag_default;
        add_object(type_button, flags, place_text(a.buttons[std::size_t(i)]), bx + i * (button_w + gap), by, button_w,
                   button_h);
    }
    // Every object a child of the root, in order; the last one marks the end.
    for (std::size_t i = 1; i < objs.size(); ++i) objs[i].next = std::int16_t(i + 1 < objs.size() ? i + 1 : 0);
    if (objs.size() > 1) {
        objs[0].first_child = 1;
        objs[0].last_child = std::int16_t(objs.size() - 1);
    }
    objs.back().flags |= flag_last;
    // Written out last, since links and flags change in objs up to this point.
    for (std::size_t i = 0; i < objs.size(); ++i) write_object(m, scratch_, int(i), objs[i]);
    return first_button;
}

int alert_box::show(int default_button, const std::string& text) {
    std::optional<alert_text> parsed = parse_alert_text(text);
    alert_text a;
    if (parsed) {
        a = *parsed;
    } else {
        // Text that is not in the alert form is still shown, as plain lines with the note icon.
        a.icon = 1;
        a.lines = wrap(text, alert_limits::max_line_length);
        if (a.lines.size() > alert_limits::max_lines) a.lines.resize(alert_limits::max_lines);
    }
    // At least one button is needed to leave the dialog, and the clamp at the end needs an upper
    // bound of 1 or more.
    if (a.buttons.empty()) a.buttons = {"OK"};
    int first_button = build(a, default_button);
    // Comes after build, because it works on the tree in the scratch area.
    ws_rect area = runner_.center(scratch_);
    save_under beneath;
    // The screen must be saved before the alert is drawn over it.
    beneath.save(painter_.screen, area);
    draw_objects(painter_, scratch_, 0, 8, area);
    // Remembered and put back after the run, so a dialog that was up before the alert is the shown
    // one again.
    dialog_runner::on_screen before = runner_.shown();
    runner_.set_shown({scratch_, "alert", -1});
    std::string name = "alert \"" + (a.lines.empty() ? std::string() : a.lines.front()) + "\"";
    // The mask drops the top bit and leaves the index of the object that ended the dialog.
    int exit = runner_.run_modal(scratch_, 0, name) & 0x7FFF;
    runner_.set_shown(before);
    beneath.restore(painter_.screen);
    // With the first button at object 4, an exit on object 5 gives button 2.
    int button = exit - first_button + 1;
    // An exit through an object that is no button still gives a valid number: object 0 would come
    // to -3 and becomes 1.
    return std::clamp(button, 1, int(a.buttons.size()));
}

int alert_box::show_error(std::uint16_t dos_error) {
    alert_text a = error_alert_text(dos_error);
    std::string text = "[" + std::to_string(a.icon) + "][";
    // Lines A and B become [3][A|B][OK]. The sentences must hold no bar or bracket, as those
    // separate the parts of this form.
    for (std::size_t i = 0; i < a.lines.size(); ++i) text += (i ? "|" : "") + a.lines[i];
    text += "][OK]";
    return show(1, text);
}

}  // namespace host
