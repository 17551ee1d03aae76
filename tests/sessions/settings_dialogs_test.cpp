// The settings dialogs in the real program: Preferences, Install icon and
// Install application chosen from the Options menu, on a desktop laid out by
// the test's own KORVANE.INF. Every change is saved with Save desktop and
// checked in the file and after a restart.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "alert_says.h"
#include "session_runner.h"

namespace {

using nlohmann::json;

constexpr int options_title = 6, install_icon = 37, install_app = 38, preferences = 40, save_desktop = 41;
constexpr int selected_bit = 1, disabled_bit = 8;

using sessions::centre_of;
using sessions::object_numbered;

class settings_dialogs_test : public ::testing::Test {
protected:
    // Starts the desktop from this configuration text and reads its layout.
    void start_with(const std::string& inf) {
        s.put_file('C', "KORVANE/KORVANE.INF", inf);
        sessions::outcome first = s.run("dump desk.json\n");
        ASSERT_EQ(first.exit_code, 0) << first.summary();
        desk = first.dump("desk.json");
    }

    std::string choose(int item) const { return sessions::choose_in_menu(desk["menu"], options_title, item); }
    const json& icon(const std::string& label) const { return icon_in(desk, label); }
    static const json& icon_in(const json& dump, const std::string& label) {
        for (const json& o : dump["tree"])
            if (o.contains("label") && o["label"] == label) return o;
        static const json none = json::object({{"object", -1}, {"rect", {0, 0, 0, 0}}});
        return none;
    }
    std::string click_icon(const std::string& label) const { return "click " + centre_of(icon(label)["rect"]) + "\n"; }

    // The objects of the dialog a menu item opens (after `before`), read
    // once. The look ends with the dialog still open, which the presenter
    // gives up on: nothing of that run is kept.
    const json& dialog_of(int item, const std::string& before = {}) {
        auto found = layouts.find(item);
        if (found != layouts.end()) return found->second;
        sessions::outcome look = s.run(before + choose(item) + "dump look.json\n");
        return layouts[item] = look.dump("look.json")["dialog"]["objects"];
    }
    std::string click_object(const json& objects, int object) const {
        const json* o = object_numbered(objects, object);
        if (!o) return "# no such dialog object\n";
        return "click " + centre_of((*o)["rect"]) + "\n";
    }
    std::string click_objects(const json& objects, std::initializer_list<int> numbers) const {
        std::string lines;
        for (int n : numbers) lines += click_object(objects, n);
        return lines;
    }
    static int state_of(const json& dump, int object) {
        const json* o = object_numbered(dump["dialog"]["objects"], object);
        return o ? (*o)["state"].get<int>() : -1;
    }
    static std::string text_of(const json& dump, int object) {
        const json* o = object_numbered(dump["dialog"]["objects"], object);
        return o ? (*o)["text"].get<std::string>() : std::string("?");
    }

    std::string saved_file() const { return s.read_file('C', "KORVANE/KORVANE.INF").value_or(""); }
    static std::string e_line(const std::string& text) {
        const std::size_t at = text.find("#E");
        return at == std::string::npos ? std::string() : text.substr(at, 6);
    }

