// Programs on archive drives in DOSBox: one on an ISO image runs from the
// image mounted as it is; one in a ZIP runs on a copy of its tree, and
// what it writes there is on the drive the next time it is mapped, kept
// in the changes folder, still read-only.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "host/boot/dosbox_runner.h"
#include "host/disk_system/archive_drive.h"
#include "host/disk_system/disk_system.h"
#include "host/machine/machine.h"
#include "tests/support/archives.h"
#include "tests/support/dos_programs.h"
#include "tests/support/environment.h"

namespace {

namespace fs = std::filesystem;

std::string read_whole(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// An ISO drive is DOSBox's CD-ROM drive, mounted before secure mode; only
// our aliases are known not to be among its names.
TEST(archive_dosbox_configuration, an_iso_drive_is_mounted_as_a_cd_image) {
    host::dosbox_launch l;
    l.drives = {{'C', "/srv/dos", false, "WORK", {}}, {'E', "/srv/cd images/games.iso", false, "GAMESCD", {}, true}};
    l.drive = 'E';
    l.folder = "GAME";
    l.program = "RUN.COM";
    std::string why;
    const std::string text = host::dosbox_configuration(l, {}, why);
    ASSERT_FALSE(text.empty()) << why;
    const auto image = text.find("imgmount E \"/srv/cd images/games.iso\" -t iso\n");
    ASSERT_NE(image, std::string::npos) << text;
    EXPECT_LT(image, text.find("config -securemode"));
    EXPECT_EQ(host::name_dosbox_lacks(l, ""), std::nullopt);
    l.program = "LONGNA~1.EXE";
    EXPECT_EQ(host::name_dosbox_lacks(l, ""), "E:\\GAME\\LONGNA~1.EXE");
}

class archive_dosbox : public ::testing::Test {
protected:
    fs::path root;
    host::machine m;
    host::machine_scope scope{m};
    std::unique_ptr<host::disk_system> dos;

    void SetUp() override {
        if (std::string why = dos_programs::why_dos_programs_cannot_run(); !why.empty()) SKIP_FOR_ENVIRONMENT(why);
        root = fs::temp_directory_path() / ("korvane-archive-dosbox-" + std::to_string(::getpid()));
        fs::remove_all(root);
        for (const char* f : {"c", "tree/GAME", "cache", "changes"}) fs::create_directories(root / f);
    }
    void TearDown() override { fs::remove_all(root); }

    void map(const fs::path& archive) {
        host::archive_options options{{}, root / "cache", root / "changes"};
        dos = std::make_unique<host::disk_system>(
            m, std::vector<host::drive_setting>{{'C', root / "c", false, "", 0}, {'D', archive, false, "", 0}},
            options);
        dos->set_console_echo(false);
        dos->install();
        ASSERT_TRUE(dos->archive('D'));
    }
    // Runs `program` with the current drive D: in `folder`.
    bool run(const std::string& folder, const std::string& program, const std::string& tail, std::string& why) {
        host::registers r;
        m.memory.write_string(host::make_far(0x1000, 0), "D:" + folder);
        r.ax = 0x3B00, r.ds = 0x1000, r.dx = 0;
        host::int86(0x21, r);
        r = {};
        r.ax = 0x0E00, r.dx = 3;  // D:
        host::int86(0x21, r);
        host::dosbox_options options;
        options.headless = true;
        options.time_limit_seconds = 60;
        options.work_folder = root;
        host::launch_request request;
        request.program = program;
        request.tail = tail;
        return host::dosbox_program_runner(*dos, options)(request, why);
    }
    std::string read_on_drive(const host::dos_path& path) {
        const host::archive_drive* d = dos->archive_drive_of('D');
        auto f = const_cast<host::archive_drive*>(d)->open(path, host::file_access::read);
        if (!f.ok()) return "<error " + std::to_string(f.error) + ">";
        std::string out(4096, '\0');
        auto n = f.value->read(out.data(), std::uint32_t(out.size()));
        out.resize(n.ok() ? n.value : 0);
        return out;
    }
};

TEST_F(archive_dosbox, a_program_on_an_iso_image_runs_from_the_image) {
    std::ofstream(root / "tree/GAME/RUN.COM", std::ios::binary) << dos_programs::tail_writer("C:OUT.TXT");
    const fs::path iso = root / "cd.iso";
    ASSERT_TRUE(korvane_test::iso_with_genisoimage(root / "tree", iso, "GAMESCD"));
    map(iso);
    std::string why;
    ASSERT_TRUE(run("\\GAME", "RUN.COM", " FROM THE CD", why)) << why;
    EXPECT_EQ(read_whole(root / "c/OUT.TXT"), " FROM THE CD");
    EXPECT_TRUE(fs::is_empty(root / "changes"));
}

TEST_F(archive_dosbox, what_a_program_in_a_zip_writes_is_there_at_the_next_mapping) {
    std::ofstream(root / "tree/GAME/SAVE.COM", std::ios::binary) << dos_programs::tail_writer("SAVED.TXT");
    std::ofstream(root / "tree/GAME/LEVELS.DAT") << "levels";
    const fs::path zip = root / "game.zip";
    ASSERT_TRUE(korvane_test::zip_with_python(root / "tree", zip));
    const std::string zip_bytes = read_whole(zip);
    map(zip);
    std::string why;
    ASSERT_TRUE(run("\\GAME", "SAVE.COM", " LEVEL 3 DONE", why)) << why;

    // The drive shows it at once (mapped again after the run), and a fresh
    // mapping finds it too; the archive is as it was.
    EXPECT_EQ(read_on_drive({"GAME", "SAVED.TXT"}), " LEVEL 3 DONE");
    EXPECT_EQ(read_on_drive({"GAME", "LEVELS.DAT"}), "levels");
    map(zip);
    EXPECT_EQ(read_on_drive({"GAME", "SAVED.TXT"}), " LEVEL 3 DONE");
    EXPECT_EQ(read_whole(zip), zip_bytes);
    auto entry = const_cast<host::archive_drive*>(dos->archive_drive_of('D'))->entry({"GAME", "SAVED.TXT"});
    ASSERT_TRUE(entry.ok());
    EXPECT_EQ(entry.value.attributes, host::dos_attribute::read_only);
    // Kept in a folder of the archive's own; the unpacked copy is gone.
    std::vector<fs::path> kept;
    for (auto& e : fs::recursive_directory_iterator(root / "changes"))
        if (e.is_regular_file()) kept.push_back(fs::relative(e.path(), root / "changes"));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].filename(), "SAVED.TXT");
    EXPECT_EQ(kept[0].begin()->string().rfind("game.zip-", 0), 0u) << kept[0];
    for (auto& e : fs::directory_iterator(root / "cache"))
        EXPECT_NE(e.path().filename().string().rfind("run-", 0), 0u) << e.path();

    // A second run sees the kept file in its copy and writes over it.
    ASSERT_TRUE(run("\\GAME", "SAVE.COM", " LEVEL 4", why)) << why;
    EXPECT_EQ(read_on_drive({"GAME", "SAVED.TXT"}), " LEVEL 4");
}

}  // namespace
