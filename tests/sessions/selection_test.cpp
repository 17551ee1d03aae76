// Selection and the menus in the real program: clicks, shift-clicks and the
// rubber band on the desktop and in a window, the menu items they enable,
// the Output command's list, and the About box's tune.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "session_runner.h"

namespace {

using nlohmann::json;
using sessions::centre_of;
using sessions::object_numbered;

// Menu objects.
constexpr int desk_title = 3, file_title = 4, view_title = 5, options_title = 6;
// These are object numbers as the dumps report them, not positions in a list. A number the menu
// does not have makes choose() put a "#" line in the script in place of the move and click, so the
// command is then simply not chosen.
constexpr int about = 9, open = 18, show_info = 19, new_folder = 21, close = 22, close_window = 23, format = 25,
              output = 26, show_as_icons = 29, show_as_text = 30, install_icon = 37, install_app = 38,
              save_desktop = 41, command_line = 42;

// Every s.run() starts the program afresh, while the files on its drives stay for the next run of
// the same test. SetUp makes one run just to learn where icons and menu items stand, and the tests
// build their scripts from those rectangles, so no icon or menu position is written into the
// tests.
class selection_test : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can take desk as filled
    // in.
    void SetUp() override {
        sessions::outcome first = s.run("dump desk.json\n");
        ASSERT_EQ(first.exit_code, 0) << first.summary();
        // Copied, since dump() returns a reference into the outcome, which ends with this
        // function.
        desk = first.dump("desk.json");
    }

    // Owns the temporary folder that holds the drives, so files put there before a run are seen by
    // each later run in the same test.
    sessions::session s;
    json desk;  // the desktop as it comes up

