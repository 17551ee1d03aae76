// Programs on image drives in DOSBox: the image is mounted in place with
// IMGMOUNT under its letter (a diskette's as a floppy, a hard disk's with
// a geometry that covers it); a batch file run from it writes into the
// image, which fsck.fat then finds clean, mtype reads, and the drive shows
// when it has read the image again. A read-only image stays unwritten.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "host/boot/dosbox_runner.h"
#include "host/disk_system/disk_system.h"
#include "host/machine/machine.h"
#include "tests/support/dos_programs.h"
#include "tests/support/environment.h"
#include "tests/support/fat_images.h"

namespace {

namespace fs = std::filesystem;
using host::testing::fat_image;

TEST(image_dosbox_configuration, an_image_is_mounted_in_place) {
    host::dosbox_launch l;
    l.drives = {{'C', "/srv/dos", false, "", {}},
                {'A', "/srv/GAME.IMA", true, "GAMES", {}},
                {'D', "/srv/hd.img", false, "", {}}};
    l.drives[1].fat_image = true;
    l.drives[2].fat_image = true;
    l.drives[2].image_bytes = 24u << 20;  // 24 MiB: 49 cylinders of 63 sectors and 16 heads
    l.drive = 'A';
    l.program = "RUN.BAT";
    std::string why;
    std::string text = host::dosbox_configuration(l, {}, why);
    ASSERT_FALSE(text.empty()) << why;
    EXPECT_NE(text.find("imgmount A \"/srv/GAME.IMA\" -t floppy\n"), std::string::npos) << text;
    EXPECT_NE(text.find("imgmount D \"/srv/hd.img\" -t hdd -size 512,63,16,49\n"), std::string::npos) << text;
}

class image_dosbox : public ::testing::Test {
protected:
    fs::path root;
    host::machine m;
    host::machine_scope scope{m};
    std::unique_ptr<host::disk_system> dos;
    std::unique_ptr<fat_image> image;

    void SetUp() override {
        if (std::string why = dos_programs::why_dos_programs_cannot_run(); !why.empty()) SKIP_FOR_ENVIRONMENT(why);
        root = fs::temp_directory_path() / ("korvane-image-dosbox-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "c");
        image = std::make_unique<fat_image>(root / "GAME.IMA", host::testing::image_kind{"", 1440, 0}, "GAMES");
        ASSERT_TRUE(image->made());
        std::ofstream(root / "run.bat") << "echo saved by the game> SAVE.TXT\r\nmd SAVES\r\n";
        ASSERT_TRUE(image->put(root / "run.bat", "/RUN.BAT"));
    }
    void TearDown() override { fs::remove_all(root); }

    void map() {
        dos = std::make_unique<host::disk_system>(
            m, std::vector<host::drive_setting>{{'C', root / "c", false, "", 0}, {'A', image->path(), false, "", 0}});
        dos->set_console_echo(false);
        dos->install();
        ASSERT_TRUE(dos->disk_image('A'));
        host::registers r;
        r.ax = 0x0E00, r.dx = 0;  // A:
        host::int86(0x21, r);
    }
    bool run(std::string& why) {
        host::dosbox_options options;
        options.headless = true;
        options.time_limit_seconds = 60;
        options.work_folder = root;
        host::launch_request request;
        request.program = "RUN.BAT";
        return host::dosbox_program_runner(*dos, options)(request, why);
    }
};

TEST_F(image_dosbox, a_batch_file_on_an_image_writes_into_the_image) {
    map();
    std::string why;
    ASSERT_TRUE(run(why)) << why;
    // The drive read the image again: DOS sees what the program wrote.
    host::registers r;
    m.memory.write_string(host::make_far(0x1000, 0), "A:\\SAVE.TXT");
    r.ax = 0x4300, r.ds = 0x1000, r.dx = 0;
    host::int86(0x21, r);
    EXPECT_FALSE(r.carry()) << "A:\\SAVE.TXT is not on the drive";
    dos.reset();
    EXPECT_EQ(host::testing::verdict(image->check()), "clean");
    EXPECT_EQ(image->type("/SAVE.TXT"), "saved by the game\r\n");
    EXPECT_NE(image->names().find("::/SAVES/"), std::string::npos) << image->names();
}

TEST_F(image_dosbox, a_read_only_image_stays_unwritten) {
    ::chmod(image->path().c_str(), 0444);
    const std::string before = host::testing::file_bytes(image->path());
    map();
    ASSERT_TRUE(dos->read_only('A'));
    std::string why;
    run(why);
    dos.reset();
    EXPECT_EQ(host::testing::file_bytes(image->path()), before);
}

}  // namespace
