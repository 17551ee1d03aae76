// Directory windows in the real program: opening C: from its icon, folders
// opening in place and the close box going back up, the full box, scrolling
// by one row against a full redraw of the same state, the sort keys, the
// text view's lines, the desktop saved and found again at the next start,
// and host names that DOS cannot show as they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "session_runner.h"

namespace {

using nlohmann::json;
using sessions::centre_of;
using sessions::labelled;
using sessions::object_numbered;

// These numbers go to choose() together with the menu taken from the desk dump, so they have to
// match the object numbers of the program's own menu. After a renumbering the scripts would pick
// another entry.
constexpr int view_title = 5, options_title = 6;
constexpr int show_as_text = 30, sort_by_name = 32, sort_by_date = 33, sort_by_size = 34, sort_by_type = 35,
              save_desktop = 41;
// Half of it, 9 by integer division, is the offset that aims a click at the middle of a frame
// part.
constexpr int box = 19;  // a frame part on the 640 x 480 screen: title bar height, scroll column width
constexpr int cell_w = 8;

// Reads a dump's four-number array as x, y, width and height. The right and bottom edges, x + w
// and y + h, lie just outside the rectangle, which is how same_pixels() walks it.
struct rect_of {
    int x, y, w, h;
    explicit rect_of(const json& r) : x(r[0]), y(r[1]), w(r[2]), h(r[3]) {}
};

// Each play() starts the program again on the same drives, so files and saved settings carry over
// while open windows do not. That is why the scripts begin with open_c() again, and why a position
// read from one run's dump can be used in the next.
class views_test : public ::testing::Test {
protected:
    // The desk dump is taken before any window is opened and supplies the icon and menu positions
    // for open_c() and choose(). README.TXT and LETTERS are part of the item counts and label
    // lists that the tests expect. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        s.put_file('C', "README.TXT", "hello");
        s.make_folder('C', "LETTERS");
        sessions::outcome first = s.run("dump desk.json\n");
        ASSERT_EQ(first.exit_code, 0) << first.summary();
        desk = first.dump("desk.json");
    }

    sessions::session s;
    json desk;

