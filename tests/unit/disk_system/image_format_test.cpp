// Formatting diskette images: a fresh FAT12 file system of every standard
// size that fsck.fat finds clean and mdir lists empty, with its label; a
// mapped image formatted through the disk system, and one that a handle
// still holds.
#include <gtest/gtest.h>

#include "host/disk_system/fat/fat_format.h"
#include "host/disk_system/fat/image_drive.h"
#include "tests/support/fat_images.h"
#include "tests/unit/disk_system/dos_fixture.h"

namespace host::testing {
namespace {

TEST(image_format, every_diskette_size_is_clean_and_empty) {
    temp_folder folder;
    for (std::uint32_t kilobytes : {160u, 180u, 320u, 360u, 720u, 1200u, 1440u, 2880u}) {
        SCOPED_TRACE(kilobytes);
        fs::path path = folder.path() / ("D" + std::to_string(kilobytes) + ".IMA");
        // Returns an empty string on success and otherwise the reason, so the comparison prints
        // it.
        ASSERT_EQ(format_diskette_image(path, kilobytes * 1024, "BLANK"), "");
        EXPECT_EQ(fs::file_size(path), kilobytes * 1024);
        // Wraps the file just formatted so that mtools can look at it; the label BLANK found below
        // shows that it was not formatted again.
        fat_image image(path, {"", kilobytes, 0}, "");
        tool_run check = run_tool("fsck.fat -n " + shell_quoted(path.string()));
        EXPECT_EQ(verdict(check), "clean");
        std::string listing = image.mtools("mdir", "::/").output;
        EXPECT_NE(listing.find("is BLANK"), std::string::npos) << listing;
        EXPECT_NE(listing.find("No files"), std::string::npos) << listing;
        auto o = image_drive::open(path, 0);
        ASSERT_TRUE(o.drive) << o.why;
        EXPECT_TRUE(o.drive->diskette());
        EXPECT_EQ(o.drive->own_label(), "BLANK");
    }
    // 1000000 bytes is none of the sizes above (976.6 K), so a reason comes back.
    EXPECT_NE(format_diskette_image(folder.path() / "ODD.IMA", 1000000, ""), "");
}

TEST(image_format, only_diskette_image_names_are_made) {
    for (const char* name : {"GAME.IMA", "game.img", "Disk1.vfd"}) EXPECT_TRUE(diskette_image_name(name)) << name;
    // The name must end in the extension, dot included: "IMA" has no dot, and in ".IMA.TXT"
    // another extension follows. Case does not matter, as the accepted names show.
    for (const char* name : {"GAME", "GAME.ZIP", "IMA", ".IMA.TXT"}) EXPECT_FALSE(diskette_image_name(name)) << name;
}

struct image_format_through_dos : dos_fixture {};

TEST_F(image_format_through_dos, a_mapped_image_is_formatted_and_mapped_again) {
    // Beside the folder mapped as C: and not in it. No temp_folder clears it away, hence the
    // removal at the end; the root's own name in it keeps it apart from other runs.
    fs::path path = root.path() / ".." / (root.path().filename().string() + "-A.IMA");
    fat_image image(path, {"fat12_720k", 720, 0}, "OLD");
    write_host_file(outside.path() / "f", "old file");
    ASSERT_TRUE(image.put(outside.path() / "f", "/OLD.TXT"));
    ASSERT_TRUE(dos->map_drive({'A', path, false, ""}));
    EXPECT_EQ(dos->label('A'), "OLD");
    // A handle on the image holds it: nothing is formatted.
    std::uint16_t h = open("A:\\OLD.TXT");
    EXPECT_NE(dos->format_image('A'), "");
    // The refused format leaves the open handle usable.
    EXPECT_EQ(close(h), 0);
    EXPECT_TRUE(dos->mapped('A'));
    EXPECT_EQ(dos->format_image('A'), "");
    EXPECT_TRUE(dos->mapped('A'));
    // Formatting drops the old label along with the files, but the drive stays mapped.
    EXPECT_EQ(dos->label('A'), "");
    EXPECT_EQ(list("A:\\*.*", 0x16), std::vector<std::string>{});
    EXPECT_EQ(dos->set_label('A', "FRESH"), 0);
    EXPECT_EQ(dos->format_image('C'), "the drive is not a disk image");
    // The drive must let the image go before the tools look at it.
    dos->unmap_drive('A');
    EXPECT_EQ(verdict(image.check()), "clean");
    EXPECT_NE(image.mtools("mdir", "::/").output.find("is FRESH"), std::string::npos);
    fs::remove(path);
}

}  // namespace
}  // namespace host::testing
