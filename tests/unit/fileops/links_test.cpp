// Links, pipes and devices in the trees the engine copies and deletes. A
// delete removes a link as a link and never enters it; a copy makes a link
// as a link where it stays inside its drive, and leaves out the rest with one
// alert naming the first; the count takes each as one file. Every case
// checks the whole host tree afterwards, and the folder outside the drive.
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <map>

#include "tests/support/environment.h"
#include "tests/unit/fileops/fileops_fixture.h"

namespace {

namespace fs = std::filesystem;

// A host tree as type and contents (a link's text) by relative path.
std::map<std::string, std::string> tree_of(const fs::path& top) {
    std::map<std::string, std::string> tree;
    if (!fs::exists(fs::symlink_status(top))) return tree;
    for (auto it = fs::recursive_directory_iterator(top); it != fs::recursive_directory_iterator(); ++it) {
        const std::string at = it->path().lexically_relative(top).string();
        const fs::file_status st = it->symlink_status();
        if (fs::is_symlink(st)) {
            tree[at] = "link " + fs::read_symlink(it->path()).string();
        } else if (fs::is_directory(st)) {
            tree[at] = "folder";
        } else if (fs::is_regular_file(st)) {
            std::ifstream in(it->path(), std::ios::binary);
            tree[at] = "file " + std::string(std::istreambuf_iterator<char>(in), {});
        } else {
            tree[at] = "special";
        }
    }
    return tree;
}

struct link_case {
    const char* what;
    // Makes the entry at `at` (PROJ/L), with a folder outside the drive.
    std::function<void(const fs::path& at, const fs::path& outside)> make;
    bool copied_as_link;  // else left out of a copy
};

class links : public fileops_fixture {
protected:
    fs::path outside;
    void SetUp() override {
        fileops_fixture::SetUp();
        outside = root.string() + "-outside";
        fs::remove_all(outside);
        fs::create_directories(outside);
        std::ofstream(outside / "O.TXT") << "outside";
    }
    void TearDown() override {
        fs::remove_all(outside);
        fileops_fixture::TearDown();
    }

    // C:\DOCS with two files, C:\PROJ with one file and the entry made by
    // `make`, and an empty C:\DST, on a drive emptied first (its folder
    // stays, open as the drive).
    void build(const std::function<void()>& make) {
        for (const auto& e : fs::directory_iterator(root)) fs::remove_all(e.path());
        write_text("DOCS/A.TXT", "a");
        write_text("DOCS/B.TXT", "b");
        write_text("PROJ/P.TXT", "p");
        fs::create_directories(host("DST"));
        make();
    }
    // Every case on a tree built afresh, in one run of the shell; `check`
    // runs there with the case and the tree as built.
    void each_case(const std::function<void(const link_case&, std::map<std::string, std::string>)>& check);
};

const std::vector<link_case>& link_cases() {
    static const std::vector<link_case> cases = {
        {"a folder inside", [](const fs::path& at, const fs::path&) { fs::create_symlink("../DOCS", at); }, true},
        {"a file inside", [](const fs::path& at, const fs::path&) { fs::create_symlink("../DOCS/A.TXT", at); }, true},
        {"the parent", [](const fs::path& at, const fs::path&) { fs::create_symlink("..", at); }, true},
        {"above the drive's root", [](const fs::path& at, const fs::path&) { fs::create_symlink("../..", at); }, false},
        {"a folder outside", [](const fs::path& at, const fs::path& out) { fs::create_symlink(out, at); }, false},
        {"a file outside", [](const fs::path& at, const fs::path& out) { fs::create_symlink(out / "O.TXT", at); },
         false},
        {"nothing", [](const fs::path& at, const fs::path&) { fs::create_symlink("../NOWHERE", at); }, false},
        {"a pipe", [](const fs::path& at, const fs::path&) { ::mkfifo(at.c_str(), 0644); }, false},
    };
    return cases;
}

void links::each_case(const std::function<void(const link_case&, std::map<std::string, std::string>)>& check) {
    run("", [&] {
        for (const link_case& c : link_cases()) {
            SCOPED_TRACE(c.what);
            build([&] { c.make(host("PROJ/L"), outside); });
            alerts.clear();
            check(c, tree_of(root));
            EXPECT_EQ(tree_of(outside), (std::map<std::string, std::string>{{"O.TXT", "file outside"}}));
        }
    });
}

TEST_F(links, a_delete_of_the_tree_removes_each_as_one_entry_and_touches_nothing_it_leads_to) {
    each_case([&](const link_case&, std::map<std::string, std::string> expected) {
        const counted count = count_of(items_of("", {"PROJ"}));
        EXPECT_EQ(count.files, 2u) << "P.TXT and the entry, as one file";
        EXPECT_EQ(count.folders, 1u);
        EXPECT_FALSE(count.too_deep);
        EXPECT_EQ(delete_selection(items_of("", {"PROJ"})), 1);
        EXPECT_TRUE(alerts.empty()) << alerts.front();
        for (auto it = expected.begin(); it != expected.end();)
            it = it->first.rfind("PROJ", 0) == 0 ? expected.erase(it) : std::next(it);
        EXPECT_EQ(tree_of(root), expected);
    });
}

TEST_F(links, a_delete_of_the_entry_alone_removes_only_it) {
    each_case([&](const link_case&, std::map<std::string, std::string> expected) {
        EXPECT_EQ(delete_selection(items_of("PROJ", {"L"})), 1);
        EXPECT_TRUE(alerts.empty()) << alerts.front();
        expected.erase("PROJ/L");
        EXPECT_EQ(tree_of(root), expected);
    });
}

TEST_F(links, a_copy_of_the_tree_makes_links_inside_as_links_and_leaves_out_the_rest_by_name) {
    each_case([&](const link_case& c, std::map<std::string, std::string> expected) {
        if (!c.copied_as_link) user("key Enter\n");  // the alert
        EXPECT_EQ(copy_into(items_of("", {"PROJ"}), "C:\\DST\\*.*"), 1);
        if (c.copied_as_link) {
            EXPECT_TRUE(alerts.empty()) << alerts.front();
        } else {
            ASSERT_EQ(alerts.size(), 1u);
            EXPECT_NE(alerts[0].find("1 items could not be copied"), std::string::npos) << alerts[0];
            EXPECT_NE(alerts[0].find("The first is L."), std::string::npos) << alerts[0];
        }
        expected["DST/PROJ"] = "folder";
        expected["DST/PROJ/P.TXT"] = "file p";
        if (c.copied_as_link) expected["DST/PROJ/L"] = expected["PROJ/L"];
        EXPECT_EQ(tree_of(root), expected);
    });
}

// A link copied where it would lead out of the drive from its new place:
// a file link is copied as the file it names, a folder link left out.
TEST_F(links, a_link_that_would_lead_out_of_the_drive_from_the_copy_is_not_made) {
    write_text("DOCS/A.TXT", "a");
    write_text("P/Q/R.TXT", "r");
    fs::create_symlink("../../DOCS/A.TXT", host("P/Q/FILE"));
    fs::create_symlink("../../DOCS", host("P/Q/FOLDER"));
    run("key Enter\n", [&] { EXPECT_EQ(copy_into(items_of("P", {"Q"}), "C:\\*.*"), 1); });
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("The first is FOLDER."), std::string::npos) << alerts[0];
    EXPECT_EQ(tree_of(host("Q")), (std::map<std::string, std::string>{{"FILE", "file a"}, {"R.TXT", "file r"}}));
}

