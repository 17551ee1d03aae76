// The screen fonts kept between starts: read back only for the console
// fonts they were built from, and only whole.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "host/graphics_services/kept_fonts.h"

namespace host {
namespace {

namespace fs = std::filesystem;

struct kept_fonts_fixture : ::testing::Test {
    // Process number and test name keep runs side by side out of each other's folder. It must stay
    // declared before file, whose initialiser uses it.
    fs::path root = fs::temp_directory_path() / ("korvane-kept-fonts-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The constructor makes root but not cache, so keeping the fonts has to create that folder
    // itself.
    fs::path file = root / "cache" / "screen-fonts";
    kept_fonts_fixture() { fs::create_directories(root); }
    ~kept_fonts_fixture() override { fs::remove_all(root); }

    // Fonts whose every row differs from its neighbours.
    static screen_fonts varied() {
        screen_fonts f;
        f.small.height = 8;
        f.normal.rows.resize(256 * 16);
        f.small.rows.resize(256 * 8);
        // The byte wraps at 256, but as 7 and 13 are odd no value recurs within 256 rows, so a
        // shifted or swapped row shows.
        for (std::size_t i = 0; i < f.normal.rows.size(); ++i) f.normal.rows[i] = std::uint8_t(i * 7 + 1);
        for (std::size_t i = 0; i < f.small.rows.size(); ++i) f.small.rows[i] = std::uint8_t(i * 13 + 5);
        return f;
    }
    std::string bytes() const {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Truncating matters for the shorter cases: no tail of the old contents may remain.
    void rewrite(const std::string& b) const { std::ofstream(file, std::ios::binary | std::ios::trunc) << b; }
};

TEST_F(kept_fonts_fixture, fonts_kept_come_back_only_for_the_same_console_fonts_and_only_whole) {
    const screen_fonts fonts = varied();
    ASSERT_TRUE(keep_fonts(file, "fonts A", fonts));
    auto back = read_kept_fonts(file, "fonts A");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->normal.rows, fonts.normal.rows);
    EXPECT_EQ(back->small.rows, fonts.small.rows);
    EXPECT_EQ(back->normal.height, 16);
    EXPECT_EQ(back->small.height, 8);
    EXPECT_FALSE(read_kept_fonts(file, "fonts B"));
    // The identity must match whole; one that merely begins with the kept text is refused too.
    EXPECT_FALSE(read_kept_fonts(file, "fonts A, longer"));

    const std::string whole = bytes();
    struct row {
        const char* what;
        std::function<std::string(std::string)> damage;
    } rows[] = {
        {"cut short", [](std::string b) { return b.substr(0, b.size() - 1); }},
        {"longer", [](std::string b) { return b + "x"; }},
        {"a glyph row changed",
         [](std::string b) {
             // Flips one bit and keeps the length, so a check of the size alone would not notice.
             b[b.size() / 2] ^= 0x10;
             return b;
         }},
        {"another kind of file",
         [](std::string b) {
             b[0] = 'X';
             return b;
         }},
        {"empty", [](std::string) { return std::string(); }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Each case damages the intact bytes rather than the result of the case before, so every
        // refusal has a single cause.
        rewrite(r.damage(whole));
        EXPECT_FALSE(read_kept_fonts(file, "fonts A"));
    }
    fs::remove(file);
    EXPECT_FALSE(read_kept_fonts(file, "fonts A"));
}

// A plain file stands where the cache folder belongs, so the folder cannot be made. Keeping must
// then report false and leave that file alone, still at the 33 bytes of its text.
TEST_F(kept_fonts_fixture, fonts_that_cannot_be_kept_leave_nothing_behind) {
    std::ofstream(root / "cache") << "a file where the folder should be";
    EXPECT_FALSE(keep_fonts(file, "fonts A", varied()));
    EXPECT_EQ(fs::file_size(root / "cache"), 33u);
}

TEST_F(kept_fonts_fixture, the_identity_changes_with_a_console_font_and_needs_all_of_them) {
    const fs::path a = root / "a.psf.gz", b = root / "b.psf.gz";
    std::ofstream(a) << "first";
    std::ofstream(b) << "second";
    auto before = identity_of({a, b});
    ASSERT_TRUE(before);
    EXPECT_EQ(identity_of({a, b}), before);
    // A font replaced as a package upgrade does: a new file renamed into place.
    std::ofstream(root / "new") << "first";
    // The new file has the same five bytes as the old, so neither contents nor size can tell them
    // apart; the identity has to take in something of the file itself.
    fs::rename(root / "new", a);
    auto after = identity_of({a, b});
    ASSERT_TRUE(after);
    EXPECT_NE(*after, *before);
    // One missing font gives no identity at all, rather than one made from the fonts that are
    // there.
    EXPECT_FALSE(identity_of({a, root / "missing.psf.gz"}));
}

}  // namespace
}  // namespace host