    static std::string point(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
    // The trailing 2 makes it a double click. Without the icon a line starting with # goes into
    // the script in place of a click, so no null pointer is followed and the test fails later,
    // when it finds no window.
    std::string open_c() const {
        const json* hard = labelled(desk, "Hard disk");
        if (!hard) return "# no hard disk icon\n";
        return "click " + centre_of((*hard)["rect"]) + " 2\n";
    }
    // The dump usually comes from an earlier run, so the position holds only if the script has
    // brought the window to the same place with the same contents before this click.
    static std::string open_item(const json& dump, const std::string& label) {
        const json* o = labelled(dump, label);
        if (!o) return "# no item " + label + "\n";
        return "click " + centre_of((*o)["rect"]) + " 2\n";
    }
    // Uses the menu rectangles from SetUp(), so no test needs a dump of its own to choose a menu
    // item.
    std::string choose(int title, int item) const { return sessions::choose_in_menu(desk["menu"], title, item); }
    // Frame parts of a window's outline.
    static std::string close_box(const json& window) {
        // The close box is the square at the left end of the title bar. For an outline at 16,19
        // the click goes to 25,28.
        rect_of o(window["outline"]);
        return "click " + point(o.x + box / 2, o.y + box / 2) + "\n";
    }
    static std::string full_box(const json& window) {
        // Measured from the outline's right edge, so the click has to be computed from the outline
        // the window has at that moment. For an outline 640 wide at 0,19 it goes to 631,28.
        rect_of o(window["outline"]);
        return "click " + point(o.x + o.w - box / 2, o.y + box / 2) + "\n";
    }
    static std::string down_arrow(const json& window) {
        // The arrow lies in the scroll column, outside the work area: 9 pixels right of its right
        // edge and 9 above its bottom.
        rect_of w(window["work"]);
        return "click " + point(w.x + w.w + box / 2, w.y + w.h - box / 2) + "\n";
    }
    // The labels or objects of a window's items in grid order (rows, then columns).
    static std::vector<const json*> items_of(const json& dump) {
        // The result points into `dump`, so the dump has to outlive it.
        std::vector<const json*> out;
        for (const json& o : dump["tree"])
            if (o["parent"].get<int>() >= 2 && o["parent"].get<int>() <= 5) out.push_back(&o);
        // The tree need not list objects in reading order, so they are sorted by y and then by x.
        // Items at 100,40 and 10,60 and 10,40 come out as 10,40 then 100,40 then 10,60.
        std::sort(out.begin(), out.end(), [](const json* a, const json* b) {
            rect_of ra((*a)["rect"]), rb((*b)["rect"]);
            return ra.y != rb.y ? ra.y < rb.y : ra.x < rb.x;
        });
        return out;
    }
    // An item without a label gives an empty string instead of being skipped, so position n here
    // stays the same item as position n of items_of().
    static std::vector<std::string> labels_of(const json& dump) {
        std::vector<std::string> out;
        for (const json* o : items_of(dump))
            out.push_back(o->contains("label") ? (*o)["label"].get<std::string>() : "");
        return out;
    }
    // Runs the script and hands back its outcome, failing on a bad exit.
    sessions::outcome play(const std::string& script) {
        // The check is an EXPECT, so the outcome is handed back even after a bad exit and the
        // caller's own checks still run. Its summary is printed with the failure.
        sessions::outcome out = s.run(script);
        EXPECT_EQ(out.exit_code, 0) << out.summary();
        return out;
    }
    // Stops at the first differing pixel. An empty rectangle compares equal, so callers pair this
    // with a check that something really changed or moved.
    static bool same_pixels(const sessions::frame_probe& a, const sessions::frame_probe& b, const rect_of& r) {
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                if (a.pixel(x, y) != b.pixel(x, y)) return false;
        return true;
    }
};

TEST_F(views_test, double_click_on_c_opens_its_root_with_title_and_info_line) {
    sessions::outcome out = play(open_c() + "dump open.json\n");
    // One window is asserted before windows[0] is read, since indexing an empty array would not
    // give a usable failure.
    const json& windows = out.dump("open.json")["windows"];
    ASSERT_EQ(windows.size(), 1u);
    // The title carries a space on both sides of the path, and the comparison includes them.
    EXPECT_EQ(windows[0]["title"], " C:\\ ");
    // README.TXT, and the folders LETTERS and the system folder KORVANE.
    EXPECT_EQ(windows[0]["info"], "5 bytes in 3 items");
    EXPECT_TRUE(windows[0]["top"].get<bool>());
    // Folders come first and each group is in name order, which is the order before any sort key
    // has been chosen.
    EXPECT_EQ(labels_of(out.dump("open.json")), (std::vector<std::string>{"KORVANE", "LETTERS", "README.TXT"}));
    // The outline starts on the 16-pixel grid below the menu bar.
    rect_of outline(windows[0]["outline"]);
    EXPECT_EQ(outline.x % 16, 0);
    EXPECT_GE(outline.y, box);
}

TEST_F(views_test, a_folder_opens_in_place_and_the_close_box_goes_up_then_closes) {
    // Eight bytes in one file, the numbers the info line has to show once the folder is open.
    s.put_file('C', "LETTERS/BANK.TXT", "Dear Sir");
    // A first run only to learn positions: the folder's icon and the window's outline. The second
    // run repeats open_c() and acts on them.
    sessions::outcome root = play(open_c() + "dump root.json\n");
    const json& root_dump = root.dump("root.json");
    ASSERT_EQ(root_dump["windows"].size(), 1u);
    const json& window = root_dump["windows"][0];

    // The same close box click is used twice. This works because going up leaves the window where
    // it is: the first click leads from LETTERS back to the root, the second closes the window.
    sessions::outcome out = play(open_c() + open_item(root_dump, "LETTERS") + "dump in.json\n" + close_box(window) +
                                 "dump up.json\n" + close_box(window) + "dump closed.json\n");
    const json& in = out.dump("in.json")["windows"];
    ASSERT_EQ(in.size(), 1u);
    EXPECT_EQ(in[0]["title"], " C:\\LETTERS\\ ");
    EXPECT_EQ(in[0]["info"], "8 bytes in 1 items");
    // The same handle and the same outline show that the folder took over the existing window
    // instead of opening a second one.
    EXPECT_EQ(in[0]["handle"], window["handle"]);
    EXPECT_EQ(in[0]["outline"], window["outline"]);
    EXPECT_EQ(labels_of(out.dump("in.json")), std::vector<std::string>{"BANK.TXT"});

    const json& up = out.dump("up.json")["windows"];
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0]["title"], " C:\\ ");
    EXPECT_TRUE(out.dump("closed.json")["windows"].empty());
}