    // The reference points into desk and so stays good for the whole test. A label that is not
    // there fails the test but still gives an object with number -1 and an empty rectangle, so the
    // caller can go on building its script; its click then goes to "0 0".
    const json& icon(const std::string& label) const {
        for (const json& o : desk["tree"])
            if (o.contains("label") && o["label"] == label) return o;
        ADD_FAILURE() << "no desktop icon " << label;
        static const json none = json::object({{"object", -1}, {"rect", {0, 0, 0, 0}}});
        return none;
    }
    // The "x y" form in which the script's click and drag commands take a place.
    static std::string point(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
    // An icon at {10, 20, 64, 40} gives "click 42 40". The place comes from the first dump, so it
    // holds only while the icon has not moved and no window covers it.
    std::string click_on(const std::string& label) const { return "click " + centre_of(icon(label)["rect"]) + "\n"; }
    // Uses the menu rectangles of the first dump, also in runs that have a window open or other
    // options set.
    std::string choose(int title, int item) const { return sessions::choose_in_menu(desk["menu"], title, item); }

    // Bit 0 of state marks a selected object: 17 & 1 is 1 and counts, 16 & 1 is 0 and does not.
    // The whole tree is looked through, so items in a window and icons on the desktop land in one
    // set.
    static std::set<int> selected(const json& dump) {
        std::set<int> out;
        for (const json& o : dump["tree"])
            if (o["state"].get<int>() & 1) out.insert(o["object"].get<int>());
        return out;
    }
    // An item that is not in the dump reads as disabled, so an expectation of false does not prove
    // that the item exists.
    static bool enabled(const json& dump, int item) {
        const json* i = object_numbered(dump["menu"]["items"], item);
        return i && (*i)["enabled"].get<bool>();
    }
    // Like enabled(), gives false for an item that is not there.
    static bool checked(const json& dump, int item) {
        const json* i = object_numbered(dump["menu"]["items"], item);
        return i && (*i)["checked"].get<bool>();
    }
    // Items of the list that are enabled, for a readable failure.
    static std::set<int> enabled_of(const json& dump, std::initializer_list<int> items) {
        // Only the listed items are looked at, so an enabled item outside the list goes unnoticed.
        std::set<int> out;
        for (int i : items)
            if (enabled(dump, i)) out.insert(i);
        return out;
    }
};

// One run goes through all the selections, with a dump after each. The selection carries over from
// step to step, so the steps cannot be reordered: both disks, for instance, needs the hard disk
// still selected from the click before.
TEST_F(selection_test, clicks_shift_clicks_and_the_band_select_desktop_icons_and_the_menu_follows) {
    // SetUp has already taken its dump without this drive, so the places and numbers below count
    // on the icons standing the same with and without it.
    s.add_diskette();  // Format follows the drive: A: must be a diskette for it
    const int hard = icon("Hard disk")["object"], diskette = icon("Diskette")["object"],
              trash = icon("Trash")["object"];
    const json& hard_rect = icon("Hard disk")["rect"];
    const json& diskette_rect = icon("Diskette")["rect"];
    // The band starts on the hard disk's cell beside its image, a transparent
    // pixel: the background, as far as a press is concerned.
    const int band_x = hard_rect[0].get<int>() + 1, band_y = hard_rect[1].get<int>() + 1;
    // Four pixels past the wider reaching of the two icons, so the corner clears both: right edges
    // at 90 and 84 give 94.
    const int band_right = std::max(hard_rect[0].get<int>() + hard_rect[2].get<int>(),
                                    diskette_rect[0].get<int>() + diskette_rect[2].get<int>()) +
                           4;
    // Taken from the diskette alone, which works as long as its icon reaches at least as low as
    // the hard disk's.
    const int band_bottom = diskette_rect[1].get<int>() + diskette_rect[3].get<int>() + 4;
    const std::string band = "drag " + point(band_x, band_y) + " " + point(band_right, band_bottom) + "\n";

    // Shift is let go before each dump, so that the next plain click replaces the selection and
    // does not add to it. Around the band it is held on purpose, with the trash selected, to show
    // that a band starts over even then. The click at 320 300 has to hit bare desktop.
    sessions::outcome out =
        s.run(click_on("Hard disk") + "dump hard.json\n" + "shift down\n" + click_on("Diskette") +
              "shift up\ndump both.json\n" + "shift down\n" + click_on("Hard disk") + "shift up\ndump diskette.json\n" +
              "click 320 300\ndump none.json\n" + click_on("Trash") + "dump trash.json\n" + "shift down\n" + band +
              "shift up\ndump band.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    // The items whose state depends on what is selected here. Save desktop and Command line are
    // left out and looked at by themselves at the end.
    const std::initializer_list<int> ruled = {open,        show_info,  format, output,      install_icon,
                                              install_app, new_folder, close,  close_window};

    const json& one_hard = out.dump("hard.json");
    EXPECT_EQ(selected(one_hard), std::set<int>{hard});
    // A disk without the formattable icon; no window open.
    EXPECT_EQ(enabled_of(one_hard, ruled), (std::set<int>{open, show_info, install_icon}));

    // With two disks nothing in the list is left on, not even Output, which is on when nothing is
    // selected at all.
    const json& both = out.dump("both.json");
    EXPECT_EQ(selected(both), (std::set<int>{hard, diskette}));
    EXPECT_EQ(enabled_of(both, ruled), std::set<int>{});

    // Shift-click on a selected icon takes away only that one.
    const json& one_diskette = out.dump("diskette.json");
    EXPECT_EQ(selected(one_diskette), std::set<int>{diskette});
    // The same set as for the hard disk, with Format added because this drive is a diskette.
    EXPECT_EQ(enabled_of(one_diskette, ruled), (std::set<int>{open, show_info, format, install_icon}));

    const json& none = out.dump("none.json");
    EXPECT_EQ(selected(none), std::set<int>{});
    // Output needs no selection. The next test shows what it does then: a box that says there is
    // nothing to print.
    EXPECT_EQ(enabled_of(none, ruled), std::set<int>{output});

    const json& the_trash = out.dump("trash.json");
    EXPECT_EQ(selected(the_trash), std::set<int>{trash});
    // The trash can be asked about but not opened or installed.
    EXPECT_EQ(enabled_of(the_trash, ruled), std::set<int>{show_info});

    // The band clears the trash (shift does not extend it) and takes both disks.
    const json& banded = out.dump("band.json");
    EXPECT_EQ(selected(banded), (std::set<int>{hard, diskette}));
    // Save desktop and Command line are never touched.
    for (const char* name : {"hard.json", "both.json", "none.json", "trash.json"}) {
        // The numbers 41 and 42 are save_desktop and command_line.
        EXPECT_TRUE(enabled(out.dump(name), 41)) << name;
        EXPECT_TRUE(enabled(out.dump(name), 42)) << name;
    }
}

// Takes two runs: the first shows where the text lines stand, the second repeats the same opening
// steps and clicks on those places. The second run starts with no window, so it cannot leave the
// opening out.
TEST_F(selection_test, two_documents_selected_in_a_window_enable_the_window_items_and_go_to_output_as_one_list) {
    // Put on the drive before the first run, so both runs list the same lines in the same places.
    s.put_file('C', "A.TXT", "first");
    s.put_file('C', "B.TXT", "second");
    // Open C: and show it as text lines, one item a line.
    sessions::outcome shown = s.run("click " + centre_of(icon("Hard disk")["rect"]) + " 2\n" +
                                    choose(view_title, show_as_text) + "dump text.json\n");
    ASSERT_EQ(shown.exit_code, 0) << shown.summary();
    const json& text = shown.dump("text.json");
    // Fatal, because the lines gathered below are taken to belong to this one window.
    ASSERT_EQ(text["windows"].size(), 1u);
    EXPECT_TRUE(checked(text, show_as_text));
    EXPECT_FALSE(checked(text, show_as_icons));
    // The window's lines in list order; by name the two files come last,
    // after the folders.
    std::vector<json> lines;
    // Keeps copies of the objects of type 24 in the order of the tree, which is the order the
    // lines are counted in below.
    for (const json& o : text["tree"])
        if (o["type"] == 24) lines.push_back(o);
    // Guards the indexes that follow: with a single line, size() - 2 would wrap round to a huge
    // number.
    ASSERT_GE(lines.size(), 2u);
    const json& a_line = lines[lines.size() - 2]["rect"];
    const json& b_line = lines[lines.size() - 1]["rect"];
    // A place 20 pixels in from the line's left end and halfway down: {30, 100, 400, 16} gives "50
    // 108".
    auto on_line = [&](const json& r) { return point(r[0].get<int>() + 20, r[1].get<int>() + r[3].get<int>() / 2); };

    // Has to stay the same steps as in the first run, or the line rectangles found there no longer
    // fit.
    const std::string open_as_text =
        "click " + centre_of(icon("Hard disk")["rect"]) + " 2\n" + choose(view_title, show_as_text);
    // after.json is taken while the box of the first Output is still up, and Enter then leaves it.
    // Output is chosen a second time without selecting anything, so nothing.json shows the box for
    // an empty selection, and back.json the desktop after that box is gone.
    sessions::outcome out =
        s.run(open_as_text + "click " + on_line(a_line) + "\ndump one.json\n" + "shift down\nclick " + on_line(b_line) +
              "\nshift up\ndump two.json\n" + choose(file_title, output) + "dump after.json\nkey Enter\n" +
              choose(file_title, output) + "dump nothing.json\nkey Enter\ndump back.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();

    const json& one = out.dump("one.json");
    ASSERT_EQ(selected(one).size(), 1u);
    // With one document the window items are on, and the three that belong to disks or programs,
    // format and the two install items, stay off.
    EXPECT_EQ(enabled_of(one, {open, show_info, new_folder, close, close_window, output, show_as_icons, show_as_text,
                               format, install_icon, install_app}),
              (std::set<int>{open, show_info, new_folder, close, close_window, output, show_as_icons, show_as_text}));

    const json& two = out.dump("two.json");
    EXPECT_EQ(selected(two).size(), 2u);
    // Unlike two disks, two documents leave Output on, while Open and Show information go off.
    EXPECT_EQ(enabled_of(two, {open, show_info, output, format}), std::set<int>{output});

    const json& launches = out.dump("after.json")["launches"];
    // One launch for two files: they are handed over together, not one after the other.
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0]["tail"], "C:\\A.TXT,B.TXT");
    // The folder is written once, before the first name: 3 for "C:\", 5 for "A.TXT", 1 for the
    // comma and 5 for "B.TXT" make 14.
    EXPECT_EQ(launches[0]["tail_length"], 14);
    EXPECT_EQ(launches[0]["graphics"], 1);
    EXPECT_EQ(launches[0]["mode"], 1);

    // What the output program did is shown in the desktop, as is why it did
    // nothing when the shell came back with nothing selected.
    auto alert_text = [](const json& dump) {
        // Joins the texts of all objects in the box with blanks between them; objects without a
        // text add an empty one. Without a box the result is empty, so the searches below fail and
        // print it.
        std::string text;
        if (dump["dialog"].is_object())
            for (const json& o : dump["dialog"]["objects"]) text += o.value("text", std::string()) + " ";
        return text;
    };
    const std::string printed = alert_text(out.dump("after.json"));
    EXPECT_NE(printed.find("OUTPUT.COM: A.TXT was put in the"), std::string::npos) << printed;
    EXPECT_NE(printed.find("B.TXT"), std::string::npos) << printed;
    // Looked for on the host, under the session's own data folder, and not through a drive letter.
    EXPECT_TRUE(std::filesystem::exists(s.data_folder() / "korvane" / "spool" / "A.TXT"));
    EXPECT_NE(alert_text(out.dump("nothing.json")).find("Nothing to print"), std::string::npos)
        << out.dump("nothing.json")["dialog"].dump();
    EXPECT_TRUE(out.dump("back.json")["dialog"].is_null());
}

// The first run only finds the picture's rectangle, and the second presses it. The box has to be
// looked at in a run of its own because desk was dumped with no box open.
TEST_F(selection_test, the_about_box_plays_its_tune_at_each_press_of_its_picture_and_closes_on_ok) {
    sessions::outcome look = s.run(choose(desk_title, about) + "dump about.json\nkey Enter\n");
    ASSERT_EQ(look.exit_code, 0) << look.summary();
    const json& dialog = look.dump("about.json")["dialog"];
    // Fatal, as the lookups below need an object with a list in it.
    ASSERT_TRUE(dialog.is_object());
    EXPECT_EQ(dialog["kind"], "dialog");
    EXPECT_EQ(dialog["tree"], 4);
    // The pointer leads into look, so look has to live until press_picture has been built.
    const json* picture = object_numbered(dialog["objects"], 1);
    ASSERT_NE(picture, nullptr);
    const std::string press_picture = "click " + centre_of((*picture)["rect"]) + "\n";

    // Both presses fall in the same opening of the box; Enter closes it after twice.json. The box
    // is then opened once more to see in what state its button comes back.
    sessions::outcome out = s.run(choose(desk_title, about) + press_picture + "dump once.json\n" + press_picture +
                                  "dump twice.json\nkey Enter\ndump closed.json\n" + choose(desk_title, about) +
                                  "dump reopened.json\nkey Enter\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    // The pairs are compared whole and in order with what the dump lists under tones, so one
    // changed number or one missing pair fails the test.
    const std::vector<std::vector<int>> tune = {{262, 4}, {349, 12}, {329, 4}, {293, 12}, {349, 4}, {392, 6},
                                                {440, 2}, {392, 4},  {349, 4}, {329, 12}, {262, 4}, {293, 4},
                                                {349, 4}, {262, 4},  {262, 4}, {293, 4},  {330, 4}, {349, 4},
                                                {465, 4}, {440, 12}, {392, 4}, {349, 8},  {698, 4}};
    std::vector<std::vector<int>> twice = tune;
    // The list of tones grows over the whole run and does not start anew at each press: 23 pairs
    // after the first press, 46 after the second.
    twice.insert(twice.end(), tune.begin(), tune.end());

    const json& once = out.dump("once.json");
    EXPECT_EQ(once["tones"].get<std::vector<std::vector<int>>>(), tune);
    EXPECT_TRUE(once["dialog"].is_object()) << "the box stays open after the tune";
    EXPECT_EQ(out.dump("twice.json")["tones"].get<std::vector<std::vector<int>>>(), twice);
    const json& closed = out.dump("closed.json");
    EXPECT_TRUE(closed["dialog"].is_null());
    // Still 46, so closing the box added no tone and did not empty the list.
    EXPECT_EQ(closed["tones"].size(), 2 * tune.size());
    // Its OK button was cleared when it closed, so it opens unselected.
    const json& reopened = out.dump("reopened.json")["dialog"];
    ASSERT_TRUE(reopened.is_object());
    // Object 11 is the OK button, found by its number in the reopened box.
    const json* ok = object_numbered(reopened["objects"], 11);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ((*ok)["state"].get<int>() & 1, 0);
    // The title is shown normal again and nothing was selected on the way.
    EXPECT_TRUE(closed["menu"]["open"].is_null());
    // The presses went to the box and not to the icons that may lie behind it.
    EXPECT_EQ(selected(closed), std::set<int>{});
}

// The first run opens C: and saves, and the second starts on the same drive folder without a
// single click, so its window can only come from what the first one wrote.
TEST_F(selection_test, save_desktop_writes_the_open_window_into_the_configuration_file_for_the_next_start) {
    sessions::outcome out = s.run("click " + centre_of(icon("Hard disk")["rect"]) + " 2\n" +
                                  choose(options_title, save_desktop) + "dump saved.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    ASSERT_EQ(out.dump("saved.json")["windows"].size(), 1u);
    // Read from the host folder behind C: once the program has ended. The result is empty if the
    // file was not written, which the next line catches before it is used.
    std::optional<std::string> inf = s.read_file('C', "KORVANE/KORVANE.INF");
    ASSERT_TRUE(inf.has_value());
    // Only the window's path and the "@" right after it are looked for, so other lines of the file
    // may change without breaking this test.
    EXPECT_NE(inf->find(" C:\\*.*@"), std::string::npos) << *inf;

    sessions::outcome again = s.run("dump again.json\n");
    ASSERT_EQ(again.exit_code, 0) << again.summary();
    const json& windows = again.dump("again.json")["windows"];
    ASSERT_EQ(windows.size(), 1u);
    // The title has a blank on either side of the path, and it is compared exactly.
    EXPECT_EQ(windows[0]["title"], " C:\\ ");
}

// SetUp has already run without this option, so the menu places come from a start with other
// settings.
TEST_F(selection_test, command_line_hands_the_interpreter_named_by_comspec_over_with_an_empty_tail) {
    // Goes onto the command line of the runs that follow, after the drives.
    s.options = {"--env", "COMSPEC=C:\\TOOLS\\SHELL.COM"};
    sessions::outcome out = s.run(choose(options_title, command_line) + "dump after.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    const json& launches = out.dump("after.json")["launches"];
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0]["program"], "C:\\TOOLS\\SHELL.COM");
    EXPECT_EQ(launches[0]["tail"], "");
    EXPECT_EQ(launches[0]["tail_length"], 0);
    // The contrast to the Output command, whose launch in the test above has graphics 1.
    EXPECT_EQ(launches[0]["graphics"], 0);
    EXPECT_EQ(launches[0]["mode"], 1);
}

// The label of a window item in a dump, by the item's label.
static const json* window_item(const json& dump, const std::string& label) {
    // The parent has to be one of objects 2 to 5, so a desktop icon with the same label is passed
    // over. The pointer leads into the dump, so the outcome that holds it must outlive it. The
    // first match in tree order wins.
    for (const json& o : dump["tree"])
        if (o["parent"].get<int>() >= 2 && o["parent"].get<int>() <= 5 && o.contains("label") && o["label"] == label)
            return &o;
    return nullptr;
}

TEST_F(selection_test, a_press_in_another_place_first_clears_the_selection_of_the_current_window) {
    // Made before the first run, so the folder stands at the same place in both windows.
    s.make_folder('C', "LETTERS");
    const std::string open_c = "click " + centre_of(icon("Hard disk")["rect"]) + " 2\n";
    sessions::outcome shown = s.run(open_c + "dump open.json\n");
    ASSERT_EQ(shown.exit_code, 0) << shown.summary();
    const json* letters = window_item(shown.dump("open.json"), "LETTERS");
    ASSERT_NE(letters, nullptr);
    const int letters_object = (*letters)["object"];
    // The work rectangle of the only window, from which a free spot is worked out.
    const json& work = shown.dump("open.json")["windows"][0]["work"];
    // Ten pixels in from the bottom right corner: work {100, 50, 400, 200} gives "490 240". No
    // item may reach that far, or the press would select it and not clear the selection.
    const std::string window_background =
        point(work[0].get<int>() + work[2].get<int>() - 10, work[1].get<int>() + work[3].get<int>() - 10);

    // The selection goes from the window to the desktop and back, with a dump at each stop. The
    // trash must not be covered by the window, or the click would land in the window.
    sessions::outcome out =
        s.run(open_c + "click " + centre_of((*letters)["rect"]) + "\ndump item.json\n" + click_on("Trash") +
              "dump desk.json\n" + "click " + window_background + "\ndump back.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_EQ(selected(out.dump("item.json")), std::set<int>{letters_object});
    // The trash (beside the window) is selected alone: the window's item was
    // cleared first.
    EXPECT_EQ(selected(out.dump("desk.json")), std::set<int>{icon("Trash")["object"].get<int>()});
    // A press on the window's background clears the desktop's selection too.
    EXPECT_EQ(selected(out.dump("back.json")), std::set<int>{});
}

// Close and Close window are both tried from inside LETTERS, so the difference shows: the first
// leaves the window on C:\, the second leaves no window.
TEST_F(selection_test, close_goes_one_folder_level_up_and_close_window_closes_at_once) {
    // Writing the file also makes the LETTERS folder above it.
    s.put_file('C', "LETTERS/BANK.TXT", "Dear Sir");
    const std::string open_c = "click " + centre_of(icon("Hard disk")["rect"]) + " 2\n";
    sessions::outcome shown = s.run(open_c + "dump open.json\n");
    ASSERT_EQ(shown.exit_code, 0) << shown.summary();
    const json* letters = window_item(shown.dump("open.json"), "LETTERS");
    ASSERT_NE(letters, nullptr);
    // Used twice in the run below. The second time works because Close has brought the root folder
    // back, with LETTERS where it was.
    const std::string open_letters = "click " + centre_of((*letters)["rect"]) + " 2\n";

    // The run goes into the folder, up again, into it once more and then closes the window from
    // there.
    sessions::outcome out =
        s.run(open_c + open_letters + "dump inside.json\n" + choose(file_title, close) + "dump up.json\n" +
              open_letters + choose(file_title, close_window) + "dump closed.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    ASSERT_EQ(out.dump("inside.json")["windows"].size(), 1u);
    EXPECT_EQ(out.dump("inside.json")["windows"][0]["title"], " C:\\LETTERS\\ ");
    ASSERT_EQ(out.dump("up.json")["windows"].size(), 1u);
    EXPECT_EQ(out.dump("up.json")["windows"][0]["title"], " C:\\ ");
    EXPECT_EQ(out.dump("closed.json")["windows"].size(), 0u);
    // With no window left, the window items are off again.
    EXPECT_FALSE(enabled(out.dump("closed.json"), close));
    EXPECT_FALSE(enabled(out.dump("closed.json"), new_folder));
}

TEST_F(selection_test, show_information_on_the_trash_shows_its_box_until_ok) {
    sessions::outcome out =
        s.run(click_on("Trash") + choose(file_title, show_info) + "dump info.json\nkey Enter\n" + "dump closed.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    const json& dialog = out.dump("info.json")["dialog"];
    ASSERT_TRUE(dialog.is_object());
    // Tells this box from the About box, whose tree is 4.
    EXPECT_EQ(dialog["tree"], 5);
    EXPECT_TRUE(out.dump("closed.json")["dialog"].is_null());
    // The box is the desktop's own: no program was started to show it.
    EXPECT_TRUE(out.dump("closed.json")["launches"].empty());
}

TEST_F(selection_test, the_view_items_move_one_check_mark_in_each_group) {
    // Two of the sort items, which share the View menu with the icon and text items but are marked
    // apart from them.
    constexpr int by_name = 32, by_size = 34;
    // The sort order is changed first, so the later steps also show that switching between text
    // and icons leaves it alone. Text is chosen twice in a row to see that its mark does not
    // toggle off.
    sessions::outcome out = s.run(choose(view_title, by_size) + choose(view_title, show_as_text) + "dump first.json\n" +
                                  choose(view_title, show_as_text) + "dump again.json\n" +
                                  choose(view_title, show_as_icons) + "dump back.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    // Goes through every number from 29 to 35, so a stray mark anywhere in that range shows up
    // too. Sorted by size and shown as text gives {30, 34}.
    auto marks = [&](const json& dump) {
        std::set<int> on;
        for (int i = show_as_icons; i <= 35; ++i)
            if (checked(dump, i)) on.insert(i);
        return on;
    };
    EXPECT_EQ(marks(out.dump("first.json")), (std::set<int>{show_as_text, by_size}));
    EXPECT_EQ(marks(out.dump("again.json")), (std::set<int>{show_as_text, by_size}))
        << "the marked item changes nothing";
    EXPECT_EQ(marks(out.dump("back.json")), (std::set<int>{show_as_icons, by_size}));
    EXPECT_FALSE(checked(out.dump("back.json"), by_name));
}

// The same two corners are used in four drags. If the icons take up 12 to 90 across and 22 to 126
// down, "up and left" goes from 94 130 to 11 21, where both the width and the height come out
// negative unless the corners are put in order first.
TEST_F(selection_test, a_band_is_the_rectangle_between_press_and_pointer_in_every_direction) {
    const int hard = icon("Hard disk")["object"], diskette = icon("Diskette")["object"];
    const json& h = icon("Hard disk")["rect"];
    const json& d = icon("Diskette")["rect"];
    // Two corners on the desktop background: beside the hard disk's image
    // (a transparent pixel of its cell) and right of and below the diskette.
    const int left = h[0].get<int>() + 1, top = h[1].get<int>() + 1;
    // Worked out from the diskette alone, so it has to be the icon that reaches farthest down and
    // right.
    const int right = d[0].get<int>() + d[2].get<int>() + 4, bottom = d[1].get<int>() + d[3].get<int>() + 4;
    const struct {
        const char* way;
        int from_x, from_y, to_x, to_y;
    } bands[] = {
        {"down and right", left, top, right, bottom},
        {"up and left", right, bottom, left, top},
        {"up and right", left, bottom, right, top},
        {"down and left", right, top, left, bottom},
    };
    // Each direction gets a run of its own, so no selection left over from the one before can make
    // it pass. The last two directions mix the coordinates of the two corners, so those points
    // have to be free of icons as well.
    for (const auto& b : bands) {
        SCOPED_TRACE(b.way);
        sessions::outcome out =
            s.run("drag " + point(b.from_x, b.from_y) + " " + point(b.to_x, b.to_y) + "\ndump band.json\n");
        ASSERT_EQ(out.exit_code, 0) << out.summary();
        EXPECT_EQ(selected(out.dump("band.json")), (std::set<int>{hard, diskette}));
    }
}

TEST_F(selection_test, a_band_in_the_text_view_selects_the_lines_it_crosses) {
    // Four files make sure that there are lines left over which the band must not take.
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT", "D.TXT"}) s.put_file('C', name, "text");
    // The same steps open both runs, so the lines found in the first stand in the same places in
    // the second.
    const std::string open_as_text =
        "click " + centre_of(icon("Hard disk")["rect"]) + " 2\n" + choose(view_title, show_as_text);
    sessions::outcome shown = s.run(open_as_text + "dump text.json\n");
    ASSERT_EQ(shown.exit_code, 0) << shown.summary();
    std::vector<json> lines;
    // The same way of finding the text lines as in the Output test. They are counted from the top
    // here, so the first two may be folders and not the files put above.
    for (const json& o : shown.dump("text.json")["tree"])
        if (o["type"] == 24) lines.push_back(o);
    ASSERT_GE(lines.size(), 4u);
    // From the work area's left margin, beside the lines, down into the
    // second line: the first two lines are crossed, the rest are not.
    const json& first = lines[0]["rect"];
    const json& second = lines[1]["rect"];
    // Four pixels left of the first line and one above it, so the press is not on a line and
    // starts a band.
    const int start_x = first[0].get<int>() - 4, start_y = first[1].get<int>() - 1;
    // Checks that the starting place has not slipped out of the window's work area on the left.
    ASSERT_GE(start_x, shown.dump("text.json")["windows"][0]["work"][0].get<int>());
    // Ends only two pixels into the second line: with the first line at 40 60 and the second at y
    // 76, the drag goes from 36 59 to 48 78. Touching a line is enough to take it.
    const std::string band =
        "drag " + point(start_x, start_y) + " " + point(first[0].get<int>() + 8, second[1].get<int>() + 2) + "\n";

    sessions::outcome out = s.run(open_as_text + band + "dump band.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_EQ(selected(out.dump("band.json")),
              (std::set<int>{lines[0]["object"].get<int>(), lines[1]["object"].get<int>()}));
    // Open takes a single item, so it doubles as a check of the count.
    EXPECT_FALSE(enabled(out.dump("band.json"), open)) << "two are selected";
}

// Both folders are selected first, so the test can tell whether a double click acts on the item
// under the pointer or on the first one selected.
TEST_F(selection_test, a_double_click_on_one_of_a_group_opens_that_one) {
    s.make_folder('C', "ALPHA");
    s.make_folder('C', "BETA");
    const std::string open_c = "click " + centre_of(icon("Hard disk")["rect"]) + " 2\n";
    sessions::outcome shown = s.run(open_c + "dump open.json\n");
    ASSERT_EQ(shown.exit_code, 0) << shown.summary();
    // Both pointers lead into shown, which is used again for the last check and so has to stay
    // alive throughout.
    const json* alpha = window_item(shown.dump("open.json"), "ALPHA");
    const json* beta = window_item(shown.dump("open.json"), "BETA");
    ASSERT_NE(alpha, nullptr);
    ASSERT_NE(beta, nullptr);
    // Leaves the shift key up, so the double click that follows is a plain one unless the script
    // presses shift again.
    const std::string group =
        "click " + centre_of((*alpha)["rect"]) + "\nshift down\nclick " + centre_of((*beta)["rect"]) + "\nshift up\n";

    // Alpha comes first in the window, so Open alone would take it.
    sessions::outcome out =
        s.run(open_c + group + "dump group.json\nclick " + centre_of((*beta)["rect"]) + " 2\n" + "dump opened.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_EQ(selected(out.dump("group.json")).size(), 2u);
    const json& opened = out.dump("opened.json")["windows"];
    // Opening the folder reuses the window, so there is still just one.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]["title"], " C:\\BETA\\ ");

    // With shift the double click lets go of the item it was made on, and
    // then opens nothing, not the group's other member.
    sessions::outcome shifted = s.run(open_c + group + "shift down\nclick " + centre_of((*beta)["rect"]) + " 2\n" +
                                      "shift up\ndump shifted.json\n");
    ASSERT_EQ(shifted.exit_code, 0) << shifted.summary();
    const json& still = shifted.dump("shifted.json");
    ASSERT_EQ(still["windows"].size(), 1u);
    EXPECT_EQ(still["windows"][0]["title"], " C:\\ ");
    // The number comes from the first run, which fits because the same folders are listed in each
    // run.
    EXPECT_EQ(selected(still), std::set<int>{(*alpha)["object"].get<int>()});
}

// All the commands are chosen in one run, one from each menu title, so a title left selected by
// one command is looked at right after it.
TEST_F(selection_test, after_each_kind_of_command_its_menu_title_is_drawn_normal_again) {
    struct row {
        int title, item;
        // About waits for an answer and needs its Enter before the picture is taken. The other
        // rows show no box and leave this empty.
        std::string after;  // what leaves the command's own box, if it shows one
    };
    // No title may appear twice: the files are named after it, and a second row would write over
    // the first one's picture and dump.
    const std::vector<row> rows = {{desk_title, about, "key Enter\n"},
                                   {file_title, close_window, ""},
                                   {view_title, show_as_text, ""},
                                   {options_title, save_desktop, ""}};
    std::string script = "click " + centre_of(icon("Hard disk")["rect"]) + " 2\n";
    for (const row& r : rows) {
        const std::string name = "after_" + std::to_string(r.title);
        // Close window needs a window: open C: again before each command.
        script += "click " + centre_of(icon("Hard disk")["rect"]) + " 2\n" + choose(r.title, r.item) + r.after +
                  "snap " + name + ".png\ndump " + name + ".json\n";
    }
    sessions::outcome out = s.run(script);
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    // Goes through the same rows again, now that the run is over, to look at each one's picture
    // and dump.
    for (const row& r : rows) {
        const std::string name = "after_" + std::to_string(r.title);
        SCOPED_TRACE(name);
        EXPECT_TRUE(out.dump(name + ".json")["menu"]["open"].is_null());
        const json* title = object_numbered(out.dump(name + ".json")["menu"]["titles"], r.title);
        ASSERT_NE(title, nullptr);
        const json& t = (*title)["rect"];
        // Shown normal the title is black letters on white; shown selected
        // the colours swap and black fills most of it.
        const sessions::box area{t[0], t[1], t[2], t[3]};
        const sessions::frame_probe& frame = out.frame(name + ".png");
        // Asks for clearly more than a majority, to leave room for the letters. With 70 white and
        // 30 black, 70 > 60 passes; swapped, 30 > 140 fails. The comparison is strict, so 0
        // against 0 fails too.
        EXPECT_GT(frame.count(area, sessions::white), 2 * frame.count(area, sessions::black));
    }
}

}  // namespace
