// Damaged images: a parameter block that cannot describe the image refuses
// the drive with its reason; a damaged chain (out of range, a loop, a free
// cluster inside, two entries on one cluster, a size its clusters cannot
// hold, a folder that never ends) is error 23 for its entry alone, the rest
// of the disk works, and nothing is written through the damaged chain.
#include <gtest/gtest.h>

#include <functional>

#include "host/disk_system/fat/image_drive.h"
#include "host/machine/memory_arena.h"
#include "tests/support/fat_images.h"
#include "tests/unit/disk_system/dos_fixture.h"

namespace host::testing {
namespace {

constexpr std::uint16_t damaged = 23;

// A 1.44 MB diskette as mkfs.fat lays it out: one boot sector, two FATs of
// nine sectors, a root of 224 entries from sector 19, clusters from 33.
struct diskette_bytes {
    // The whole image lies in memory, and offsets passed to the helpers count from its first byte.
    // Edits reach the host file only through save().
    std::string bytes;

    // Low byte first. The casts to uint8_t keep a char of 80h or more from being sign-extended:
    // bytes 80 01 give 0180h, where a signed char would fill the high byte with ones.
    std::uint16_t get16(std::size_t at) const {
        return std::uint16_t(std::uint8_t(bytes[at]) | std::uint8_t(bytes[at + 1]) << 8);
    }
    void set16(std::size_t at, std::uint16_t v) { bytes[at] = char(v), bytes[at + 1] = char(v >> 8); }
    void set32(std::size_t at, std::uint32_t v) { set16(at, std::uint16_t(v)), set16(at + 2, std::uint16_t(v >> 16)); }
    // The name is the eleven bytes of the directory entry, blanks included and without the dot. An
    // absent name gives 0, which is the boot sector and not an entry, so callers ask only for
    // names that SetUp has put in the root.
    std::size_t root_entry(const std::string& padded_name) const {
        for (std::size_t at = 19 * 512; at < 33 * 512; at += 32)
            if (bytes.compare(at, 11, padded_name) == 0) return at;
        return 0;
    }
    std::uint16_t first_cluster(const std::string& padded_name) const { return get16(root_entry(padded_name) + 26); }
    // Two 12-bit entries share three bytes, so entry c starts at byte c + c/2. Entry 2 is the low
    // twelve bits of the word at byte 3, entry 3 the high twelve of the word at byte 4.
    std::uint16_t fat(std::uint32_t c) const {
        std::uint16_t v = get16(512 + c + c / 2);
        return c & 1 ? v >> 4 : v & 0xFFF;
    }
    // Both copies, so only the chain is wrong, not the FATs' agreement.
    void set_fat(std::uint32_t c, std::uint16_t value) {
        for (std::size_t copy = 0; copy < 2; ++copy) {
            std::size_t at = 512 + copy * 9 * 512 + c + c / 2;
            std::uint16_t v = get16(at);
            // The word also holds four bits of the neighbouring entry, which must stay. Setting
            // cluster 3 to F00h in a word 0040h keeps the low digit, which belongs to cluster 2,
            // and gives F000h. The value must fit twelve bits.
            set16(at, std::uint16_t(c & 1 ? (v & 0x000F) | (value << 4) : (v & 0xF000) | value));
        }
    }
};

struct damaged_images : ::testing::Test {
    temp_folder folder;
    // Declared after folder because its path lies inside it: members are built in this order and
    // destroyed in reverse.
    fat_image image{folder.path() / "a.ima", {"fat12_1440k", 1440, 0}};
    diskette_bytes disk;

