// Windows follow their folders: what is made, renamed and removed on the
// host while a window shows the folder appears, changes and goes without
// Escape, the scroll position and the selection of the other items kept; a
// burst of changes is one read; nothing is read while a dialog waits, and
// what changed meanwhile is read once it has gone; an item gone before the
// window heard of it is passed over by name.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "session_runner.h"

namespace {

using nlohmann::json;
using sessions::selected_labels;

// Two script lines with events: the first wakes the program, which notes
// the change; the second comes a second of virtual time later, when the
// change has settled.
constexpr const char* time_passes = "move 600 470\nmove 601 470\n";

class host_changes_test : public ::testing::Test {
protected:
    void SetUp() override { ::signal(SIGPIPE, SIG_IGN); }

    void put_host_file(const std::string& name) { std::ofstream(s.drive_folder('C') / name) << "x"; }

    // The labels of a window's items.
    static std::set<std::string> item_labels(const json& dump) {
        std::set<std::string> out;
        for (const json& o : dump["tree"])
            if (o["parent"].get<int>() >= 2 && o["parent"].get<int>() <= 5 && o.contains("label"))
                out.insert(o["label"].get<std::string>());
        return out;
    }
    // The label of the item shown at the window's top left: where it is scrolled to.
    static std::string first_shown(const json& dump) {
        const json* first = nullptr;
        for (const json& o : dump["tree"]) {
            if (o["parent"].get<int>() < 2 || o["parent"].get<int>() > 5 || !o.contains("label")) continue;
            auto at = [](const json& x) { return std::make_pair(x["rect"][1].get<int>(), x["rect"][0].get<int>()); };
            if (!first || at(o) < at(*first)) first = &o;
        }
        return first ? (*first)["label"].get<std::string>() : std::string();
    }
    static int reads(const json& dump) {
        for (const json& f : dump["followed_folders"]) return f["reads"];
        return -1;
    }
    // Opens drive C: from its desktop icon.
    void open_drive(sessions::scripted_run& run) {
        json start = run.dump("start.json");
        const json* disk = sessions::labelled(start, "Hard disk");
        ASSERT_NE(disk, nullptr);
        run.send("click " + sessions::centre_of((*disk)["rect"]) + " 2\n");
    }