TEST_F(views_test, the_full_box_goes_to_full_size_and_back) {
    sessions::outcome root = play(open_c() + "dump root.json\n");
    const json& window = root.dump("root.json")["windows"][0];
    // The full box stays at the top right of whatever outline the window has.
    sessions::outcome full = play(open_c() + full_box(window) + "dump full.json\n");
    // The click that goes back needs the outline of the full-size window, so this run has to
    // finish before the next script can be written.
    const json& big = full.dump("full.json")["windows"][0];
    sessions::outcome out = play(open_c() + full_box(window) + full_box(big) + "dump back.json\n");

    rect_of f(big["outline"]);
    EXPECT_EQ(f.x, 0);
    // Full size leaves the top 19 rows to the menu bar, so with the bottom at 480 the window is
    // 461 pixels high.
    EXPECT_EQ(f.y, box);
    EXPECT_EQ(f.w, 640);
    EXPECT_EQ(f.y + f.h, 480);
    // The comparison is with the outline from before the first click, so a window that came back
    // merely at a similar size or place would fail.
    EXPECT_EQ(out.dump("back.json")["windows"][0]["outline"], window["outline"]);
}

TEST_F(views_test, a_one_row_scroll_shows_what_a_full_redraw_of_the_same_state_shows) {
    // Forty files are meant to be more than the window can show at once; with fewer rows the down
    // arrow would have nothing to scroll.
    for (int i = 0; i < 40; ++i)
        s.put_file('C', "LETTERS/F" + std::to_string(i) + ".TXT", std::string(std::size_t(i), 'x'));
    sessions::outcome root = play(open_c() + "dump root.json\n");
    const json& root_dump = root.dump("root.json");
    const json& window = root_dump["windows"][0];

    // Escape reads the top window again and draws it whole, where it is.
    sessions::outcome out =
        play(open_c() + open_item(root_dump, "LETTERS") + "snap before.png\n" + down_arrow(window) +
             "dump scrolled.json\nsnap scrolled.png\n" + "key Escape\ndump redrawn.json\nsnap redrawn.png\n");
    const json& scrolled = out.dump("scrolled.json")["windows"][0];
    // Without this a click that did nothing would pass, because two identical unscrolled pictures
    // also match.
    EXPECT_GT(scrolled["vertical"]["position"].get<int>(), 0);
    // The redraw must keep the scroll position, or the two pictures would show different rows and
    // their comparison would say nothing.
    EXPECT_EQ(out.dump("redrawn.json")["windows"][0]["vertical"], scrolled["vertical"]);
    rect_of work(scrolled["work"]);
    ASSERT_TRUE(out.frame("scrolled.png").valid());
    EXPECT_TRUE(same_pixels(out.frame("scrolled.png"), out.frame("redrawn.png"), work));
    // The counterpart of the check above: the scroll has to change the picture. Together they show
    // that the scrolled rows moved and that no old pixels were left behind.
    EXPECT_FALSE(same_pixels(out.frame("before.png"), out.frame("scrolled.png"), work));
    EXPECT_EQ(labels_of(out.dump("scrolled.json")), labels_of(out.dump("redrawn.json")));
}

