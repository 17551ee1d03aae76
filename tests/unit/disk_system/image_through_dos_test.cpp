// An image mapped as a drive of the disk system: the kind picked from the
// path, its label, its space, and files made through the DOS functions.
#include <gtest/gtest.h>

#include "tests/support/fat_images.h"
#include "tests/unit/disk_system/dos_fixture.h"

namespace host::testing {
namespace {

// The image lies in a folder of its own, outside drive C:. That folder comes first, as the image's
// path is built from it.
struct image_through_dos : dos_fixture {
    temp_folder images;
    fat_image image{images.path() / "GAME.IMA", {"fat12_720k", 720, 0}, "GAMES"};
};

TEST_F(image_through_dos, a_file_path_maps_its_image_as_a_diskette) {
    ASSERT_TRUE(image.made());
    // The label given with the mapping does not count: the image's own, GAMES, is the one shown.
    ASSERT_TRUE(dos->map_drive({'A', image.path(), false, "ignored"}));
    EXPECT_TRUE(dos->disk_image('A'));
    EXPECT_FALSE(dos->disk_image('C'));
    EXPECT_TRUE(dos->diskette('A'));
    EXPECT_EQ(dos->label('A'), "GAMES");
    EXPECT_EQ(list("A:\\*.*", dos_attribute::volume), std::vector<std::string>{"GAMES"});
    registers space;
    // Drives are numbered from 1 here, so this is A:.
    space.dx = 1;
    space = call(0x3600, space);
    EXPECT_EQ(space.ax, 2);
    // The standard 720K layout: 1440 sectors less 1 boot sector, 6 for two FATs and 7 for the root
    // leave 1426, or 713 clusters of two sectors. The disk is empty, so free and total agree.
    EXPECT_EQ(space.bx, 713);
    EXPECT_EQ(space.dx, 713);

    std::uint16_t h = create("A:\\SAVE.DAT");
    EXPECT_EQ(write(h, "level 3").ax, 7);
    EXPECT_EQ(close(h), 0);
    EXPECT_EQ(error_of(call_path(0x3900, "A:\\MAPS")), 0);
    EXPECT_EQ(list("A:\\*.*", 0x10), (std::vector<std::string>{"SAVE.DAT", "MAPS"}));
    // Given in lower case, the label is stored in capitals.
    EXPECT_EQ(dos->set_label('A', "saved"), 0);
    dos->unmap_drive('A');
    EXPECT_EQ(verdict(image.check()), "clean");
    EXPECT_EQ(image.type("/SAVE.DAT"), "level 3");
    EXPECT_NE(image.mtools("mdir", "::/").output.find("is SAVED"), std::string::npos);
}

TEST_F(image_through_dos, a_file_that_is_no_image_is_refused_saying_why) {
    write_host_file(images.path() / "NOTES.TXT", std::string(2000, 'x'));
    EXPECT_FALSE(dos->map_drive({'B', images.path() / "NOTES.TXT", false, ""}));
    EXPECT_FALSE(dos->mapped('B'));
    ASSERT_EQ(dos->mapping_notes('B').size(), 1u);
    EXPECT_NE(dos->mapping_notes('B')[0].find("cannot be read"), std::string::npos) << dos->mapping_notes('B')[0];
    EXPECT_FALSE(dos->map_drive({'B', images.path() / "NONE.IMA", false, ""}));
    // Still one note: the second failure replaces the note of the first instead of adding to it.
    ASSERT_EQ(dos->mapping_notes('B').size(), 1u);
    EXPECT_NE(dos->mapping_notes('B')[0].find("No such file"), std::string::npos) << dos->mapping_notes('B')[0];
}

}  // namespace
}  // namespace host::testing
