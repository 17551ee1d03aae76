#pragma once
// A machine with the disk system installed over a temporary drive C:, and
// helpers to put texts in memory and trap into DOS.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "host/disk_system/disk_system.h"
#include "host/disk_system/drive.h"
#include "host/machine/machine.h"

namespace host::testing {

namespace fs = std::filesystem;

class temp_folder {
public:
    temp_folder() {
        std::string pattern = (fs::temp_directory_path() / "korvane-disk-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~temp_folder() {
        std::error_code ec;
        // Read-only entries made by a test must not stop the clean-up.
        for (auto& e : fs::recursive_directory_iterator(path_, ec))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

inline void write_host_file(const fs::path& p, const std::string& content) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
}

inline std::string read_host_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct dos_fixture : ::testing::Test {
    machine m;
    machine_scope scope{m};
    temp_folder root;     // the host folder of C:
    temp_folder outside;  // a folder no drive maps
    std::unique_ptr<disk_system> dos;
    far_address scratch = 0;

    fs::path host(const std::string& relative) const { return root.path() / relative; }

    void SetUp() override {
        dos = std::make_unique<disk_system>(m, std::vector<drive_setting>{{'C', root.path(), false, "work"}});
        dos->set_console_echo(false);
        dos->install();
        scratch = m.services_allocate(0x1000);
        ASSERT_NE(scratch, 0u);
    }

    // Texts live in 256-byte slots of the scratch area; buffers from slot 8 on.
    far_address text(const std::string& s, int slot = 0) {
        far_address at = scratch + far_address(slot) * 256;
        m.memory.write_string(at, s);
        return at;
    }
    far_address buffer(int slot = 8) const { return scratch + far_address(slot) * 256; }

    registers call(std::uint16_t ax, registers r = {}) {
        r.ax = ax;
        r.flags = 0;
        EXPECT_TRUE(int86(0x21, r));
        return r;
    }
    // AX = function, DS:DX = the path.
    registers call_path(std::uint16_t ax, const std::string& path, std::uint16_t cx = 0) {
        registers r;
        far_address at = text(path);
        r.ds = far_segment(at);
        r.dx = far_offset(at);
        r.cx = cx;
        return call(ax, r);
    }
    // Carry clear: 0; else the DOS error code.
    static std::uint16_t error_of(const registers& r) { return r.carry() ? r.ax : 0; }

    std::uint16_t open(const std::string& path, std::uint8_t mode = 0) {
        registers r = call_path(std::uint16_t(0x3D00 | mode), path);
        EXPECT_FALSE(r.carry()) << path << " error " << r.ax;
        return r.ax;
    }
    std::uint16_t create(const std::string& path, std::uint16_t attributes = 0) {
        registers r = call_path(0x3C00, path, attributes);
        EXPECT_FALSE(r.carry()) << path << " error " << r.ax;
        return r.ax;
    }
    registers write(std::uint16_t handle, const std::string& data) {
        m.memory.write_block(buffer(), data.data(), std::uint32_t(data.size()));
        registers r;
        r.bx = handle;
        r.cx = std::uint16_t(data.size());
        r.ds = far_segment(buffer());
        r.dx = far_offset(buffer());
        return call(0x4000, r);
    }
    std::string read(std::uint16_t handle, std::uint16_t count) {
        registers r;
        r.bx = handle;
        r.cx = count;
        r.ds = far_segment(buffer());
        r.dx = far_offset(buffer());
        r = call(0x3F00, r);
        EXPECT_FALSE(r.carry());
        std::string out(r.ax, '\0');
        m.memory.read_block(buffer(), out.data(), r.ax);
        return out;
    }
    std::uint16_t close(std::uint16_t handle) {
        registers r;
        r.bx = handle;
        return error_of(call(0x3E00, r));
    }

    // The find area used by the find helpers; `area` picks one of several.
    far_address find_area(int area = 0) const { return scratch + 0x800 + far_address(area) * 64; }
    void set_find_area(int area = 0) {
        registers r;
        r.ds = far_segment(find_area(area));
        r.dx = far_offset(find_area(area));
        call(0x1A00, r);
    }
    std::string found_name(int area = 0) { return m.memory.read_string(find_area(area) + 30, 13); }
    std::uint8_t found_attributes(int area = 0) { return m.memory.read8(find_area(area) + 21); }
    // Every name a search lists, in order; the error that ended it in `end`.
    std::vector<std::string> list(const std::string& pattern, std::uint16_t mask, std::uint16_t* end = nullptr) {
        set_find_area();
        std::vector<std::string> names;
        registers r = call_path(0x4E00, pattern, mask);
        while (!r.carry()) {
            names.push_back(found_name());
            r = call(0x4F00);
        }
        if (end) *end = r.ax;
        return names;
    }
};

}  // namespace host::testing