TEST_F(views_test, each_sort_key_orders_the_items_with_folders_first) {
    namespace fs = std::filesystem;
    // Sizes, extensions and dates are chosen so that the four keys give four different orders. A
    // key that was ignored, or that fell back to another one, then shows up as a wrong list.
    s.put_file('C', "LETTERS/ZED.A", std::string(10, 'z'));
    s.put_file('C', "LETTERS/ALPHA.C", std::string(30, 'a'));
    s.put_file('C', "LETTERS/MID.B", std::string(20, 'm'));
    s.put_file('C', "LETTERS/NOEXT", std::string(5, 'n'));
    s.make_folder('C', "LETTERS/SUB");
    const fs::path folder = s.drive_folder('C') / "LETTERS";
    const auto now = fs::file_time_type::clock::now();
    const char* by_age[] = {"NOEXT", "ZED.A", "ALPHA.C", "MID.B"};  // newest first
    // The files were written within moments of each other, so their dates are set by hand, whole
    // days apart: NOEXT becomes one day old, MID.B four days.
    for (int i = 0; i < 4; ++i) fs::last_write_time(folder / by_age[i], now - std::chrono::hours(24 * (i + 1)));

    sessions::outcome root = play(open_c() + "dump root.json\n");
    const json& root_dump = root.dump("root.json");
    // The sizing test below expects a larger window to put more items into the dump, so the window
    // goes to full size to have the whole folder in the lists.
    const std::string into = open_c() + open_item(root_dump, "LETTERS") + full_box(root_dump["windows"][0]);
    // The first dump is taken before any key is chosen. Name is chosen again at the end, so the
    // last dump shows that the order returns after the other three keys.
    sessions::outcome out =
        play(into + "dump name.json\n" + choose(view_title, sort_by_size) + "dump size.json\n" +
             choose(view_title, sort_by_type) + "dump type.json\n" + choose(view_title, sort_by_date) +
             "dump date.json\n" + choose(view_title, sort_by_name) + "dump again.json\n");
    using list = std::vector<std::string>;
    EXPECT_EQ(labels_of(out.dump("name.json")), (list{"SUB", "ALPHA.C", "MID.B", "NOEXT", "ZED.A"}));
    // Size sorts the largest first, 30, 20, 10 and 5 bytes, while the folder stays on top whatever
    // the key.
    EXPECT_EQ(labels_of(out.dump("size.json")), (list{"SUB", "ALPHA.C", "MID.B", "ZED.A", "NOEXT"}));
    // The file without an extension comes before the extensions A, B and C.
    EXPECT_EQ(labels_of(out.dump("type.json")), (list{"SUB", "NOEXT", "ZED.A", "MID.B", "ALPHA.C"}));
    EXPECT_EQ(labels_of(out.dump("date.json")), (list{"SUB", "NOEXT", "ZED.A", "ALPHA.C", "MID.B"}));
    EXPECT_EQ(labels_of(out.dump("again.json")), labels_of(out.dump("name.json")));
}