// The window listed a folder; the host put a link in its place before the
// drop: the link is what is deleted, copied and counted.
TEST_F(links, a_folder_swapped_for_a_link_after_it_was_listed_is_a_link) {
    build([&] { write_text("PROJ/SUB/S.TXT", "s"); });
    auto swap = [&] {
        fs::remove_all(host("PROJ/SUB"));
        fs::create_symlink("..", host("PROJ/SUB"));
    };
    std::map<std::string, std::string> after_delete, after_copy;
    counted count;
    run("", [&] {
        file_operation_request listed = items_of("PROJ", {"SUB"});
        swap();
        count = count_of(listed);
        EXPECT_EQ(copy_into(listed, "C:\\DST\\*.*"), 1);
        after_copy = tree_of(root);
        EXPECT_EQ(delete_selection(listed), 1);
        after_delete = tree_of(root);
    });
    EXPECT_TRUE(alerts.empty()) << alerts.front();
    EXPECT_EQ(count.files, 1u);
    EXPECT_EQ(count.folders, 0u);
    EXPECT_EQ(after_copy["DST/SUB"], "link ..");
    EXPECT_EQ(after_delete.count("PROJ/SUB"), 0u);
    EXPECT_EQ(after_delete["PROJ/P.TXT"], "file p");
    EXPECT_EQ(after_delete["DOCS/A.TXT"], "file a");
    EXPECT_EQ(after_delete["DST/SUB"], "link ..");
}

// A device node (made where the test may make one) is left out as a pipe is.
TEST_F(links, a_device_is_left_out_of_a_copy_and_the_rest_is_copied) {
    write_text("S/A.TXT", "a");
    if (::mknod(host("S/DEV").c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0)
        SKIP_FOR_ENVIRONMENT(std::string("no device node can be made here: ") + std::strerror(errno));
    write_text("S/Z.TXT", "z");
    fs::create_directories(host("D"));
    run("key Enter\n", [&] { EXPECT_EQ(copy_into(items_of("S"), "C:\\D\\*.*"), 1); });
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("The first is DEV."), std::string::npos) << alerts[0];
    EXPECT_EQ(tree_of(host("D")), (std::map<std::string, std::string>{{"A.TXT", "file a"}, {"Z.TXT", "file z"}}));
}

}  // namespace
