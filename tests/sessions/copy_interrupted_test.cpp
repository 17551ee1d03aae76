// Copies cut off part-way, in the real program: killed (SIGKILL) during a
// new copy and during a replace, a host file system that fills up, and a
// source the host truncates while it is copied. No part of a file is ever
// left under the copy's name, a replaced file stays whole until its
// successor is, and a copy written aside that a killed program left is gone
// once the drive is mapped again. C:\BIG.DAT (large and sparse, so the copy
// takes a while and no test waits on a clock) is dropped on the folder item DST.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "session_runner.h"
#include "tests/support/environment.h"

namespace {

using nlohmann::json;
using sessions::labelled;
namespace fs = std::filesystem;

// Sparse, and large: a copy keeps its holes, so only its first few MiB
// are written and the rest goes a chunk's look at a time; 16 GiB keep the
// copy under way for long enough to be caught on a loaded machine.
constexpr std::uintmax_t big_size = std::uintmax_t(16) << 30;

// A user's file named like a copy aside, of no process that ever ran.
constexpr char users_look_alike[] = ".korvane-partial-999999-0123456789abcdef-0";

// The copy written aside in `folder`, if there is one.
std::optional<fs::path> copy_aside_in(const fs::path& folder) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(".korvane-partial-", 0) == 0 && name != users_look_alike) return e.path();
    }
    return std::nullopt;
}

class copy_interrupted : public ::testing::Test {
protected:
    sessions::session s;
    fs::path c, dst;

    void SetUp() override {
        c = s.drive_folder('C');
        dst = c / "DST";
        s.make_folder('C', "DST/");
    }

    void make_big_source() {
        std::ofstream(c / "BIG.DAT").close();
        fs::resize_file(c / "BIG.DAT", big_size);
    }

    // The script that opens C:'s window, drops BIG.DAT on DST and confirms
    // the copy, learnt from a first run.
    std::string drop_big_on_dst() {
        sessions::outcome first = s.run("dump desk.json\n");
        EXPECT_EQ(first.exit_code, 0) << first.summary();
        const json* disk = labelled(first.dump("desk.json"), "Hard disk");
        if (!disk) return "";
        const std::string open_c = "click " + sessions::centre_of((*disk)["rect"]) + " 2\n";
        sessions::outcome open = s.run(open_c + "dump window.json\n");
        const json* big = labelled(open.dump("window.json"), "BIG.DAT");
        const json* folder = labelled(open.dump("window.json"), "DST");
        if (!big || !folder) {
            ADD_FAILURE() << "C:'s window shows no BIG.DAT or DST";
            return "";
        }
        const std::string from = sessions::centre_of((*big)["rect"]);
        // Released, then the confirmation answered.
        return open_c + "click " + from + "\nmove " + from + "\npress\nmove " + sessions::centre_of((*folder)["rect"]) +
               "\nrelease\nkey Enter\n";
    }