// Sparse files past 2 and 4 GiB (DOS reads the one past 4 GiB as the
// largest 32-bit size) sort by their true size, and the info line's total
// stays at the largest value it holds instead of wrapping.
TEST_F(views_test, files_past_2_and_4_gib_sort_by_size_and_the_total_does_not_wrap) {
    namespace fs = std::filesystem;
    // The shift is done in uintmax_t. In a 32-bit int, 5 * gib would overflow.
    constexpr std::uintmax_t gib = std::uintmax_t(1) << 30;
    s.put_file('C', "LETTERS/SMALL.TXT", std::string(10, 's'));
    const fs::path folder = s.drive_folder('C') / "LETTERS";
    const std::pair<const char*, std::uintmax_t> sparse[] = {
        {"TWO.DAT", 2 * gib}, {"THREE.DAT", 3 * gib}, {"FIVE.DAT", 5 * gib}};
    for (const auto& [name, size] : sparse) {
        // The stream creates an empty file and closes it, then resize_file() extends it without
        // writing the contents.
        std::ofstream(folder / name).close();
        fs::resize_file(folder / name, size);
    }
    sessions::outcome root = play(open_c() + "dump root.json\n");
    const json& root_dump = root.dump("root.json");
    sessions::outcome out = play(open_c() + open_item(root_dump, "LETTERS") + full_box(root_dump["windows"][0]) +
                                 choose(view_title, sort_by_size) + "dump size.json\n");
    const json& by_size = out.dump("size.json");
    // 2 GiB is one more than a signed 32-bit number can hold, so a signed comparison would put
    // TWO.DAT and THREE.DAT below SMALL.TXT. 5 GiB cut to 32 bits would be 1 GiB and land behind
    // TWO.DAT.
    EXPECT_EQ(labels_of(by_size), (std::vector<std::string>{"FIVE.DAT", "THREE.DAT", "TWO.DAT", "SMALL.TXT"}));
    ASSERT_EQ(by_size["windows"].size(), 1u);
    // The true total is 10737418250 bytes. The line has to stop at 4294967295, which is 2^32 - 1;
    // a sum that wrapped would read 2147483658.
    EXPECT_EQ(by_size["windows"][0]["info"], "4294967295 bytes in 4 items");
}

TEST_F(views_test, the_text_view_shows_lines_of_44_columns) {
    // One file with an extension, one without and a folder: the three shapes a line can take, and
    // the cases the checks at the end tell apart.
    s.put_file('C', "LETTERS/BANK.TXT", "Dear Sir");
    s.put_file('C', "LETTERS/NOTES", "plain");
    s.make_folder('C', "LETTERS/OLD");
    sessions::outcome root = play(open_c() + "dump root.json\n");
    const json& root_dump = root.dump("root.json");
    const json& window = root_dump["windows"][0];
    // Full size, so whole lines fit the window.
    sessions::outcome out = play(open_c() + open_item(root_dump, "LETTERS") + full_box(window) +
                                 choose(view_title, show_as_text) + "dump text.json\nsnap text.png\n");
    const json& text = out.dump("text.json");
    // items_of() returns them from top to bottom, so lines[0] is the folder and the two files
    // follow by name. The checks below rely on these indexes.
    std::vector<const json*> lines = items_of(text);
    ASSERT_EQ(lines.size(), 3u);  // OLD, BANK.TXT, NOTES
    const sessions::frame_probe& frame = out.frame("text.png");
    ASSERT_TRUE(frame.valid());
    auto columns = [&](const json* line, int first, int count) {
        // Turns character columns into pixels. Columns 42 and 43 of a line start 336 pixels from
        // its left edge and are 16 wide, over the full height of the line.
        rect_of r((*line)["rect"]);
        return sessions::box{r.x + first * cell_w, r.y, count * cell_w, r.h};
    };
    for (const json* line : lines) {
        EXPECT_EQ((*line)["type"], 24);
        rect_of r((*line)["rect"]);
        // The object is 360 pixels wide, one column more than the 44 that carry text. That spare
        // column, number 44, is the one checked to be blank.
        EXPECT_EQ(r.w, 45 * cell_w);
        // Column 0 is a space, columns 42 and 43 hold "am" or "pm", and
        // nothing is drawn past column 43.
        EXPECT_EQ(frame.count(columns(line, 0, 1), sessions::black), 0);
        // The picture is tested by counting black pixels, so a check tells whether something is
        // drawn in a column, not which character it is.
        EXPECT_GT(frame.count(columns(line, 42, 2), sessions::black), 0);
        EXPECT_EQ(frame.count(columns(line, 44, 1), sessions::black), 0);
        // The date's dashes and the time's colon sit in their columns.
        EXPECT_GT(frame.count(columns(line, 28, 1), sessions::black), 0);
        EXPECT_GT(frame.count(columns(line, 38, 1), sessions::black), 0);
    }
    // The folder: the mark in column 1 and no size; the files: no mark, a size.
    EXPECT_GT(frame.count(columns(lines[0], 1, 1), sessions::black), 0);
    // Columns 16 to 23 are the size field. A folder must leave the whole field blank, while for
    // BANK.TXT the last column is enough, since its size is the single digit 8.
    EXPECT_EQ(frame.count(columns(lines[0], 16, 8), sessions::black), 0);
    EXPECT_EQ(frame.count(columns(lines[1], 1, 1), sessions::black), 0);
    EXPECT_GT(frame.count(columns(lines[1], 23, 1), sessions::black), 0);
    // BANK.TXT has its extension in columns 12 to 14; NOTES has none.
    EXPECT_GT(frame.count(columns(lines[1], 12, 3), sessions::black), 0);
    // Starts at the same column as the check for BANK.TXT, so an extension drawn for the wrong
    // file would be seen.
    EXPECT_EQ(frame.count(columns(lines[2], 12, 4), sessions::black), 0);
}