    void SetUp() override {
        ASSERT_TRUE(image.made());
        // With clusters of 512 bytes this takes three, and the 600 bytes of B.TXT take two. The
        // chain damages below need A.TXT to have a middle and a last cluster.
        write_host_file(folder.path() / "a", std::string(1500, 'a'));
        write_host_file(folder.path() / "b", std::string(600, 'b'));
        ASSERT_TRUE(image.put(folder.path() / "a", "/A.TXT"));
        ASSERT_TRUE(image.put(folder.path() / "b", "/B.TXT"));
        ASSERT_EQ(image.mtools("mmd", "::/SUB").code, 0);
        ASSERT_TRUE(image.put(folder.path() / "b", "/SUB/C.TXT"));
        // Read after the last mtools change, since save() writes the whole image back from this
        // copy.
        disk.bytes = read_host_file(image.path());
    }
    void save() { write_host_file(image.path(), disk.bytes); }
};

TEST_F(damaged_images, a_parameter_block_that_cannot_be_is_refused_saying_why) {
    struct refused {
        const char* what;
        std::function<void(diskette_bytes&)> damage;
        const char* says;
    };
    // Each case changes one field of the boot sector, except the last, which clears the first 1024
    // bytes. 3000 sectors are more than the 2880 of the file, and a FAT of one sector holds 341
    // entries for 2847 clusters.
    const refused cases[] = {
        {"sector size", [](diskette_bytes& d) { d.set16(0x0B, 300); }, "sector size"},
        {"cluster size", [](diskette_bytes& d) { d.bytes[0x0D] = 3; }, "cluster size"},
        {"no FAT", [](diskette_bytes& d) { d.bytes[0x10] = 0; }, "no FAT"},
        {"no boot sector", [](diskette_bytes& d) { d.set16(0x0E, 0); }, "reserves no boot sector"},
        {"longer than the image", [](diskette_bytes& d) { d.set16(0x13, 3000); }, "shorter than the file system"},
        {"FAT too small", [](diskette_bytes& d) { d.set16(0x16, 1); }, "FAT is too small"},
        {"nothing but zeros", [](diskette_bytes& d) { d.bytes.replace(0, 1024, std::string(1024, '\0')); },
         "no FAT file system"},
    };
    const std::string whole = disk.bytes;
    for (const refused& c : cases) {
        // Every case starts from the whole image, so damages do not add up.
        disk.bytes = whole;
        c.damage(disk);
        save();
        image_drive::opening o = image_drive::open(image.path().string(), 0);
        EXPECT_FALSE(o.drive) << c.what;
        EXPECT_NE(o.why.find(c.says), std::string::npos) << c.what << ": " << o.why;
        // Compared with the damaged bytes just saved, so a refused drive must not repair or mark
        // the image either.
        EXPECT_EQ(read_host_file(image.path()), disk.bytes) << c.what << ": the image was written";
    }
}

TEST_F(damaged_images, a_damaged_chain_is_an_error_of_its_entry_alone) {
    // Taken from the whole image before the table is built; the damages capture these numbers by
    // reference.
    const std::uint16_t a = disk.first_cluster("A       TXT"), b = disk.first_cluster("B       TXT");
    const std::uint16_t sub = disk.first_cluster("SUB        ");
    ASSERT_EQ(disk.fat(a + 2), 0xFFF);  // A.TXT: three clusters one after another
    struct chain_damage {
        const char* what;
        std::function<void(diskette_bytes&)> damage;
        std::vector<std::string> damaged_files;  // in the root
        bool sub_damaged;
    };
    // F00h is 3840, past the last cluster, 2848. The loop leads the last cluster of A.TXT back to
    // its first. Crossing sends B.TXT into the middle of A.TXT, so both files claim a + 1 and both
    // are damaged. 100000 bytes cannot fit the three clusters of A.TXT, which hold 1536.
    const chain_damage cases[] = {
        {"out of range", [&](diskette_bytes& d) { d.set_fat(a + 1, 0xF00); }, {"A.TXT"}, false},
        {"a loop", [&](diskette_bytes& d) { d.set_fat(a + 2, a); }, {"A.TXT"}, false},
        {"a free cluster inside", [&](diskette_bytes& d) { d.set_fat(a + 1, 0); }, {"A.TXT"}, false},
        {"crossed chains", [&](diskette_bytes& d) { d.set_fat(b, std::uint16_t(a + 1)); }, {"A.TXT", "B.TXT"}, false},
        {"one first cluster for two",
         [&](diskette_bytes& d) { d.set16(d.root_entry("B       TXT") + 26, a); },
         {"A.TXT", "B.TXT"},
         false},
        {"a size its clusters cannot hold",
         [&](diskette_bytes& d) { d.set32(d.root_entry("A       TXT") + 28, 100000); },
         {"A.TXT"},
         false},
        {"a folder that never ends", [&](diskette_bytes& d) { d.set_fat(sub, sub); }, {}, true},
    };
    const std::string whole = disk.bytes;
    for (const chain_damage& c : cases) {
        SCOPED_TRACE(c.what);
        disk.bytes = whole;
        c.damage(disk);
        save();
        // The FAT entries of every cluster a chain held before the damage.
        std::vector<std::pair<std::uint32_t, std::uint16_t>> chain_entries;
        // The whole image tells which clusters were in use, the damaged one which values they must
        // keep. Clusters run from 2 to 2848, one for each of the 2880 - 33 data sectors.
        diskette_bytes before{whole};
        for (std::uint32_t cl = 2; cl < 2849; ++cl)
            if (before.fat(cl)) chain_entries.push_back({cl, disk.fat(cl)});
        {
            // The inner block destroys the drive before the image is read back for the comparison.
            image_drive::opening o = image_drive::open(image.path().string(), 0);
            ASSERT_TRUE(o.drive) << o.why;
            drive& d = *o.drive;
            EXPECT_TRUE(d.list({}).ok());
            for (std::string name : {"A.TXT", "B.TXT"}) {
                bool bad = std::find(c.damaged_files.begin(), c.damaged_files.end(), name) != c.damaged_files.end();
                auto f = d.open({name}, file_access::read);
                EXPECT_EQ(f.error, bad ? damaged : 0) << name;
                // The file is let go before the same name is removed or created again.
                f.value.reset();
                if (!bad) continue;
                // Removing or emptying a file would free its clusters, and here they may belong to
                // another file, so these calls must fail before they touch the FAT.
                EXPECT_EQ(d.remove_file({name}), damaged) << name;
                EXPECT_EQ(d.create({name}, 0).error, damaged) << name;
                EXPECT_EQ(d.open({name}, file_access::write).error, damaged) << name;
            }
            EXPECT_EQ(d.list({"SUB"}).error, c.sub_damaged ? damaged : 0);
            if (c.sub_damaged) {
                EXPECT_EQ(d.remove_folder({"SUB"}), damaged);
                EXPECT_EQ(d.create({"SUB", "NEW.TXT"}, 0).error, damaged);
            }
            // The rest of the disk takes changes.
            auto f = d.create({"NEW.TXT"}, 0);
            // The new file and folder need clusters, so this also tries the allocation beside the
            // damage.
            ASSERT_TRUE(f.ok());
            EXPECT_EQ(f.value->write("new", 3).value, 3u);
            f.value.reset();
            EXPECT_EQ(d.make_folder({"MORE"}), 0);
        }
        disk.bytes = read_host_file(image.path());
        // With a free cluster inside, the entry of a + 1 is 0 and looks available. It must still
        // be 0 here, so the new file may not have taken it.
        for (auto [cl, value] : chain_entries) EXPECT_EQ(disk.fat(cl), value) << "cluster " << cl << " was written";
    }
}

}  // namespace
}  // namespace host::testing
