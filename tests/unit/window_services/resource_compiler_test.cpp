// The resource compiler on small sources: faults reported with their line,
// and what a good source turns into once the loader has laid it out.
#include <gtest/gtest.h>

#include <string>

#include "host/machine/machine.h"
#include "host/window_services/object_layout.h"
#include "host/window_services/resource_store.h"
#include "tools/resource_compiler/compiler.h"

namespace {

namespace ob = host::objects;

struct bad_source {
    const char* what;
    const char* source;
    int line;
    const char* message;  // a part of the expected message
};

// Each source has exactly one fault, on the line given.
const bad_source bad_sources[] = {
    {"unknown statement", "trees 0 x\ntree 0 t\n0 root 0 0 10 10\n", 1, "unknown statement"},
    {"object out of order", "tree 0 t\n0 root 0 0 10 10\n  2 box 0 0 1 1\n", 3, "object 1 expected"},
    {"second root", "tree 0 t\n0 root 0 0 10 10\n1 box 0 0 1 1\n", 3, "indented under a parent"},
    {"unknown type", "tree 0 t\n0 root 0 0 10 10\n  1 slider 0 0 1 1\n", 3, "unknown object type"},
    {"third of a cell", "tree 0 t\n0 root 0 0 10 10\n  1 box 0 0.3 1 1\n", 3, "bad coordinate"},
    {"pixels without p", "tree 0 t\n0 root 0 0 10 10\n  1 box 0 1+4 1 1\n", 3, "bad coordinate"},
    {"button without text", "tree 0 t\n0 root 0 0 10 10\n  1 button 0 0 4 1 exit\n", 3, "needs a quoted text"},
    {"edit without template", "tree 0 t\n0 root 0 0 10 10\n  1 edit 0 0 4 1\n", 3, "needs a template"},
    {"validation too short", "tree 0 t\n0 root 0 0 20 10\n  1 edit 0 0 10 1 template=\"__.__\" valid=\"FFF\"\n", 3,
     "valid has 3"},
    {"unknown validation class", "tree 0 t\n0 root 0 0 20 10\n  1 edit 0 0 10 1 template=\"__\" valid=\"Z\"\n", 3,
     "validation class"},
    {"text longer than its template", "tree 0 t\n0 root 0 0 20 10\n  1 text 0 0 10 1 template=\"Size: __\" \"123\"\n",
     3, "longer than the template"},
    {"look on a button", "tree 0 t\n0 root 0 0 10 10\n  1 button 0 0 4 1 fill=2 \"OK\"\n", 3, "belong to box"},
    {"unknown flag", "tree 0 t\n0 root 0 0 10 10\n  1 box 0 0 4 1 sticky\n", 3, "unknown attribute"},
    {"number out of range", "tree 0 t\n0 root 0 0 10 10 pattern=9\n", 2, "pattern= takes"},
    {"outside its parent", "tree 0 t\n0 root 0 0 10 10\n  1 box 8 0 4 1\n", 3, "outside its parent 0"},
    {"outside only on tall cells", "tree 0 t\n0 root 0 0 10 1+12p\n  1 box 0 0 4 2\n", 3, "on 16-pixel cells"},
    {"dialog too large", "tree 0 t\n0 root 0 0 79 10\n", 2, "larger than 78 x 23"},
    {"tree missing", "tree 1 t\n0 root 0 0 10 10\n", 1, "tree 0 is missing"},
    {"string missing", "tree 0 t\n0 root 0 0 10 10\nstring 0 \"a\"\nstring 2 \"c\"\n", 4, "string 1 is missing"},
    {"string twice", "tree 0 t\n0 root 0 0 10 10\nstring 0 \"a\"\nstring 0 \"b\"\n", 4, "defined twice"},
    {"open quote", "tree 0 t\n0 root 0 0 10 10\nstring 0 \"abc\n", 3, "closing quote"},
    {"bad escape", "tree 0 t\n0 root 0 0 10 10\nstring 0 \"a\\qb\"\n", 3, "unknown escape"},
    {"tab indent", "tree 0 t\n0 root 0 0 10 10\n\t1 box 0 0 1 1\n", 3, "not tabs"},
    {"four buttons", "tree 0 t\n0 root 0 0 10 10\nalert 0 \"[1][Line][A|B|C|D]\"\n", 3, "at most three buttons"},
    {"alert icon", "tree 0 t\n0 root 0 0 10 10\nalert 0 \"[7][Line][OK]\"\n", 3, "one digit from 0 to 3"},
    {"alert line too long",
     "tree 0 t\n0 root 0 0 10 10\nalert 0 \"[1][12345678901234567890123456789012345678901][OK]\"\n", 3, "at most 40"},
    {"ragged image", "tree 0 t\n0 root 0 0 10 10\nimage 0 p\n  \"#.#\"\n  \"##\"\n", 5, "same width"},
    {"image of other marks", "tree 0 t\n0 root 0 0 10 10\nimage 0 p\n  \"#x#\"\n", 4, "only '#' and '.'"},
    {"undefined image", "tree 0 t\n0 root 0 0 10 10\n  1 image 0 0 4 4 image=0\n", 3, "not defined"},
    {"object line outside a tree", "string 0 \"a\"\n  1 box 0 0 1 1\ntree 0 t\n0 root 0 0 1 1\n", 2, "outside a tree"},
};

// Exactly one error is allowed, so a row must be faultless apart from its own fault, and that
// fault must not set off follow-up errors. The unknown statement row, for instance, goes on with a
// complete tree 0, so that no missing tree is reported as well.
TEST(resource_compiler, reports_each_fault_with_its_line_and_gives_no_output) {
    for (const bad_source& c : bad_sources) {
        SCOPED_TRACE(c.what);
        const rsc::compile_result r = rsc::compile(c.source, "test.rsrc");
        ASSERT_FALSE(r.ok());
        EXPECT_TRUE(r.bytes.empty());
        ASSERT_EQ(r.errors.size(), 1u) << r.errors[0].text() << (r.errors.size() > 1 ? " / " + r.errors[1].text() : "");
        EXPECT_EQ(r.errors[0].line, c.line) << r.errors[0].text();
        EXPECT_NE(r.errors[0].message.find(c.message), std::string::npos) << r.errors[0].text();
        EXPECT_EQ(r.errors[0].text().rfind("test.rsrc:" + std::to_string(c.line) + ": ", 0), 0u);
    }
}

TEST(resource_compiler, keeps_reporting_after_the_first_fault) {
    const rsc::compile_result r =
        rsc::compile("tree 0 t\n0 root 0 0 10 10\n  1 box 0 0.3 1 1\n  1 button 0 0 4 1\nstring 0 \"[\"\nbogus\n", "x");
    ASSERT_GE(r.errors.size(), 3u);
    EXPECT_EQ(r.errors[0].line, 3);
    EXPECT_EQ(r.errors[1].line, 4);
    EXPECT_EQ(r.errors.back().line, 6);
}

// A small dialog, compiled, loaded on both cell sizes and read back.
const char* small_dialog = R"(# a comment line
tree 0 small
0 root 0 0 20 6 frame=2 outlined   # trailing comment
  1 text 1 0.5 18 1 centre "Title"
  2 box 1 2 10 2
    3 button 0 0 4 1+4p radio selectable "A"
    4 button 5 0 4 1+4p radio selectable selected "B"
  5 edit 1 4 18 1 template="Name: ___.__" valid="F" "AB"
  6 image 12 2 4 2-2p image=0 touch_exit
image 0 p
  "#...............#"
  ".##.............."
string 0 "first"
alert 1 "[2][Go on?][Yes|No]"
)";