TEST_F(views_test, windows_saved_with_save_desktop_come_back_at_the_next_start) {
    // Enough files to scroll, so that there is a scroll position worth saving.
    for (int i = 0; i < 40; ++i) s.put_file('C', "LETTERS/F" + std::to_string(i) + ".TXT", "x");
    sessions::outcome root = play(open_c() + "dump root.json\n");
    const json& root_dump = root.dump("root.json");
    const json& window = root_dump["windows"][0];
    // The dump comes just before the desktop is saved, so it describes the state that the next
    // start has to bring back.
    sessions::outcome saved = play(open_c() + open_item(root_dump, "LETTERS") + down_arrow(window) +
                                   down_arrow(window) + "dump saved.json\n" + choose(options_title, save_desktop));
    const json& before = saved.dump("saved.json")["windows"];
    ASSERT_EQ(before.size(), 1u);
    // At position 0 a start that forgot the scrolling would look the same as one that restored it.
    ASSERT_GT(before[0]["vertical"]["position"].get<int>(), 0);
    std::optional<std::string> inf = s.read_file('C', "KORVANE/KORVANE.INF");
    ASSERT_TRUE(inf.has_value());
    // The saved entry names the folder with the *.* pattern and ends in @.
    EXPECT_NE(inf->find("C:\\LETTERS\\*.*@"), std::string::npos) << *inf;

    // This script opens nothing, so a window in the dump can only have come from the saved
    // configuration.
    sessions::outcome next = play("dump next.json\n");
    const json& after = next.dump("next.json")["windows"];
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0]["title"], " C:\\LETTERS\\ ");
    // The configuration keeps outlines in whole character cells (8 x 16
    // here), and no window starts above the desktop's work area.
    rect_of was(before[0]["outline"]), now(after[0]["outline"]);
    // The integer division rounds down to whole cells: an x of 100 would come back as 96.
    EXPECT_EQ(now.x, was.x / 8 * 8);
    // A window at y 19 is kept as row 1, which is 16 pixels and would lie under the menu bar. The
    // max() brings it back to 19.
    EXPECT_EQ(now.y, std::max(was.y / 16 * 16, box));
    EXPECT_EQ(now.w, was.w / 8 * 8);
    EXPECT_EQ(now.h, was.h / 16 * 16);
    // Compares the whole slider entry, and the labels after it confirm that the same rows are on
    // screen.
    EXPECT_EQ(after[0]["vertical"], before[0]["vertical"]);
    EXPECT_EQ(labels_of(next.dump("next.json")), labels_of(saved.dump("saved.json")));
}