    sessions::session s;
};

TEST_F(host_changes_test, made_renamed_and_removed_on_the_host_shows_without_escape) {
    char name[16];
    for (int i = 0; i < 60; ++i) {
        std::snprintf(name, sizeof name, "A%02d.TXT", i);
        s.put_file('C', name, "a");
    }
    s.put_file('C', "ZZ.TXT", "z");
    sessions::scripted_run run = s.start_script();
    open_drive(run);
    run.send("key Home\nkey End\n");  // ZZ.TXT selected, the window scrolled to the end
    json before = run.dump("before.json");
    ASSERT_EQ(selected_labels(before), std::set<std::string>{"ZZ.TXT"});
    const std::string scrolled_to = first_shown(before);
    ASSERT_NE(scrolled_to, "KORVANE");

    put_host_file("NEW.TXT");
    run.send(time_passes);
    json made = run.dump("made.json");
    EXPECT_TRUE(item_labels(made).count("NEW.TXT"));
    EXPECT_EQ(selected_labels(made), std::set<std::string>{"ZZ.TXT"});
    EXPECT_EQ(first_shown(made), scrolled_to);

    std::filesystem::rename(s.drive_folder('C') / "A59.TXT", s.drive_folder('C') / "B59.TXT");
    run.send(time_passes);
    json renamed = run.dump("renamed.json");
    EXPECT_TRUE(item_labels(renamed).count("B59.TXT"));
    EXPECT_FALSE(item_labels(renamed).count("A59.TXT"));
    EXPECT_EQ(selected_labels(renamed), std::set<std::string>{"ZZ.TXT"});

    std::filesystem::remove(s.drive_folder('C') / "NEW.TXT");
    run.send(time_passes);
    json removed = run.dump("removed.json");
    EXPECT_FALSE(item_labels(removed).count("NEW.TXT"));
    EXPECT_EQ(selected_labels(removed), std::set<std::string>{"ZZ.TXT"});
    EXPECT_EQ(first_shown(removed), scrolled_to);
    EXPECT_EQ(run.finish(), 0) << run.error_text();
}

TEST_F(host_changes_test, a_burst_of_a_thousand_creates_is_read_once) {
    s.make_folder('C', "MANY");
    sessions::scripted_run run = s.start_script();
    open_drive(run);
    json root = run.dump("root.json");
    const json* many = sessions::labelled(root, "MANY");
    ASSERT_NE(many, nullptr);
    run.send("click " + sessions::centre_of((*many)["rect"]) + " 2\n");
    const int read_before = reads(run.dump("opened.json"));

    char name[16];
    for (int i = 0; i < 1000; ++i) {
        std::snprintf(name, sizeof name, "F%04d.TXT", i);
        put_host_file(std::string("MANY/") + name);
    }
    run.send(time_passes);
    // More than a window lists: the alert that says so, once.
    json told = run.dump("told.json");
    EXPECT_NE(sessions::alert_text(told).find("1000"), std::string::npos) << sessions::alert_text(told);
    run.send("key Enter\n");
    run.send(time_passes);
    run.send(time_passes);
    json after = run.dump("after.json");
    EXPECT_EQ(reads(after), read_before + 1);
    EXPECT_EQ(sessions::alert_text(after), "<no alert>");
    EXPECT_EQ(run.finish(), 0) << run.error_text();
}

TEST_F(host_changes_test, nothing_is_read_while_a_dialog_waits_and_the_change_comes_after) {
    s.put_file('C', "NOTE.TXT", "n");
    sessions::scripted_run run = s.start_script();
    open_drive(run);
    run.send("type n\nkey ctrl+I\n");  // the information dialog of NOTE.TXT
    json dialog = run.dump("dialog.json");
    ASSERT_TRUE(dialog["dialog"].is_object());
    const int read_before = reads(dialog);

    put_host_file("LATE.TXT");
    run.send(time_passes);
    json during = run.dump("during.json");
    EXPECT_EQ(reads(during), read_before);
    EXPECT_TRUE(during["dialog"].is_object());

    std::string cancel;
    for (const json& o : during["dialog"]["objects"])
        if (o.contains("text") && o["text"].get<std::string>().find("Cancel") != std::string::npos)
            cancel = sessions::centre_of(o["rect"]);
    ASSERT_FALSE(cancel.empty());
    run.send("click " + cancel + "\n");
    run.send(time_passes);
    json after = run.dump("after.json");
    EXPECT_FALSE(after["dialog"].is_object());
    EXPECT_TRUE(item_labels(after).count("LATE.TXT"));
    EXPECT_EQ(reads(after), read_before + 1);
    EXPECT_EQ(run.finish(), 0) << run.error_text();
}

// Pasted or deleted before the window was read again: the item gone on
// the host is passed over and named, rather than an error without a name.
TEST_F(host_changes_test, an_item_gone_on_the_host_is_passed_over_and_named) {
    s.put_file('C', "GONE.TXT", "g");
    s.put_file('C', "ALSO.TXT", "a");
    s.put_file('C', "LETTERS/BANK.TXT", "b");
    sessions::scripted_run run = s.start_script();
    open_drive(run);
    run.send("type g\nkey ctrl+C\n");
    run.dump("taken.json");  // the script's lines are done before the host changes
    std::filesystem::remove(s.drive_folder('C') / "GONE.TXT");
    run.send("type l\nkey ctrl+V\nkey Enter\n");  // the paste, confirmed
    json pasted = run.dump("pasted.json");
    EXPECT_NE(sessions::alert_text(pasted).find("GONE.TXT"), std::string::npos) << sessions::alert_text(pasted);
    run.send("key Enter\n");

    run.send("type a\n");
    run.dump("selected.json");
    std::filesystem::remove(s.drive_folder('C') / "ALSO.TXT");
    run.send("key Delete\nkey Enter\n");  // the delete, confirmed
    json deleted = run.dump("deleted.json");
    EXPECT_NE(sessions::alert_text(deleted).find("ALSO.TXT"), std::string::npos) << sessions::alert_text(deleted);
    run.send("key Enter\n");
    EXPECT_EQ(s.read_file('C', "LETTERS/BANK.TXT"), "b");
    EXPECT_EQ(run.finish(), 0) << run.error_text();
}

}  // namespace
