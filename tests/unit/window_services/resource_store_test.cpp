// The resource loader on damaged files: every fault found before anything
// is placed, the store left as it was, one line saying why; and a missing or
// damaged KORVANE.RSC ending the host with that line and a non-zero code.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "host/disk_system/disk_system.h"
#include "host/graphics_services/workstation.h"
#include "host/machine/machine.h"
#include "host/window_services/object_layout.h"
#include "host/window_services/objects.h"
#include "host/window_services/objects_pen.h"
#include "host/window_services/resource_files.h"
#include "host/window_services/resource_format.h"
#include "host/window_services/resource_store.h"
#include "tools/resource_compiler/compiler.h"

namespace {

namespace rf = host::resource_format;

// Two trees, a text, an image and two strings: every section present.
const char* source = R"(tree 0 t
0 root 0 0 20 6
  1 text 1 1 10 1 "Hello"
  2 box 1 2 10 2
    3 button 0 0 4 1 exit "OK"
  4 image 12 2 4 2 image=0
tree 1 u
0 root 0 0 4 4
image 0 p
  "#..#"
string 0 "first"
string 1 "second"
)";

std::vector<std::uint8_t> good_file() {
    const rsc::compile_result r = rsc::compile(source, "t.rsrc");
    EXPECT_TRUE(r.ok());
    return r.bytes;
}

// Places of the sections, worked out from the header as the loader does.
struct sections {
    // Byte offsets from the start of the file, not sizes.
    std::size_t trees, objects, texts, images, strings, data;
};
// The sections lie one after another without gaps, so each starts where the records before it end.
// The vector must hold at least a whole header, and the counts read here must still be the good
// ones: the damages ask for a place first and write afterwards.
sections sections_of(const std::vector<std::uint8_t>& b) {
    rf::header h;
    std::memcpy(&h, b.data(), sizeof h);
    sections s{};
    s.trees = sizeof h;
    s.objects = s.trees + h.tree_count * sizeof(rf::tree_entry);
    s.texts = s.objects + h.object_count * sizeof(rf::object_record);
    s.images = s.texts + h.text_count * sizeof(rf::text_record);
    s.strings = s.images + h.image_count * sizeof(rf::image_record);
    s.data = s.strings + h.string_count * 4;
    return s;
}

// Copies through memcpy because the place need not be aligned for the type. The bytes go in as the
// test's own machine orders them, and the place is not checked.
void put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) { std::memcpy(&b[at], &v, 2); }
void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) { std::memcpy(&b[at], &v, 4); }

struct damage {
    const char* what;
    void (*apply)(std::vector<std::uint8_t>&);
    const char* reason;  // a part of the expected reason
};

// Counts through the whole object section. The objects of tree 0 come first, so 0 to 4 are the
// numbers written in the source text.
std::size_t object_at(const std::vector<std::uint8_t>& b, int n) {
    return sections_of(b).objects + std::size_t(n) * sizeof(rf::object_record);
}