TEST_F(views_test, host_names_dos_cannot_show_get_aliases_and_a_link_out_of_the_drive_shows_nothing_outside) {
    namespace fs = std::filesystem;
    // The first two names cannot be shown as they are, one for its length and spaces, the other
    // for the question mark. The third needs nothing but capitals.
    s.put_file('C', "a very long file name.text", "1");
    s.put_file('C', "what?.txt", "2");
    s.put_file('C', "lower.txt", "3");
    // The folder is made beside the output folder rather than inside the drive's folder, so the
    // link is the way to reach it from C:.
    const fs::path outside = s.output_folder().parent_path() / "outside";
    fs::create_directories(outside);
    // The temporary stream is closed at the end of the statement, so the contents are on disk
    // before the program starts.
    std::ofstream(outside / "SECRET.TXT") << "secret";
    fs::create_directory_symlink(outside, s.drive_folder('C') / "OUT");

    sessions::outcome root = play(open_c() + "dump root.json\n");
    const json& root_dump = root.dump("root.json");
    const json& window = root_dump["windows"][0];
    sessions::outcome out = play(open_c() + full_box(window) + "dump all.json\n");
    std::vector<std::string> labels = labels_of(out.dump("all.json"));
    EXPECT_NE(std::find(labels.begin(), labels.end(), "LOWER.TXT"), labels.end());
    for (const std::string& l : labels) {
        SCOPED_TRACE(l);
        // Every name is an 8.3 name DOS can use.
        std::size_t dot = l.find('.');
        // A name without a dot is measured whole, otherwise up to the first dot. For README.TXT
        // that is 6, and the extension is 10 - 6 - 1 = 3 long.
        EXPECT_LE(dot == std::string::npos ? l.size() : dot, 8u);
        if (dot != std::string::npos) {
            EXPECT_LE(l.size() - dot - 1, 3u);
        }
        EXPECT_EQ(l.find_first_of(" ?*:\\/abcdefghijklmnopqrstuvwxyz"), std::string::npos);
    }
    // Exactly two aliases: the long name and the one with the question mark. LOWER.TXT must not
    // get one, because capitals alone make it a DOS name.
    EXPECT_EQ(std::count_if(labels.begin(), labels.end(),
                            [](const std::string& l) { return l.find('~') != std::string::npos; }),
              2);

    // Opening the link never lists what lies outside the drive. An alert
    // that may come up is answered.
    const json& all = out.dump("all.json");
    // The link may be listed or left out; both are accepted. If it is listed, opening it must show
    // neither the file behind it nor a window with OUT in its title.
    if (labelled(all, "OUT")) {
        // The dump is taken before Enter is pressed, so it shows the screen as the double click
        // left it, with an alert still up if there is one.
        sessions::outcome link =
            play(open_c() + full_box(window) + open_item(all, "OUT") + "dump link.json\nkey Enter\n");
        EXPECT_EQ(labelled(link.dump("link.json"), "SECRET.TXT"), nullptr);
        for (const json& w : link.dump("link.json")["windows"])
            EXPECT_EQ(w["title"].get<std::string>().find("OUT"), std::string::npos);
    }
}