    // Waits (polling, never timing) until a copy aside of at least a
    // megabyte is being written in DST. false when the copy was over
    // before it could be caught (BIG.DAT complete in DST, or the program
    // ended).
    bool copy_under_way(sessions::scripted_run& run) const {
        while (run.running()) {
            std::error_code ec;
            if (auto aside = copy_aside_in(dst); aside && fs::file_size(*aside, ec) >= (1u << 20) && !ec) return true;
            if (fs::file_size(dst / "BIG.DAT", ec) == big_size && !ec) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
};

TEST_F(copy_interrupted, a_program_killed_during_a_copy_or_a_replace_leaves_no_part_and_the_old_file_whole) {
    make_big_source();
    const std::string drop = drop_big_on_dst();
    ASSERT_FALSE(drop.empty());
    const struct {
        const char* what;
        const char* old_file;  // DST\BIG.DAT before, or none
        const char* answer;    // the lines after the drop
    } cases[] = {
        {"a new copy", nullptr, ""},
        {"a replace", "old", "key Enter\n"},  // the conflict dialog: keep the name, replace
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dst);
        fs::create_directories(dst);
        if (c.old_file) std::ofstream(dst / "BIG.DAT") << c.old_file;
        sessions::scripted_run run = s.start_script();
        run.send(drop + c.answer);
        if (!copy_under_way(run)) SKIP_FOR_ENVIRONMENT("the copy was over before it could be caught");
        run.kill();
        ASSERT_FALSE(run.running());
        ASSERT_TRUE(copy_aside_in(dst).has_value()) << "the part written stays aside, not under the name";
        if (c.old_file) {
            EXPECT_EQ(sessions::read_whole(dst / "BIG.DAT"), c.old_file);
        } else {
            EXPECT_FALSE(fs::exists(dst / "BIG.DAT"));
        }

        // The next start maps C: again and removes what the killed run left.
        sessions::outcome again = s.run("dump again.json\n");
        ASSERT_EQ(again.exit_code, 0) << again.summary();
        EXPECT_FALSE(copy_aside_in(dst).has_value());
        if (c.old_file) {
            EXPECT_EQ(sessions::read_whole(dst / "BIG.DAT"), c.old_file);
        }
    }
}

TEST_F(copy_interrupted, a_copy_aside_of_a_program_still_running_and_a_users_dot_file_stay) {
    // A name like a copy aside but of no process of ours, and a live
    // program's copy aside, noted in the journal: the next start keeps both.
    std::ofstream(dst / users_look_alike) << "mine";
    make_big_source();
    const std::string drop = drop_big_on_dst();
    ASSERT_FALSE(drop.empty());
    sessions::scripted_run run = s.start_script();
    run.send(drop);
    if (!copy_under_way(run)) SKIP_FOR_ENVIRONMENT("the copy was over before it could be caught");
    const std::optional<fs::path> aside = copy_aside_in(dst);
    sessions::outcome beside = s.run("dump beside.json\n");  // maps C: while the first still copies
    const bool still_copying = aside && fs::exists(*aside);
    run.kill();
    ASSERT_EQ(beside.exit_code, 0) << beside.summary();
    EXPECT_TRUE(still_copying || fs::file_size(dst / "BIG.DAT") == big_size) << "a running program's copy is its own";
    EXPECT_EQ(sessions::read_whole(dst / users_look_alike), "mine");
}

TEST_F(copy_interrupted, a_source_truncated_on_the_host_during_its_copy_is_not_copied_and_named) {
    make_big_source();
    const std::string drop = drop_big_on_dst();
    ASSERT_FALSE(drop.empty());
    sessions::scripted_run run = s.start_script();
    run.send(drop);
    if (!copy_under_way(run)) SKIP_FOR_ENVIRONMENT("the copy was over before it could be caught");
    fs::resize_file(c / "BIG.DAT", 100u << 20);
    const std::string alert = sessions::alert_text(run.dump("alert.json"));
    EXPECT_NE(alert.find("BIG.DAT changed while it was being"), std::string::npos) << alert;
    run.send("key Enter\n");
    EXPECT_TRUE(run.dump("after.json")["dialog"].is_null());
    EXPECT_EQ(run.finish(), 0) << run.error_text();
    EXPECT_FALSE(fs::exists(dst / "BIG.DAT"));
    EXPECT_FALSE(copy_aside_in(dst).has_value());
    EXPECT_EQ(fs::file_size(c / "BIG.DAT"), 100u << 20);
}

// A host file system that fills up: a small tmpfs mounted on C:\DST, where
// the test may mount one. The script ends with alert 28 on screen, so the
// program ends with it up; by then the part written is gone.
TEST_F(copy_interrupted, a_full_host_disk_leaves_no_part_of_the_copy_nor_of_a_replace) {
    if (::mount("korvane-test", dst.c_str(), "tmpfs", 0, "size=1m") != 0)
        SKIP_FOR_ENVIRONMENT(std::string("no tmpfs can be mounted here: ") + std::strerror(errno));
    struct unmount {
        fs::path at;
        ~unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount_at_end{dst};
    std::ofstream(c / "BIG.DAT") << std::string(3u << 20, 'b');
    const std::string drop = drop_big_on_dst();
    ASSERT_FALSE(drop.empty());
    const struct {
        const char* what;
        const char* old_file;
        const char* answer;
    } cases[] = {
        {"a new copy", nullptr, ""},
        {"a replace", "old", "key Enter\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& e : fs::directory_iterator(dst)) fs::remove_all(e.path());
        if (c.old_file) std::ofstream(dst / "BIG.DAT") << c.old_file;
        sessions::outcome out = s.run(drop + c.answer + "dump full.json\n");
        const std::string alert = sessions::alert_text(out.dump("full.json"));
        EXPECT_NE(alert.find("The disk is full"), std::string::npos) << alert;
        EXPECT_FALSE(copy_aside_in(dst).has_value());
        if (c.old_file) {
            EXPECT_EQ(sessions::read_whole(dst / "BIG.DAT"), c.old_file);
        } else {
            EXPECT_FALSE(fs::exists(dst / "BIG.DAT"));
        }
    }
}

}  // namespace