    sessions::session s;
    json desk;
    std::map<int, json> layouts;
};

const std::string desktop_lines =
    "#M000000FF C Hard disk@ @\r\n"
    "#M000101FF A Diskette@ @\r\n"
    "#T7F7F02FF   Trash@ @\r\n";

// Program lines, in the form Save desktop writes them, that leave `room`
// bytes of the 2046 the lines of a configuration text may take, after the
// E line, four empty window lines and `before` (the desktop's lines, and
// the paths of open windows).
std::string lines_leaving(int room, const std::string& before) {
    int left = 2046 - (8 + 4 * 20 + int(before.size())) - room;
    std::string lines;
    for (int i = 0; left > 0; ++i) {
        // "#F0405 FILLnn.EXE@ " and "@\r\n" around the patterns; the last
        // line takes what is left, between 100 and 199 bytes.
        const int length = left >= 200 ? 100 : left;
        std::string types;
        while (int(types.size()) < length - 22) types += "*.AAA,";
        types.resize(std::size_t(length - 22), 'A');
        lines += "#F0405 FILL" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".EXE@ " + types + "@\r\n";
        left -= length;
    }
    return lines;
}

// ---------------------------------------------------------------- save desktop

// With no room in the configuration text for the line of one more window,
// Save desktop gets alert 24 and leaves KORVANE.INF as it was, and so does
// the shutdown after it.
TEST_F(settings_dialogs_test, save_desktop_with_no_room_left_in_the_text_gets_alert_24_and_keeps_the_file) {
    const std::string inf = "#E0001\r\n" + desktop_lines + lines_leaving(2, desktop_lines) + "\x1A";
    start_with(inf);
    const std::string open_c = "click " + centre_of(icon("Hard disk")["rect"]) + " 2\n";
    sessions::outcome out = s.run(open_c + "dump opened.json\n" + choose(save_desktop) +
                                  "dump alert.json\nkey Enter\ndump after.json\nclose\ndump quit.json\nkey Enter\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    ASSERT_EQ(out.dump("opened.json")["windows"].size(), 1u);
    EXPECT_TRUE(sessions::alert_says(out.dump("alert.json"), "no room left"));
    EXPECT_TRUE(out.dump("after.json")["dialog"].is_null());
    EXPECT_TRUE(sessions::alert_says(out.dump("quit.json"), "no room left"));
    EXPECT_EQ(saved_file(), inf);
}

// ---------------------------------------------------------------- preferences

class preferences_test : public settings_dialogs_test {
protected:
    // Starts the desktop with this E line and reads the Preferences dialog.
    const json& start_preferences(const std::string& settings_line) {
        start_with(settings_line + "\r\n" + desktop_lines + "\x1A");
        return dialog_of(preferences);
    }
};

TEST_F(preferences_test, cancel_in_preferences_keeps_all_four_settings) {
    // Both confirmations, speed 2, sound on.
    const json& d = start_preferences("#E1A01");
    ASSERT_FALSE(d.empty());
    sessions::outcome out =
        s.run(choose(preferences) + "dump shown.json\n" + click_objects(d, {5, 9, 16, 20}) + "dump changed.json\n" +
              click_object(d, 22) + "dump after.json\n" + choose(preferences) + "dump again.json\n" +
              click_object(d, 22) + choose(save_desktop));
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    const json& shown = out.dump("shown.json");
    EXPECT_EQ(shown["dialog"]["tree"], 13);
    for (int object : {4, 8, 14, 19}) EXPECT_EQ(state_of(shown, object) & selected_bit, selected_bit) << object;
    const json& changed = out.dump("changed.json");
    for (int object : {5, 9, 16, 20}) EXPECT_EQ(state_of(changed, object) & selected_bit, selected_bit) << object;

    EXPECT_TRUE(out.dump("after.json")["dialog"].is_null());
    EXPECT_EQ(out.dump("after.json")["sound"], true);
    const json& again = out.dump("again.json");
    for (int object : {4, 8, 14, 19}) EXPECT_EQ(state_of(again, object) & selected_bit, selected_bit) << object;
    for (int object : {5, 9, 16, 20, 21, 22}) EXPECT_EQ(state_of(again, object) & selected_bit, 0) << object;
    EXPECT_EQ(e_line(saved_file()), "#E1A01");
}

TEST_F(preferences_test, ok_in_preferences_applies_at_once_and_the_values_come_back_after_a_restart) {
    // Confirm copies only, speed 3, sound off.
    const json& d = start_preferences("#E0B00");
    ASSERT_FALSE(d.empty());
    sessions::outcome out = s.run(choose(preferences) + "dump shown.json\n" + click_objects(d, {4, 9, 12, 19, 21}) +
                                  "dump after.json\n" + choose(save_desktop));
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    const json& shown = out.dump("shown.json");
    // The speed the window services were given at start, and the sound off.
    for (int object : {5, 8, 15, 20}) EXPECT_EQ(state_of(shown, object) & selected_bit, selected_bit) << object;
    for (int object : {4, 9, 12, 13, 14, 16, 19}) EXPECT_EQ(state_of(shown, object) & selected_bit, 0) << object;
    EXPECT_EQ(out.dump("shown.json")["sound"], false);
    // Sound on at once, before anything is saved.
    EXPECT_EQ(out.dump("after.json")["sound"], true);
    // Confirm deletes, not copies, speed 0, sound on.
    EXPECT_EQ(e_line(saved_file()), "#E1001");

    sessions::outcome restarted = s.run(choose(preferences) + "dump shown.json\n" + click_object(d, 22));
    ASSERT_EQ(restarted.exit_code, 0) << restarted.summary();
    const json& back = restarted.dump("shown.json");
    EXPECT_EQ(back["sound"], true);
    for (int object : {4, 9, 12, 19}) EXPECT_EQ(state_of(back, object) & selected_bit, selected_bit) << object;
}

// ---------------------------------------------------------------- install icon

// Objects of tree 7.
constexpr int drive_field = 2, label_field = 3, diskette_picture = 6, hard_disk_picture = 7, install_button = 8,
              remove_button = 9, icon_cancel = 10;

// The trash three places right of and two below the first place: a new
// disk icon beside C: steps right, toward it.
const std::string beside_trash =
    "#M000000FF C Hard disk@ @\r\n"
    "#M000101FF A Diskette@ @\r\n"
    "#T030202FF   Trash@ @\r\n";

class install_icon_test : public settings_dialogs_test {
protected:
    // Empties a field of the open dialog and types into it.
    std::string retype(int field, const std::string& text) const {
        return click_object(d, field) + "key Escape\n" + (text.empty() ? "" : "type " + text + "\n");
    }
    // The desktop beside the trash with `more` lines, and the dialog's layout.
    bool start_icon_desk(const std::string& more = {}) {
        start_with("#E1A01\r\n" + beside_trash + more + "\x1A");
        d = dialog_of(install_icon, click_icon("Hard disk"));
        return !d.empty();
    }
    // Selects the icon that stood at `label`'s place as the desktop came up
    // and opens the dialog for it.
    std::string edit(const std::string& label) const { return click_icon(label) + choose(install_icon); }

    json d;
};

TEST_F(install_icon_test, a_relabelled_disk_keeps_its_place_and_a_new_letter_adds_an_icon_one_step_toward_the_trash) {
    ASSERT_TRUE(start_icon_desk());
    sessions::outcome out =
        s.run(edit("Hard disk") + "dump shown.json\n" + retype(label_field, "System") +
              click_object(d, install_button) + "dump relabelled.json\n" + edit("Hard disk") +
              retype(drive_field, "D") + retype(label_field, "Data") + click_object(d, diskette_picture) +
              click_object(d, install_button) + "dump added.json\n" + choose(save_desktop));
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    const json& shown = out.dump("shown.json");
    EXPECT_EQ(shown["dialog"]["tree"], 7);
    EXPECT_EQ(text_of(shown, drive_field), "C");
    EXPECT_EQ(text_of(shown, label_field), "Hard disk");
    EXPECT_EQ(state_of(shown, hard_disk_picture) & selected_bit, selected_bit);
    EXPECT_EQ(state_of(shown, diskette_picture) & selected_bit, 0);
    EXPECT_EQ(state_of(shown, remove_button) & disabled_bit, 0);

    const json& hard = icon("Hard disk")["rect"];
    const json& trash = icon("Trash")["rect"];
    const json& relabelled = out.dump("relabelled.json");
    EXPECT_TRUE(relabelled["dialog"].is_null());
    EXPECT_EQ(icon_in(relabelled, "Hard disk")["object"], -1);
    EXPECT_EQ(icon_in(relabelled, "System")["rect"], hard);

    const json& added = out.dump("added.json");
    EXPECT_EQ(icon_in(added, "System")["rect"], hard);
    const json& data = icon_in(added, "Data")["rect"];
    const int step_x = (trash[0].get<int>() - hard[0].get<int>()) / 3;
    EXPECT_EQ(data[0].get<int>(), hard[0].get<int>() + step_x);
    EXPECT_EQ(data[1], hard[1]);

    // The new icon gets the picture chosen; the edited one keeps its own.
    // Saved at grid place 1, 0.
    const std::string text = saved_file();
    EXPECT_NE(text.find("#M000000FF C System@ @\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("#M010001FF D Data@ @\r\n"), std::string::npos) << text;

    sessions::outcome restarted = s.run("dump desk.json\n");
    ASSERT_EQ(restarted.exit_code, 0) << restarted.summary();
    const json& back = restarted.dump("desk.json");
    EXPECT_EQ(icon_in(back, "System")["rect"], hard);
    EXPECT_EQ(icon_in(back, "Data")["rect"], data);
}

TEST_F(install_icon_test, the_letter_of_another_disk_changes_that_disk_and_leaves_the_edited_one) {
    ASSERT_TRUE(start_icon_desk());
    sessions::outcome out = s.run(edit("Hard disk") + retype(drive_field, "A") + retype(label_field, "Floppy") +
                                  click_object(d, install_button) + "dump after.json\n" + choose(save_desktop));
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    const json& after = out.dump("after.json");
    EXPECT_EQ(icon_in(after, "Hard disk")["rect"], icon("Hard disk")["rect"]);
    EXPECT_EQ(icon_in(after, "Floppy")["rect"], icon("Diskette")["rect"]);
    const std::string text = saved_file();
    // The hard disk's picture (0) goes to A: with the new label.
    EXPECT_NE(text.find("#M000000FF C Hard disk@ @\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("#M000100FF A Floppy@ @\r\n"), std::string::npos) << text;
}

TEST_F(install_icon_test, remove_deletes_a_disk_and_is_disabled_for_the_last_one) {
    ASSERT_TRUE(start_icon_desk());
    sessions::outcome out = s.run(edit("Diskette") + click_object(d, remove_button) + "dump removed.json\n" +
                                  edit("Hard disk") + "dump last.json\n" + click_object(d, remove_button) +
                                  "dump still.json\n" + click_object(d, icon_cancel) + choose(save_desktop));
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_EQ(icon_in(out.dump("removed.json"), "Diskette")["object"], -1);
    const json& last = out.dump("last.json");
    EXPECT_EQ(state_of(last, remove_button) & disabled_bit, disabled_bit);
    // A press on the disabled button does nothing: the dialog stays.
    EXPECT_EQ(out.dump("still.json")["dialog"]["tree"], 7);
    const std::string text = saved_file();
    EXPECT_EQ(text.find("Diskette"), std::string::npos) << text;
    EXPECT_NE(text.find("#M000000FF C Hard disk@ @\r\n"), std::string::npos) << text;
}

// A drive letter or label the desktop file could not keep is refused with an
// alert, and the dialog comes back with the text typed; nothing changes.
TEST_F(install_icon_test, a_label_with_an_at_sign_or_a_missing_drive_letter_is_refused_in_the_dialog) {
    ASSERT_TRUE(start_icon_desk());
    struct refused {
        const char* what;
        std::string drive, label;
    };
    for (const refused& c : {refused{"at sign", "C", "My@Disk"}, refused{"no letter", "", "Data"}}) {
        sessions::outcome out = s.run(edit("Hard disk") + retype(drive_field, c.drive) + retype(label_field, c.label) +
                                      click_object(d, install_button) + "dump alert.json\nkey Enter\ndump back.json\n" +
                                      click_object(d, icon_cancel) + "dump after.json\n" + choose(save_desktop));
        ASSERT_EQ(out.exit_code, 0) << c.what << out.summary();
        EXPECT_EQ(out.dump("alert.json")["dialog"]["kind"], "alert") << c.what;
        const json& back = out.dump("back.json");
        EXPECT_EQ(back["dialog"]["tree"], 7) << c.what;
        EXPECT_EQ(text_of(back, label_field), c.label) << c.what;
        EXPECT_EQ(icon_in(out.dump("after.json"), "Hard disk")["rect"], icon("Hard disk")["rect"]) << c.what;
        const std::string text = saved_file();
        EXPECT_NE(text.find("#M000000FF C Hard disk@ @\r\n"), std::string::npos) << c.what << text;
        EXPECT_EQ(text.find("Data"), std::string::npos) << c.what << text;
    }
}

// With every registry entry in use, a new letter gets alert 24, no new icon
// is made and nothing already there is lost; the label and picture chosen
// still go to the edited icon, which keeps its letter and place.
TEST_F(install_icon_test, a_full_registry_refuses_a_new_disk_and_the_other_changes_go_to_the_edited_one) {
    // 58 lines and the six built-in entries fill the 64 records.
    std::string lines;
    for (int i = 0; i < 55; ++i) lines += "#F0405 PROG" + std::to_string(i) + ".EXE@ @\r\n";
    ASSERT_TRUE(start_icon_desk(lines));
    sessions::outcome out = s.run(edit("Hard disk") + retype(drive_field, "D") + retype(label_field, "Data") +
                                  click_object(d, diskette_picture) + click_object(d, install_button) +
                                  "dump alert.json\nkey Enter\ndump after.json\n" + choose(save_desktop));
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_TRUE(sessions::alert_says(out.dump("alert.json"), "no room left"));
    EXPECT_TRUE(out.dump("after.json")["dialog"].is_null());
    EXPECT_EQ(icon_in(out.dump("after.json"), "Data")["rect"], icon("Hard disk")["rect"]);
    const std::string text = saved_file();
    EXPECT_NE(text.find("#M000001FF C Data@ @\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("PROG54.EXE"), std::string::npos) << text;
    EXPECT_EQ(text.find(" D "), std::string::npos) << text;
}

// ---------------------------------------------------------------- install application

// Objects of tree 8.
constexpr int program_text = 2, first_type_field = 4, type_g = 14, type_f = 15, lower_case_variant = 19,
              normal_variant = 20, pair_name = 22, up_arrow = 27, down_arrow = 28, track = 29, slider = 30,
              app_install = 31, app_remove = 32, app_cancel = 33;
// The first three pairs of the icon files; the last one is "Shapes".
const char* const first_pairs[] = {"Program", "Text editor", "Spreadsheet"};

class install_app_test : public settings_dialogs_test {
protected:
    // A desktop with the user's own lines, drive C: holding a program and
    // two documents, and C: opened in a window.
    void start_app_desk(const std::string& lines) {
        s.put_file('C', "EDIT.EXE", "MZ");
        s.put_file('C', "NOTE.XYZ", "note");
        s.put_file('C', "READ.TXT", "text");
        start_with("#E1A01\r\n" + desktop_lines + lines + "\x1A");
        open_c = "click " + centre_of(icon("Hard disk")["rect"]) + " 2\n";
        sessions::outcome opened = s.run(open_c + "dump window.json\n");
        ASSERT_EQ(opened.exit_code, 0) << opened.summary();
        window = opened.dump("window.json");
        dialog = dialog_of(install_app, open_c + click_item("EDIT.EXE"));
        ASSERT_FALSE(dialog.empty());
    }
    std::string click_item(const std::string& name, int clicks = 1) const {
        return "click " + centre_of(icon_in(window, name)["rect"]) + (clicks > 1 ? " 2" : "") + "\n";
    }
    std::string edit(const std::string& name) const { return open_c + click_item(name) + choose(install_app); }
    std::string press(int object) const { return click_object(dialog, object); }
    std::string retype(int field, const std::string& text) const {
        return press(field) + "key Escape\n" + (text.empty() ? "" : "type " + text + "\n");
    }
    // A click on the track, above or below the slider as the look showed it.
    std::string on_track(bool below) const {
        const json* t = object_numbered(dialog, track);
        const json* k = object_numbered(dialog, slider);
        if (!t || !k) return "# no track\n";
        const int x = (*t)["rect"][0].get<int>() + 2;
        const int y =
            below ? (*t)["rect"][1].get<int>() + (*t)["rect"][3].get<int>() - 2 : (*k)["rect"][1].get<int>() - 1;
        return "click " + std::to_string(x) + " " + std::to_string(y) + "\n";
    }
    static int slider_y(const json& dump) {
        const json* k = object_numbered(dump["dialog"]["objects"], slider);
        return k ? (*k)["rect"][1].get<int>() : -1;
    }

    std::string open_c;
    json window;
    json dialog;
};

// EDIT.EXE matches only the programs' pattern entry: installing it adds an
// entry of its own, which wins over the pattern, and a document of the new
// type then opens with it, through the restart after the launch.
TEST_F(install_app_test, a_program_that_matched_only_a_pattern_gets_an_entry_of_its_own_that_opens_its_documents) {
    start_app_desk("");
    sessions::outcome out =
        s.run(edit("EDIT.EXE") + "dump shown.json\n" + retype(first_type_field, "XYZ") + press(app_install) +
              "dump installed.json\n" + click_item("NOTE.XYZ", 2) + "dump opened.json\n" + choose(save_desktop));
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    const json& shown = out.dump("shown.json");
    EXPECT_EQ(shown["dialog"]["tree"], 8);
    EXPECT_EQ(text_of(shown, program_text), "EDIT    EXE");
    for (int f = first_type_field; f < first_type_field + 8; ++f) EXPECT_EQ(text_of(shown, f), "") << f;
    EXPECT_EQ(state_of(shown, type_f) & selected_bit, selected_bit);
    EXPECT_EQ(state_of(shown, normal_variant) & selected_bit, selected_bit);
    // A new entry: nothing to remove yet. The pattern's icon 4 lies below
    // the pairs: the first pair is shown.
    EXPECT_EQ(state_of(shown, app_remove) & disabled_bit, disabled_bit);
    EXPECT_EQ(text_of(shown, pair_name), first_pairs[0]);

    EXPECT_TRUE(out.dump("installed.json")["dialog"].is_null());
    const json& launches = out.dump("opened.json")["launches"];
    ASSERT_EQ(launches.size(), 1u) << launches.dump();
    EXPECT_EQ(launches[0]["program"], "EDIT.EXE");
    EXPECT_EQ(launches[0]["tail"], " NOTE.XYZ");
    // The pair's icons: program 8, documents 40 (28 hex).
    const std::string text = saved_file();
    EXPECT_NE(text.find("#F0828 EDIT.EXE@ *.XYZ@\r\n"), std::string::npos) << text;
}

TEST_F(install_app_test, type_g_greys_the_lower_case_variant_and_f_brings_it_back_with_the_normal_one) {
    start_app_desk("");
    sessions::outcome out = s.run(edit("EDIT.EXE") + press(lower_case_variant) + "dump lower.json\n" + press(type_g) +
                                  "dump g.json\n" + press(lower_case_variant) + "dump still.json\n" + press(type_f) +
                                  "dump f.json\n" + press(type_g) + press(app_install) + choose(save_desktop));
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_EQ(state_of(out.dump("lower.json"), lower_case_variant) & selected_bit, selected_bit);
    for (const char* name : {"g.json", "still.json"}) {
        const json& g = out.dump(name);
        EXPECT_EQ(state_of(g, lower_case_variant), disabled_bit) << name;
        EXPECT_EQ(state_of(g, normal_variant) & selected_bit, selected_bit) << name;
    }
    const json& f = out.dump("f.json");
    EXPECT_EQ(state_of(f, lower_case_variant), 0);
    EXPECT_EQ(state_of(f, normal_variant) & selected_bit, selected_bit);
    const std::string text = saved_file();
    EXPECT_NE(text.find("#G0828 EDIT.EXE@ @\r\n"), std::string::npos) << text;
}

TEST_F(install_app_test, the_arrows_stop_at_the_ends_and_the_track_steps_by_one_pair) {
    start_app_desk("");
    const json* t = object_numbered(dialog, track);
    ASSERT_NE(t, nullptr);
    const int track_bottom = (*t)["rect"][1].get<int>() + (*t)["rect"][3].get<int>();
    const std::string to_the_end = "drag " + centre_of((*object_numbered(dialog, slider))["rect"]) + " " +
                                   std::to_string((*t)["rect"][0].get<int>() + 12) + " " +
                                   std::to_string(track_bottom + 40) + "\n";
    sessions::outcome out =
        s.run(edit("EDIT.EXE") + "dump first.json\n" + press(up_arrow) + "dump up.json\n" + press(down_arrow) +
              "dump down.json\n" + on_track(true) + "dump below.json\n" + on_track(false) + "dump above.json\n" +
              to_the_end + "dump last.json\n" + press(down_arrow) + "dump past.json\n" + press(up_arrow) +
              press(app_install) + choose(save_desktop));
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    const json& first = out.dump("first.json");
    EXPECT_EQ(text_of(first, pair_name), first_pairs[0]);
    EXPECT_EQ(text_of(out.dump("up.json"), pair_name), first_pairs[0]);
    EXPECT_EQ(slider_y(out.dump("up.json")), slider_y(first));
    EXPECT_EQ(text_of(out.dump("down.json"), pair_name), first_pairs[1]);
    EXPECT_GT(slider_y(out.dump("down.json")), slider_y(first));
    EXPECT_EQ(text_of(out.dump("below.json"), pair_name), first_pairs[2]);
    EXPECT_EQ(text_of(out.dump("above.json"), pair_name), first_pairs[1]);
    const json& last = out.dump("last.json");
    EXPECT_EQ(text_of(last, pair_name), "Shapes");
    const json* last_slider = object_numbered(last["dialog"]["objects"], slider);
    ASSERT_NE(last_slider, nullptr);
    EXPECT_EQ((*last_slider)["rect"][1].get<int>() + (*last_slider)["rect"][3].get<int>(), track_bottom);
    EXPECT_EQ(text_of(out.dump("past.json"), pair_name), "Shapes");
    EXPECT_EQ(slider_y(out.dump("past.json")), slider_y(last));
    // One up from the last pair: pair 30, icons 8 + 30 and 40 + 30.
    const std::string text = saved_file();
    EXPECT_NE(text.find("#F2646 EDIT.EXE@ @\r\n"), std::string::npos) << text;
}

// The program's own entry: emptied document fields store an empty list, and
// the program then opens only itself (a text document finds no application).
TEST_F(install_app_test, empty_document_fields_store_an_empty_list_on_the_programs_own_entry) {
    start_app_desk("#F0405 EDIT.EXE@*.TXT@\r\n");
    sessions::outcome out =
        s.run(edit("EDIT.EXE") + "dump shown.json\n" + retype(first_type_field, "") + press(app_install) +
              click_item("READ.TXT", 2) + "dump opened.json\nkey Enter\n" + choose(save_desktop));
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    const json& shown = out.dump("shown.json");
    EXPECT_EQ(text_of(shown, first_type_field), "TXT");
    EXPECT_EQ(text_of(shown, first_type_field + 1), "");
    EXPECT_EQ(state_of(shown, app_remove) & disabled_bit, 0);
    EXPECT_EQ(out.dump("opened.json")["dialog"]["kind"], "alert");
    EXPECT_TRUE(out.dump("opened.json")["launches"].empty());
    const std::string text = saved_file();
    EXPECT_NE(text.find("#F0828 EDIT.EXE@ @\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("*.TXT"), std::string::npos) << text;
}

TEST_F(install_app_test, remove_deletes_the_programs_entry) {
    start_app_desk("#F0828 EDIT.EXE@*.XYZ@\r\n");
    sessions::outcome out = s.run(edit("EDIT.EXE") + press(app_remove) + choose(save_desktop));
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_EQ(saved_file().find("EDIT.EXE"), std::string::npos) << saved_file();
}

// Fields left as they were shown keep the entry's document types whole,
// with the patterns the fields cannot show.
TEST_F(install_app_test, document_types_the_fields_cannot_show_survive_an_install_that_leaves_the_fields) {
    start_app_desk("#F0405 EDIT.EXE@*.TXT,READ*@\r\n");
    sessions::outcome out = s.run(edit("EDIT.EXE") + press(16) + press(app_install) + choose(save_desktop));
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    const std::string text = saved_file();
    EXPECT_NE(text.find("#P0828 EDIT.EXE@ *.TXT,READ*@\r\n"), std::string::npos) << text;
}

// A program name or document type holding '@' would read back as something
// else: the dialog refuses it with an alert and comes back; nothing is
// written.
TEST_F(install_app_test, a_name_or_document_type_with_an_at_sign_is_refused_in_the_dialog) {
    s.put_file('C', "A@B.EXE", "MZ");
    start_app_desk("");
    struct refused {
        const char* what;
        std::string program, type;
    };
    for (const refused& c : {refused{"type", "EDIT.EXE", "X@Y"}, refused{"program", "A@B.EXE", "XYZ"}}) {
        sessions::outcome out =
            s.run(edit(c.program) + retype(first_type_field, c.type) + press(app_install) +
                  "dump alert.json\nkey Enter\ndump back.json\n" + press(app_cancel) + choose(save_desktop));
        ASSERT_EQ(out.exit_code, 0) << c.what << out.summary();
        EXPECT_EQ(out.dump("alert.json")["dialog"]["kind"], "alert") << c.what;
        const json& back = out.dump("back.json");
        EXPECT_EQ(back["dialog"]["tree"], 8) << c.what;
        EXPECT_EQ(text_of(back, first_type_field), c.type) << c.what;
        const std::string text = saved_file();
        EXPECT_EQ(text.find(c.program), std::string::npos) << c.what << text;
        EXPECT_EQ(text.find(c.type), std::string::npos) << c.what << text;
    }
}

// With every registry entry in use, installing a program that matched the
// user's pattern entry gets alert 24; the pattern entry stays as it was.
TEST_F(install_app_test, a_full_registry_refuses_a_new_entry_and_leaves_the_pattern_entry) {
    std::string lines = "#F0405 *.EXE@ @\r\n";
    for (int i = 0; i < 54; ++i) lines += "#F0405 PROG" + std::to_string(i) + ".EXE@ @\r\n";
    start_app_desk(lines);
    sessions::outcome out = s.run(edit("EDIT.EXE") + press(type_g) + press(down_arrow) + press(app_install) +
                                  "dump alert.json\nkey Enter\n" + choose(save_desktop));
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_EQ(out.dump("alert.json")["dialog"]["kind"], "alert");
    const std::string text = saved_file();
    EXPECT_NE(text.find("#F0405 *.EXE@ @\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("EDIT.EXE"), std::string::npos) << text;
    EXPECT_NE(text.find("PROG53.EXE"), std::string::npos) << text;
}

// When the configuration text has no room for one more line, a change that
// needs one is taken back after alert 24, rather than push out the last
// line at the next save.
TEST_F(install_icon_test, a_new_disk_the_configuration_text_has_no_room_for_is_taken_back) {
    const std::string lines = lines_leaving(10, beside_trash);
    ASSERT_TRUE(start_icon_desk(lines));
    sessions::outcome out = s.run(edit("Hard disk") + retype(drive_field, "D") + click_object(d, install_button) +
                                  "dump alert.json\nkey Enter\ndump after.json\n" + choose(save_desktop));
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_EQ(out.dump("alert.json")["dialog"]["kind"], "alert");
    EXPECT_EQ(icon_in(out.dump("after.json"), "Hard disk")["rect"], icon("Hard disk")["rect"]);
    // Every line is written back, and no disk D:.
    const std::string text = saved_file();
    EXPECT_NE(text.find(lines), std::string::npos) << text;
    EXPECT_EQ(text.find(" D "), std::string::npos) << text;
}

TEST_F(install_app_test, a_program_the_configuration_text_has_no_room_for_is_taken_back) {
    // The window open on C: writes its path, C:\\*.*, too.
    const std::string lines = lines_leaving(10, desktop_lines + "C:\\*.*");
    start_app_desk(lines);
    sessions::outcome out = s.run(edit("EDIT.EXE") + press(app_install) + "dump alert.json\nkey Enter\n" +
                                  click_item("EDIT.EXE", 2) + "dump opened.json\n" + choose(save_desktop));
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_EQ(out.dump("alert.json")["dialog"]["kind"], "alert");
    const std::string text = saved_file();
    EXPECT_NE(text.find(lines), std::string::npos) << text;
    EXPECT_EQ(text.find("EDIT.EXE"), std::string::npos) << text;
}

}  // namespace