TEST_F(views_test, a_moved_window_lands_on_the_16_pixel_grid_and_a_sized_one_shows_more) {
    // With README.TXT, LETTERS and KORVANE this makes 15 items, meant to be more than the first
    // window shows so that a larger one can show more.
    for (int i = 0; i < 12; ++i) s.put_file('C', "F" + std::to_string(i) + ".TXT", "x");
    sessions::outcome root = play(open_c() + "dump root.json\n");
    const json& window = root.dump("root.json")["windows"][0];
    rect_of o(window["outline"]);
    const int items_before = int(items_of(root.dump("root.json")).size());
    // Drag the title bar by (+37, +50), then the size box by (+200, +150).
    const int tx = o.x + o.w / 2, ty = o.y + box / 2;
    const std::string move = "drag " + point(tx, ty) + " " + point(tx + 37, ty + 50) + "\n";
    sessions::outcome moved = play(open_c() + move + "dump moved.json\n");
    const json& after_move = moved.dump("moved.json")["windows"][0];
    rect_of m(after_move["outline"]);
    EXPECT_EQ(m.x % 16, 0);
    // Adding 8 before the division rounds to the nearest multiple of 16. From x 16 the drag asks
    // for 53, and (53 + 8) / 16 * 16 gives 48.
    EXPECT_EQ(m.x, (o.x + 37 + 8) / 16 * 16);
    // Only x is held to the grid; y follows the pointer exactly, by 50.
    EXPECT_EQ(m.y, o.y + 50);
    EXPECT_EQ(m.w, o.w);
    // The items moved with the work area.
    rect_of work(after_move["work"]);
    for (const json* item : items_of(moved.dump("moved.json"))) {
        rect_of r((*item)["rect"]);
        EXPECT_GE(r.x, work.x);
        EXPECT_GE(r.y, work.y);
    }

    // Computed from the moved outline, so the next script has to repeat the move before it drags
    // the size box.
    const int sx = m.x + m.w - box / 2, sy = m.y + m.h - box / 2;
    const std::string size = "drag " + point(sx, sy) + " " + point(sx + 200, sy + 150) + "\n";
    sessions::outcome sized = play(open_c() + move + size + "dump sized.json\n");
    const json& after_size = sized.dump("sized.json")["windows"][0];
    rect_of z(after_size["outline"]);
    EXPECT_GT(z.w, m.w);
    EXPECT_GT(z.h, m.h);
    EXPECT_GT(int(items_of(sized.dump("sized.json")).size()), items_before);
    // The slider grows with the share of the columns in view, so a wider window must give a larger
    // one.
    EXPECT_GT(after_size["horizontal"]["size"].get<int>(), window["horizontal"]["size"].get<int>());
}

TEST_F(views_test, a_window_sized_larger_at_the_end_of_its_rows_is_drawn_whole_from_its_new_first_column) {
    // Enough files to need more columns than the window shows, so that it can be paged to the
    // right.
    for (int i = 0; i < 30; ++i) s.put_file('C', "LETTERS/F" + std::to_string(i) + ".TXT", "x");
    sessions::outcome root = play(open_c() + "dump root.json\n");
    const json& root_dump = root.dump("root.json");
    const json& window = root_dump["windows"][0];
    rect_of o(window["outline"]), w(window["work"]);
    // Two pages to the right (a click in the slider track right of the
    // thumb), then the size box dragged far enough for every column to fit:
    // the first shown column goes back to 0 and every item moves.
    const std::string track = "click " + point(w.x + w.w - 2 * box, w.y + w.h + box / 2) + "\n";
    const int sx = o.x + o.w - box / 2, sy = o.y + o.h - box / 2;
    // The pointer stops at x 620, close to the right edge of the 640-pixel screen, to make the
    // window as wide as it can be from where it stands.
    const std::string grow = "drag " + point(sx, sy) + " " + point(620, sy + 100) + "\n";
    sessions::outcome out = play(open_c() + open_item(root_dump, "LETTERS") + track + track + "dump paged.json\n" +
                                 grow + "dump grown.json\nsnap grown.png\nkey Escape\nsnap redrawn.png\n");
    // The window must really have left column 0, or the return to it after the resizing would
    // prove nothing.
    ASSERT_GT(out.dump("paged.json")["windows"][0]["horizontal"]["position"].get<int>(), 0);
    const json& grown = out.dump("grown.json")["windows"][0];
    EXPECT_EQ(grown["horizontal"]["position"], 0);
    ASSERT_TRUE(out.frame("grown.png").valid());
    // Escape draws the same state afresh, so an item left at its old place by the resizing would
    // show as a difference.
    EXPECT_TRUE(same_pixels(out.frame("grown.png"), out.frame("redrawn.png"), rect_of(grown["work"])));
}

}  // namespace
