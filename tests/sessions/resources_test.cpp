// KORVANE.RSC and the icon files in the real program: the dialogs the menus
// open fit every screen below the menu bar, the About picture plays the
// tune, and the system folder gets the files the build made.
#include <gtest/gtest.h>

#include <string>

#include "session_runner.h"

namespace {

using nlohmann::json;
using sessions::centre_of;
using sessions::choose_in_menu;
using sessions::object_numbered;

// Starts the program with short scripts and judges it by the JSON dumps it writes and the files it
// leaves on drive C:. A test that clicks needs two runs: the first dumps the menu, icons or
// dialog, and the rects found there become the coordinates in the second run's script. Both runs
// must therefore use the same session options, or the clicks would land elsewhere.
class resources_test : public ::testing::Test {
protected:
    sessions::session s;

    // The menu bar as the program shows it at start.
    json menu_at_start() {
        sessions::outcome out = s.run("dump desk.json\n");
        EXPECT_EQ(out.exit_code, 0) << out.summary();
        // The JSON is returned by value, so it outlives the outcome that is destroyed here.
        return out.dump("desk.json")["menu"];
    }
};

TEST_F(resources_test, about_and_trash_information_fit_every_screen_below_the_menu_bar) {
    struct screen {
        const char* option;
        int w, h;
    };
    for (const screen& sc :
         {screen{"640x200x2", 640, 200}, screen{"640x400x2", 640, 400}, screen{"640x480x16", 640, 480}}) {
        SCOPED_TRACE(sc.option);
        s.options = {"--screen", sc.option};
        sessions::outcome start = s.run("dump desk.json\n");
        ASSERT_EQ(start.exit_code, 0) << start.summary();
        const json& desk = start.dump("desk.json");
        const json& menu = desk["menu"];
        // Rects are x, y, width, height. The title's height serves as the first row a dialog may
        // use, counting the bar from row 0.
        const int bar = object_numbered(menu["titles"], 3)->at("rect")[3].get<int>();
        // The trash must be selected before its menu item is chosen, so this click goes in front
        // of that script. Left empty, it means no icon carried the label.
        std::string select_trash;
        for (const json& o : desk["tree"])
            if (o.contains("label") && o["label"] == "Trash") select_trash = "click " + centre_of(o["rect"]) + "\n";
        ASSERT_FALSE(select_trash.empty());

        // About from the desk menu; the trash's information box from the file menu.
        struct dialog_case {
            std::string script;
            int tree;
        };
        for (const dialog_case& d :
             {dialog_case{choose_in_menu(menu, 3, 9), 4}, dialog_case{select_trash + choose_in_menu(menu, 4, 19), 5}}) {
            SCOPED_TRACE(d.tree);
            sessions::outcome out = s.run(d.script + "dump open.json\nkey Enter\ndump closed.json\n");
            EXPECT_EQ(out.exit_code, 0) << out.summary();
            const json& dialog = out.dump("open.json")["dialog"];
            ASSERT_TRUE(dialog.is_object()) << out.summary();
            EXPECT_EQ(dialog["tree"], d.tree);
            for (const json& o : dialog["objects"]) {
                const json& r = o["rect"];
                EXPECT_GE(r[0].get<int>(), 0) << o;
                EXPECT_GE(r[1].get<int>(), bar) << o;
                // The far edge may equal the screen size: on 640x200 an object at row 180, 20
                // high, ends at 200 and fits.
                EXPECT_LE(r[0].get<int>() + r[2].get<int>(), sc.w) << o;
                EXPECT_LE(r[1].get<int>() + r[3].get<int>(), sc.h) << o;
            }
            // Enter chose the default button and the box is gone.
            EXPECT_TRUE(out.dump("closed.json")["dialog"].is_null());
        }
    }
}

TEST_F(resources_test, pressing_the_about_picture_plays_the_tune_and_ok_closes_the_box) {
    const json menu = menu_at_start();
    // This run only learns where the dialog's objects lie; Enter closes the box so that no dialog
    // is left waiting at the script's end.
    sessions::outcome first = s.run(choose_in_menu(menu, 3, 9) + "dump about.json\nkey Enter\n");
    const json& about = first.dump("about.json")["dialog"];
    ASSERT_TRUE(about.is_object()) << first.summary();
    const json* picture = object_numbered(about["objects"], 1);
    const json* ok = object_numbered(about["objects"], 11);
    ASSERT_TRUE(picture && ok);

    sessions::outcome out = s.run(choose_in_menu(menu, 3, 9) + "click " + centre_of((*picture)["rect"]) + "\nclick " +
                                  centre_of((*ok)["rect"]) + "\ndump after.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    const json& after = out.dump("after.json");
    EXPECT_TRUE(after["dialog"].is_null());
    // The count covers the whole run, so a tone from anything else would fail it too.
    ASSERT_EQ(after["tones"].size(), 23u);
    EXPECT_EQ(after["tones"][0], json::array({262, 4}));
}

TEST_F(resources_test, the_system_folder_gets_the_resource_and_both_icon_files) {
    sessions::outcome out = s.run("");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    for (const char* name : {"KORVANE.RSC", "KORVHI.ICN", "KORVLO.ICN"}) {
        const std::optional<std::string> bytes = s.read_file('C', std::string("KORVANE/") + name);
        ASSERT_TRUE(bytes) << name;
        EXPECT_GT(bytes->size(), 2452u) << name;
    }
    // The optional is read unchecked here, because the loop has already asserted that this file
    // exists.
    EXPECT_EQ(s.read_file('C', "KORVANE/KORVANE.RSC")->substr(0, 4), "KRSC");
}

}  // namespace