// Offsets inside a record are written out as numbers: in an object the link to the next one is at
// 0, the last child at 4, the type at 6 and the index or caption at 12. The last string is
// "second", six letters and a zero byte, so overwriting the final 7 bytes takes away its
// terminator. A word of 30000 multiplied by a character cell of 8 pixels is 240000, which 16 bits
// cannot hold.
const damage damages[] = {
    {"empty", [](auto& b) { b.clear(); }, "shorter than its header"},
    {"bad magic", [](auto& b) { b[0] = 'X'; }, "bad magic"},
    {"other version", [](auto& b) { put16(b, 4, 2); }, "version 2"},
    {"cut short", [](auto& b) { b.resize(b.size() - 1); }, "truncated"},
    {"one byte too many", [](auto& b) { b.push_back(0); }, "longer than its header"},
    {"sizes that do not add up", [](auto& b) { put32(b, 20, 0); }, "do not add up"},
    {"huge tree count", [](auto& b) { put16(b, 6, 60000); }, "too many trees"},
    {"huge data size", [](auto& b) { put32(b, 16, 0x7FFFFFFF); }, "data pool too large"},
    {"link out of range", [](auto& b) { put16(b, object_at(b, 1), 40); }, "link out of range"},
    {"child linked twice", [](auto& b) { put16(b, object_at(b, 1), 1); }, "linked twice"},
    {"first and last child disagree", [](auto& b) { put16(b, object_at(b, 2) + 4, 0xFFFF); }, "disagree"},
    {"root with a sibling", [](auto& b) { put16(b, object_at(b, 0), 2); }, "root has a sibling"},
    {"unknown object type", [](auto& b) { put16(b, object_at(b, 2) + 6, 999); }, "cannot come from"},
    {"text index out of range", [](auto& b) { put32(b, object_at(b, 1) + 12, 7); }, "text index"},
    {"caption outside the pool", [](auto& b) { put32(b, object_at(b, 3) + 12, 0xFFFFF); }, "outside the data pool"},
    {"image index out of range", [](auto& b) { put32(b, object_at(b, 4) + 12, 3); }, "image index"},
    {"text buffer outside the pool", [](auto& b) { put32(b, sections_of(b).texts, 0xFFFF0); }, "text 0"},
    {"unterminated text buffer",
     [](auto& b) {
         const sections s = sections_of(b);
         // The record starts with the offset of its buffer in the data pool and holds the buffer's
         // length at byte 12. Filling the whole length with letters leaves no zero byte inside it,
         // while offset and length stay valid, so the check on the terminator is the one that must
         // speak.
         std::uint32_t at;
         std::memcpy(&at, &b[s.texts], 4);
         std::int16_t length;
         std::memcpy(&length, &b[s.texts + 12], 2);
         std::memset(&b[s.data + at], 'x', std::size_t(length));
     },
     "unterminated"},
    {"bitmap outside the pool", [](auto& b) { put16(b, sections_of(b).images + 6, 30000); }, "bitmap outside"},
    {"odd bytes per line", [](auto& b) { put16(b, sections_of(b).images + 4, 3); }, "bitmap outside"},
    {"string outside the pool", [](auto& b) { put32(b, sections_of(b).strings + 4, 0xFFFFFF); }, "string 1"},
    {"unterminated last string", [](auto& b) { std::memset(&b[b.size() - 7], 'x', 7); }, "string 1"},
    {"tree objects out of order", [](auto& b) { put16(b, sections_of(b).trees + 4, 1); }, "objects out of range"},
    {"tree without objects", [](auto& b) { put16(b, sections_of(b).trees + 6, 0); }, "bad object count"},
    {"coordinates beyond 16 bits", [](auto& b) { put16(b, object_at(b, 3) + 20, 30000); }, "does not fit"},
};

TEST(resource_store, each_damage_gives_its_reason_and_keeps_what_was_loaded) {
    host::machine m;
    host::resource_store store;
    const std::vector<std::uint8_t> good = good_file();
    ASSERT_EQ(store.load(m, good, {8, 16}), std::nullopt);
    const host::far_address tree = store.item(host::resource_tree, 0);
    const host::far_address first = store.item(host::resource_string, 0);
    for (const damage& d : damages) {
        SCOPED_TRACE(d.what);
        // A fresh copy each time keeps the damages from adding up and hiding one another.
        std::vector<std::uint8_t> bad = good;
        d.apply(bad);
        const std::optional<std::string> why = store.load(m, bad, {8, 16});
        ASSERT_TRUE(why.has_value());
        EXPECT_NE(why->find(d.reason), std::string::npos) << *why;
        EXPECT_EQ(why->find('\n'), std::string::npos) << *why;
        // The file loaded before stays in force, untouched.
        EXPECT_TRUE(store.loaded());
        EXPECT_EQ(store.item(host::resource_tree, 0), tree);
        EXPECT_EQ(m.memory.read_string(first), "first");
        EXPECT_EQ(store.tree_count(), 2);
    }
}

TEST(resource_store, every_cut_and_random_garbling_is_refused_or_loaded_never_read_past_the_end) {
    const std::vector<std::uint8_t> good = good_file();
    host::machine m;
    // Starts at the empty file and stops one byte short of the whole, so cuts fall inside the
    // header, inside the tables and inside the data pool.
    for (std::size_t n = 0; n < good.size(); ++n) {
        // A new store for each cut: with nothing loaded before, loaded() can be true only through
        // this load.
        host::resource_store store;
        const std::vector<std::uint8_t> cut(good.begin(), good.begin() + std::ptrdiff_t(n));
        EXPECT_TRUE(store.load(m, cut, {8, 8}).has_value()) << n;
        EXPECT_FALSE(store.loaded());
    }
    // Garbled bytes: a file may still pass (a changed letter of a text), but
    // whatever passes has every item inside the services' memory and draws
    // without harm.
    host::workstation screen{m.memory, {640, 200, 2}};
    const host::object_painter painter{m.memory, screen, m.interrupts, m.services_allocate(32)};
    std::mt19937 random(7);
    int refused = 0;
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::uint8_t> bad = good;
        // Rounds take turns at one to four changed bytes: round 0 changes one, round 3 four. The
        // same place can come up twice, and a new byte can equal the old one.
        for (int k = 0; k < 1 + round % 4; ++k) bad[random() % bad.size()] = std::uint8_t(random());
        host::resource_store store;
        if (store.load(m, bad, {8, 16})) {
            ++refused;
            continue;
        }
        for (int t = 0; t < store.tree_count(); ++t) {
            EXPECT_LT(host::linear_of(store.item(host::resource_tree, t)), host::real_memory_size);
            host::objects::draw_objects(painter, store.item(host::resource_tree, t), 0, 8, {0, 0, 640, 200});
        }
    }
    // Together the two bounds show that both ways were taken; with either count at its extreme,
    // one half of the loop would have checked nothing.
    EXPECT_GT(refused, 0);
    EXPECT_LT(refused, 2000);  // some garbled files pass and were drawn
}