// Compiles once and loads the same bytes for two cell heights: the compiled form is independent of
// the cell size, and the pixels come from the loader. Links, flags and texts have to be the same
// on both.
TEST(resource_compiler, small_dialog_loads_with_links_pixels_texts_and_bitmap) {
    const rsc::compile_result r = rsc::compile(small_dialog, "small.rsrc");
    ASSERT_TRUE(r.ok()) << r.errors[0].text();

    struct cell_case {
        int w, h;
        // Just x, y, w and h, the last four values of each initialiser, are compared; the seven
        // zeros before them are filler. The button's height 1+4p gives 8 + 4 = 12 pixels on the
        // low cell and 16 + 4 = 20 on the tall one; the image's 2-2p gives 14 and 30.
        ob::tree_object text, button4, image;
    };
    // Pixels: eighths of a cell rounded, plus the pixel offsets.
    const cell_case cells[] = {
        {8,
         8,
         {0, 0, 0, 0, 0, 0, 0, 8, 4, 144, 8},
         {0, 0, 0, 0, 0, 0, 0, 40, 0, 32, 12},
         {0, 0, 0, 0, 0, 0, 0, 96, 16, 32, 14}},
        {8,
         16,
         {0, 0, 0, 0, 0, 0, 0, 8, 8, 144, 16},
         {0, 0, 0, 0, 0, 0, 0, 40, 0, 32, 20},
         {0, 0, 0, 0, 0, 0, 0, 96, 32, 32, 30}},
    };
    for (const cell_case& c : cells) {
        SCOPED_TRACE(c.h);
        host::machine m;
        host::resource_store store;
        ASSERT_EQ(store.load(m, r.bytes, {c.w, c.h}), std::nullopt);
        const host::far_address tree = store.item(host::resource_tree, 0);
        ASSERT_NE(tree, 0u);
        EXPECT_EQ(store.objects_in_tree(0), 7);

        const auto root = ob::read_object(m.memory, tree, 0);
        EXPECT_EQ(root.type, ob::type_root);
        EXPECT_EQ(root.next, -1);
        EXPECT_EQ(root.first_child, 1);
        EXPECT_EQ(root.last_child, 6);
        EXPECT_EQ(root.state, ob::state_outlined);
        EXPECT_EQ(ob::box::frame_thickness(root.spec), 2);
        // The low 16 bits of spec hold the look without the frame. The root's source line sets no
        // fill or pattern, so they must be the plain white default, and frame=2 shows in the
        // thickness alone.
        EXPECT_EQ(root.spec & 0xFFFF, ob::box::plain_white);

        // Siblings in order; the last of each parent links back to it.
        const int next[7] = {-1, 2, 5, 4, 2, 6, 0};
        // Object 2 links to 5, past its own children 3 and 4, and 4 goes back to 2. The root has
        // neither sibling nor parent, hence -1.
        for (int i = 0; i < 7; ++i) EXPECT_EQ(ob::read_object(m.memory, tree, i).next, next[i]) << i;
        EXPECT_EQ(ob::read_object(m.memory, tree, 2).first_child, 3);
        EXPECT_EQ(ob::read_object(m.memory, tree, 2).last_child, 4);
        // The source line asks for touch_exit alone; flag_last is added because 6 is the highest
        // object of the tree. Being a last child is not enough: 4 ends the chain under 2 and is
        // expected without the flag.
        EXPECT_EQ(ob::read_object(m.memory, tree, 6).flags, ob::flag_touch_exit | ob::flag_last);

        for (auto [n, want] : {std::pair{1, c.text}, std::pair{4, c.button4}, std::pair{6, c.image}}) {
            const auto o = ob::read_object(m.memory, tree, n);
            EXPECT_EQ(o.x, want.x) << n;
            EXPECT_EQ(o.y, want.y) << n;
            EXPECT_EQ(o.w, want.w) << n;
            EXPECT_EQ(o.h, want.h) << n;
        }

        const auto b4 = ob::read_object(m.memory, tree, 4);
        EXPECT_EQ(b4.flags, ob::flag_radio | ob::flag_selectable);
        EXPECT_EQ(b4.state, ob::state_selected);
        EXPECT_EQ(m.memory.read_string(b4.spec), "B");

        ob::text_descriptor field{};
        const auto edit = ob::read_object(m.memory, tree, 5);
        EXPECT_EQ(edit.flags & ob::flag_editable, ob::flag_editable);
        ASSERT_TRUE(ob::read_record(m.memory, edit.spec, field));
        EXPECT_EQ(m.memory.read_string(field.text), "AB");
        EXPECT_EQ(m.memory.read_string(field.template_text), "Name: ___.__");
        // Twelve characters and the closing zero: 6 for "Name: ", 3 places, the dot and 2 places.
        EXPECT_EQ(field.template_length, 13);
        // The single validation letter is repeated for each '_' of the template, 3 + 2 = 5 times;
        // the dot gets none.
        EXPECT_EQ(m.memory.read_string(field.validation), "FFFFF");
        EXPECT_GE(field.text_length, 64);

        ob::text_descriptor title{};
        ASSERT_TRUE(ob::read_record(m.memory, ob::read_object(m.memory, tree, 1).spec, title));
        EXPECT_EQ(title.justify, 2);
        EXPECT_EQ(title.template_text, 0u);

        // The bitmap: 17 pixels wide gives two words a row, bit 15 leftmost,
        // low byte first; the picture sits centred in its object.
        const host::far_address image = store.item(host::resource_image, 0);
        // The object points at the very descriptor the store hands out for image 0, not at a copy
        // of its own.
        ASSERT_EQ(image, ob::read_object(m.memory, tree, 6).spec);
        ob::image_descriptor pic{};
        ASSERT_TRUE(ob::read_record(m.memory, image, pic));
        EXPECT_EQ(pic.bytes_per_line, 4);
        EXPECT_EQ(pic.height, 2);
        EXPECT_EQ(pic.x, 0);
        // The object is 14 or 30 pixels high, so the two rows start at 6 or 14. x is 0 because the
        // padded row of 32 pixels fills the object's width of 32.
        EXPECT_EQ(pic.y, (c.image.h - 2) / 2);
        // Row one has pixels 0 and 16 set, the top bit of each word: 0x8000 twice, stored as 00 80
        // 00 80. Row two has pixels 1 and 2, 0x4000 + 0x2000 = 0x6000, stored as 00 60, and an
        // empty second word.
        const std::uint8_t want_bits[8] = {0x00, 0x80, 0x00, 0x80, 0x00, 0x60, 0x00, 0x00};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(m.memory.read8(pic.data + i), want_bits[i]) << i;

        EXPECT_EQ(m.memory.read_string(store.item(host::resource_string, 0)), "first");
        // Alerts share the numbers of the strings: alert 1 is fetched as string 1, its brackets
        // still in the text.
        EXPECT_EQ(m.memory.read_string(store.item(host::resource_string, 1)), "[2][Go on?][Yes|No]");
        // Address 0 stands for no such item. A number one past the end, a negative number and the
        // kind number 3 give it alike, so callers can test the result instead of the range.
        EXPECT_EQ(store.item(host::resource_string, 2), 0u);
        EXPECT_EQ(store.item(host::resource_tree, 1), 0u);
        EXPECT_EQ(store.item(host::resource_image, -1), 0u);
        EXPECT_EQ(store.item(3, 0), 0u);
    }
}

}  // namespace
