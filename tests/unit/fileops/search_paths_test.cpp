// The search-path operations as tables: each case is a path before, the
// operation and the path after (or unchanged, with result 0, when the
// result would not fit its buffer).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fileops/search_paths.h"

namespace {

struct path_case {
    const char* before;
    const char* name;
    const char* after;
    std::int16_t result;
};

std::string apply(std::int16_t (*operation)(char*, unsigned, const char*), const path_case& c, unsigned size,
                  std::int16_t& result) {
    char path[64] = {};
    std::strcpy(path, c.before);
    result = operation(path, size, c.name);
    return path;
}

TEST(search_paths, enter_goes_one_folder_down) {
    const path_case cases[] = {
        {"C:\\*.*", "A", "C:\\A\\*.*", 1},
        {"C:\\A\\B\\*.*", "NAME.EXT", "C:\\A\\B\\NAME.EXT\\*.*", 1},
        {"C:\\A\\*.*", "LONGNAME", "C:\\A\\*.*", 0},  // 15 bytes do not fit 14
    };
    for (const path_case& c : cases) {
        std::int16_t result = 0;
        const unsigned size = c.result ? 64 : 14;
        EXPECT_EQ(apply(path_enter, c, size, result), c.after) << c.before;
        EXPECT_EQ(result, c.result) << c.before;
    }
}

TEST(search_paths, put_name_and_put_folder_replace_the_pattern) {
    const path_case put_name[] = {
        {"C:\\*.*", "A.TXT", "C:\\A.TXT", 1},
        {"C:\\DOCS\\*.*", "X", "C:\\DOCS\\X", 1},
    };
    for (const path_case& c : put_name) {
        std::int16_t result = 0;
        EXPECT_EQ(apply(path_put_name, c, 64, result), c.after);
        EXPECT_EQ(result, 1);
    }
    const path_case put_folder[] = {
        // The path already ends in a folder of that name: it is cut there.
        {"C:\\A\\NAME\\*.*", "NAME", "C:\\A\\NAME", 1},
        {"C:\\NAME\\*.*", "NAME", "C:\\NAME", 1},
        // Otherwise the name takes the pattern's place.
        {"C:\\A\\NAME\\*.*", "NAM", "C:\\A\\NAME\\NAM", 1},
        {"C:\\A\\NAMES\\*.*", "NAME", "C:\\A\\NAMES\\NAME", 1},
        {"C:\\*.*", "C:", "C:\\C:", 1},  // the drive is no folder
    };
    for (const path_case& c : put_folder) {
        std::int16_t result = 0;
        EXPECT_EQ(apply(path_put_folder, c, 64, result), c.after) << c.before << " " << c.name;
    }
}

TEST(search_paths, leave_restore_and_the_pattern_slash) {
    const struct {
        const char* before;
        const char* left;
        std::int16_t result;
    } leave[] = {
        {"C:\\A\\B\\*.*", "C:\\A\\*.*", 1},
        {"C:\\A\\*.*", "C:\\*.*", 1},
        {"C:\\*.*", "C:\\*.*", 0},  // the root has no parent
    };
    for (const auto& c : leave) {
        char path[64];
        std::strcpy(path, c.before);
        EXPECT_EQ(path_leave(path), c.result) << c.before;
        EXPECT_STREQ(path, c.left);
    }

    char path[64] = "C:\\A\\NAME.TXT";
    EXPECT_EQ(path_restore_pattern(path), 1);
    EXPECT_STREQ(path, "C:\\A\\*.*");
    EXPECT_EQ(path_pattern_slash(path), path + 4);
    path_cut_pattern(path);
    EXPECT_STREQ(path, "C:\\A");
    EXPECT_EQ(path_append_pattern(path), 1);
    EXPECT_STREQ(path, "C:\\A\\*.*");
    char root[8] = "C:\\*.*";
    path_cut_pattern(root);
    EXPECT_STREQ(root, "C:\\");  // not C:, the drive's current folder
    EXPECT_EQ(path_append_pattern(root), 1);
    EXPECT_STREQ(root, "C:\\*.*");
}

TEST(search_paths, same_folder_compares_a_search_path_with_a_folder) {
    const struct {
        const char* search;
        const char* path;
        std::int16_t same;
    } cases[] = {
        {"C:\\A\\*.*", "C:\\A", 1},  {"C:\\A\\B\\*.*", "C:\\A\\B", 1}, {"C:\\A\\*.*", "C:\\AB", 0},
        {"C:\\AB\\*.*", "C:\\A", 0}, {"C:\\A\\*.*", "D:\\A", 0},       {"C:\\A", "C:\\A", 0},  // not a search path
    };
    for (const auto& c : cases) EXPECT_EQ(path_same_folder(c.search, c.path), c.same) << c.search << " " << c.path;
}

TEST(search_paths, components_and_the_name_field) {
    char path[64] = "C:\\AB\\CD\\*.*";
    const char* first = next_path_component(path);
    EXPECT_STREQ(first, "AB");
    // From the '\' after a component the next one is found (in a fresh copy
    // of the path, since the cut stands where that '\' was).
    char copy[64] = "C:\\AB\\CD\\*.*";
    const char* second = next_path_component(copy + (first - path) + std::strlen(first));
    EXPECT_STREQ(second, "CD");
    char again[64] = "C:\\AB\\CD\\*.*";
    EXPECT_STREQ(next_path_component(again + (second - copy) + std::strlen(second)), "*.*");
    char end[64] = "C:\\AB";
    EXPECT_STREQ(next_path_component(end + 5), "");

    char field[13];
    path_name_field("C:\\DOCS\\README.TXT", field);
    EXPECT_STREQ(field, "README  TXT");
    path_name_field("C:\\DOCS", field);
    EXPECT_STREQ(field, "DOCS");
}

}  // namespace