// KORVANE.RSC through interrupt 21h: found on the PATH, refused when damaged.
class resource_search : public ::testing::Test {
protected:
    std::filesystem::path root;
    host::machine m;
    host::machine_scope scope{m};
    std::unique_ptr<host::disk_system> dos;

    void SetUp() override {
        root = std::filesystem::temp_directory_path() / ("korvane-rsc-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "KORVANE");
        // Drive C is the temporary folder itself, so C:\KORVANE in the machine is root/KORVANE on
        // disk.
        dos = std::make_unique<host::disk_system>(m, std::vector<host::drive_setting>{{'C', root, false, ""}});
        dos->set_console_echo(false);
        dos->install();
        // The first folder does not exist: the search has to go on past it.
        m.environment = {{"PATH", "C:\\NOWHERE;C:\\KORVANE"}};
    }
    void TearDown() override {
        dos.reset();
        std::filesystem::remove_all(root);
    }
    void write(const std::vector<std::uint8_t>& bytes) {
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before the next load. Opening it cuts an earlier file of that name to nothing
        // first.
        std::ofstream(root / "KORVANE" / "KORVANE.RSC", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::optional<std::string> load(host::resource_store& store) {
        std::optional<std::string> why;
        // The loader runs as a program of the machine because it reaches the file through
        // interrupt 21h. Had the program not started, the result would be empty and look like a
        // successful load, which the expectation on started reports.
        auto run = m.run_program(
            [&](std::uint16_t) {
                why = store.load_from_search_path(m, "KORVANE.RSC", {8, 16});
                m.end_program(0);
            },
            "");
        EXPECT_TRUE(run.started);
        return why;
    }
};

TEST_F(resource_search, finds_the_file_on_the_path_and_names_the_place_of_a_damaged_one) {
    host::resource_store store;
    const auto built = host::built_resource_file();
    std::vector<std::uint8_t> bytes(built.begin(), built.end());

    std::optional<std::string> why = load(store);
    ASSERT_TRUE(why);
    EXPECT_EQ(*why, "KORVANE.RSC: not found in the current folder or on the PATH");

    write(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 100));
    why = load(store);
    ASSERT_TRUE(why);
    EXPECT_EQ(why->rfind("C:\\KORVANE\\KORVANE.RSC: truncated", 0), 0u) << *why;
    EXPECT_FALSE(store.loaded());

    // A huge file by that name is named as such, not passed over.
    write(std::vector<std::uint8_t>(300 * 1024, 0));
    // The file has 307200 zero bytes against a limit of 262144. Its content would fail on the
    // magic as well, yet the size is what gets reported.
    why = load(store);
    ASSERT_TRUE(why);
    EXPECT_EQ(*why, "C:\\KORVANE\\KORVANE.RSC: larger than 256 KiB");

    write(bytes);
    EXPECT_EQ(load(store), std::nullopt);
    EXPECT_EQ(store.tree_count(), 15);
}

TEST(resource_failure, ends_the_host_with_one_line_and_a_non_zero_code) {
    // The call ends the process, so it runs in a child whose exit code and error output are
    // compared. Dots in the pattern stand for backslashes and parentheses, which have meanings of
    // their own in a regular expression; the anchors tie the pattern to both ends of the output.
    EXPECT_EXIT(host::resource_failure_exit("C:\\KORVANE\\KORVANE.RSC: truncated (100 of 9000 bytes)"),
                ::testing::ExitedWithCode(3),
                "^korvane: resource file C:.KORVANE.KORVANE.RSC: truncated .100 of 9000 bytes.\n$");
}

}  // namespace
