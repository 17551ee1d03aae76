// The settings dialogs in the real window: a disk icon relabelled with
// Install icon, the sound turned off in Preferences and a program installed
// for a document type, then Save desktop. Every step shows the frame the
// headless run showed, and the saved KORVANE.INF holds all three changes.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/journey_fixture.h"

namespace {

using nlohmann::json;

constexpr int options_title = 6, install_icon = 37, install_app = 38, preferences = 40, save_desktop = 41;
// Objects of the dialogs: the label and Install of tree 7, sound off and OK
// of tree 13, the first document field and Install of tree 8.
constexpr int icon_label = 3, icon_install = 8, sound_off = 20, preferences_ok = 21, first_type = 4, app_install = 31;

const std::string configuration =
    "#E1A01\r\n"
    "#M000000FF C Hard disk@ @\r\n"
    "#M000101FF A Diskette@ @\r\n"
    "#T7F7F02FF   Trash@ @\r\n"
    "\x1A";

class settings_in_the_window : public e2e::journey_test {
protected:
    void prepare(sessions::session& s) override {
        s.put_file('C', "KORVANE/KORVANE.INF", configuration);
        s.put_file('C', "EDIT.EXE", "MZ");
    }

    // A click on object `object` of the dialog the steps so far leave open.
    std::string press(int object) {
        json look = j.look(headless);
        if (look["dialog"].is_object())
            for (const json& o : look["dialog"]["objects"])
                if (o["object"] == object) return "click " + e2e::centre(o["rect"]);
        ADD_FAILURE() << "no dialog object " << object;
        return "# no such object";
    }
};

TEST_F(settings_in_the_window, a_relabelled_disk_the_sound_and_an_installed_program_are_saved) {
    json desk = j.look(headless);
    const json* hard = e2e::labelled(desk, "Hard disk");
    ASSERT_TRUE(hard) << desk.dump();
    const std::string on_hard = e2e::centre((*hard)["rect"]);

    j.add("click " + on_hard);
    j.add(e2e::choose(desk, options_title, install_icon));
    j.add(press(icon_label) + "\nkey Escape\ntype System");
    j.add(press(icon_install));
    j.add(e2e::choose(desk, options_title, preferences));
    j.add(press(sound_off));
    j.add(press(preferences_ok));
    j.add("click " + on_hard + " 2");
    json opened = j.look(headless);
    const json* edit = e2e::labelled(opened, "EDIT.EXE");
    ASSERT_TRUE(edit) << opened.dump();
    j.add("click " + e2e::centre((*edit)["rect"]));
    j.add(e2e::choose(desk, options_title, install_app));
    j.add(press(first_type) + "\nkey Escape\ntype XYZ");
    j.add(press(app_install));
    j.add(e2e::choose(desk, options_title, save_desktop));
    j.add("close");

    sessions::outcome out = headless.run(j.script());
    ASSERT_EQ(out.exit_code, 0) << out.summary();

    ASSERT_EQ(j.replay_in_window(x, windowed, out), "");

    const std::string text = windowed.read_file('C', "KORVANE/KORVANE.INF").value_or("");
    EXPECT_EQ(text.rfind("#E1A00\r\n", 0), 0u) << text;  // sound off
    EXPECT_NE(text.find("#M000000FF C System@ @\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("#F0828 EDIT.EXE@ *.XYZ@\r\n"), std::string::npos) << text;
}

}  // namespace
