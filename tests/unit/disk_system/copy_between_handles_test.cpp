// E8h, the copy from one open file to another made in the host: what it
// copies, where it leaves both handles, and how it stops at a source's end,
// a full disk (a diskette's capacity, the host's limit) and a refused read
// or write.
#include <unistd.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>
#include <fstream>

#include "tests/support/environment.h"
#include "tests/unit/disk_system/dos_fixture.h"

namespace host::testing {
namespace {

constexpr std::uint32_t diskette_360k = 368640;  // 354 clusters of 1024 bytes
constexpr std::uint32_t all = 0xFFFFFFFF;

struct copy_between_handles : dos_fixture {
    // E8h from handle `from` to `to`.
    registers copy(std::uint16_t from, std::uint16_t to, std::uint32_t count) {
        registers r;
        r.bx = from;
        r.cx = to;
        r.si = std::uint16_t(count >> 16);
        r.di = std::uint16_t(count);
        return call(0xE800, r);
    }
    static std::uint32_t copied(const registers& r) { return (std::uint32_t(r.dx) << 16) | r.ax; }
    std::uint32_t position(std::uint16_t handle) {
        registers r;
        r.bx = handle;
        r = call(0x4201, r);
        EXPECT_FALSE(r.carry());
        return (std::uint32_t(r.dx) << 16) | r.ax;
    }
    void seek_to(std::uint16_t handle, std::uint32_t at) {
        registers r;
        r.bx = handle;
        r.cx = std::uint16_t(at >> 16);
        r.dx = std::uint16_t(at);
        EXPECT_FALSE(call(0x4200, r).carry());
    }
    // Bytes that differ from one place to the next, so a copy from the wrong
    // position shows.
    static std::string bytes(std::size_t n) {
        std::string s(n, '\0');
        for (std::size_t i = 0; i < n; ++i) s[i] = char('a' + (i * 7 + i / 251) % 26);
        return s;
    }
};

TEST_F(copy_between_handles, copies_from_the_positions_and_moves_both_handles_on) {
    temp_folder diskette;
    ASSERT_TRUE(dos->map_drive({'A', diskette.path(), true, "", diskette_360k}));
    // 350 of the diskette's 354 clusters taken: 4096 bytes left.
    write_host_file(diskette.path() / "FULL.DAT", std::string(350 * 1024, 'f'));
    struct row {
        const char* what;
        std::size_t source_size;
        std::uint32_t source_at;  // where the source is read from
        std::uint32_t count;
        const char* destination;
        std::uint32_t expected;  // bytes copied
        bool full;
    };
    const row rows[] = {
        {"a whole file, past 64 KiB", 200000, 0, all, "C:\\COPY1.DAT", 200000, false},
        {"the rest of a file from its middle", 100000, 70000, all, "C:\\COPY2.DAT", 30000, false},
        {"no more than the count", 100000, 10, 70000, "C:\\COPY3.DAT", 70000, false},
        {"a source at its end", 5000, 5000, all, "C:\\COPY4.DAT", 0, false},
        {"an empty source", 0, 0, all, "C:\\COPY5.DAT", 0, false},
        {"a count of nothing", 5000, 0, 0, "C:\\COPY6.DAT", 0, false},
        {"a diskette with little room left", 10000, 0, all, "A:\\COPY7.DAT", 4096, true},
        {"a diskette filled exactly", 4096, 0, all, "A:\\COPY8.DAT", 4096, false},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.what);
        const std::string content = bytes(c.source_size);
        write_host_file(host("SOURCE.DAT"), content);
        const std::uint16_t in = open("C:\\SOURCE.DAT");
        seek_to(in, c.source_at);
        const std::uint16_t out = create(c.destination);
        const registers r = copy(in, out, c.count);
        ASSERT_FALSE(r.carry()) << r.ax;
        EXPECT_EQ(copied(r), c.expected);
        EXPECT_EQ(r.cx, c.full ? 1 : 0) << "the destination's disk full";
        EXPECT_EQ(position(in), c.source_at + c.expected);
        EXPECT_EQ(position(out), c.expected);
        EXPECT_EQ(close(out), 0);
        EXPECT_EQ(close(in), 0);
        const fs::path written =
            c.destination[0] == 'A' ? diskette.path() / (c.destination + 3) : host(c.destination + 3);
        EXPECT_EQ(read_host_file(written), content.substr(c.source_at, c.expected));
        fs::remove(written);
    }
}

// A sparse file keeps its holes in a copy that appends, as cp keeps them,
// so a file of many GiB that holds little costs little; a copy over a
// file's own bytes writes the zeros, or those bytes would show through.
TEST_F(copy_between_handles, holes_of_a_large_sparse_file_stay_holes_where_the_copy_appends) {
    constexpr std::uint32_t mib = 1u << 20, chunk = 4 * mib;
    const std::uint32_t size = 64 * mib;
    const std::pair<std::uint32_t, std::string> marks[] = {
        {0, bytes(5 * mib)}, {20 * mib + 7, "in the middle"}, {size - 3, "end"}};
    {
        std::ofstream out(host("SPARSE.DAT"), std::ios::binary);
        for (const auto& [at, text] : marks) out.seekp(at) << text;
    }
    std::string expected(size, '\0');
    for (const auto& [at, text] : marks) expected.replace(at, text.size(), text);
    ASSERT_TRUE(read_host_file(host("SPARSE.DAT")) == expected);
    struct stat source {};
    ASSERT_EQ(::stat(host("SPARSE.DAT").c_str(), &source), 0);
    const bool holes_here = std::uint64_t(source.st_blocks) * 512 < 16 * mib;

    struct row {
        const char* what;
        const char* destination;
        bool over_own_bytes;  // the destination's bytes are there before
    };
    const row rows[] = {{"a new file", "C:\\NEW.DAT", false}, {"over a file of its own bytes", "C:\\OLD.DAT", true}};
    for (const row& c : rows) {
        SCOPED_TRACE(c.what);
        if (c.over_own_bytes) write_host_file(host(c.destination + 3), std::string(size, 'x'));
        const std::uint16_t in = open("C:\\SPARSE.DAT");
        const std::uint16_t out = c.over_own_bytes ? open(c.destination, 1) : create(c.destination);
        // A chunk at a time, as the copy engine asks.
        std::uint32_t total = 0;
        for (;;) {
            const registers r = copy(in, out, chunk);
            ASSERT_FALSE(r.carry()) << r.ax;
            total += copied(r);
            if (copied(r) < chunk) break;
        }
        EXPECT_EQ(total, size);
        EXPECT_EQ(position(out), size);
        EXPECT_EQ(close(out), 0);
        EXPECT_EQ(close(in), 0);
        EXPECT_TRUE(read_host_file(host(c.destination + 3)) == expected) << "the copy's bytes differ";
        struct stat written {};
        ASSERT_EQ(::stat(host(c.destination + 3).c_str(), &written), 0);
        if (holes_here && !c.over_own_bytes) {
            EXPECT_LT(std::uint64_t(written.st_blocks) * 512, 16 * mib) << "the holes were written out";
        }
    }
}

TEST_F(copy_between_handles, a_host_disk_that_fills_stops_the_copy_where_it_is_full) {
    write_host_file(host("SOURCE.DAT"), bytes(3000));
    const std::uint16_t in = open("C:\\SOURCE.DAT");
    const std::uint16_t out = create("C:\\COPY.DAT");
    // A file size limit makes the host refuse to write on, as a full disk does.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old_limit{};
    getrlimit(RLIMIT_FSIZE, &old_limit);
    rlimit small = old_limit;
    small.rlim_cur = 1000;
    setrlimit(RLIMIT_FSIZE, &small);
    const registers r = copy(in, out, all);
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
    ASSERT_FALSE(r.carry()) << r.ax;
    EXPECT_EQ(copied(r), 1000u);
    EXPECT_EQ(r.cx, 1);
    EXPECT_EQ(position(in), 1000u);
    EXPECT_EQ(position(out), 1000u);
    close(out);
    close(in);
    EXPECT_EQ(read_host_file(host("COPY.DAT")), bytes(3000).substr(0, 1000));
}

TEST_F(copy_between_handles, refuses_what_cannot_be_read_or_written) {
    write_host_file(host("SOURCE.DAT"), bytes(3000));
    write_host_file(host("OTHER.DAT"), "other");
    struct row {
        const char* what;
        std::uint8_t source_mode, destination_mode;  // 3Dh modes: 0 read, 1 write, 2 both
        std::uint16_t error;
    };
    const row rows[] = {
        {"a source open for writing only", 1, 2, dos_error::access_denied},
        {"a destination open for reading only", 0, 0, dos_error::access_denied},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.what);
        const std::uint16_t in = open("C:\\SOURCE.DAT", c.source_mode);
        const std::uint16_t out = open("C:\\OTHER.DAT", c.destination_mode);
        const registers r = copy(in, out, all);
        EXPECT_EQ(error_of(r), c.error);
        EXPECT_EQ(position(in), 0u);
        EXPECT_EQ(position(out), 0u);
        close(out);
        close(in);
        EXPECT_EQ(read_host_file(host("OTHER.DAT")), "other");
    }
    const std::uint16_t in = open("C:\\SOURCE.DAT");
    EXPECT_EQ(error_of(copy(in, 19, all)), dos_error::invalid_handle);
    EXPECT_EQ(error_of(copy(1, in, all)), dos_error::access_denied) << "a console device";
    close(in);
}

// Across file systems, where the kernel may refuse to copy between the
// two files, the disk system copies through a buffer of its own, with the
// same results: a full diskette there leaves the source just after the
// last byte written.
TEST_F(copy_between_handles, copies_across_file_systems) {
    const fs::path memory = "/dev/shm";
    struct stat here {
    }, there{};
    if (::stat(root.path().c_str(), &here) != 0 || ::stat(memory.c_str(), &there) != 0 || here.st_dev == there.st_dev ||
        ::access(memory.c_str(), W_OK) != 0)
        SKIP_FOR_ENVIRONMENT("no second file system at " + memory.string());
    std::string pattern = (memory / "korvane-copy-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path other = pattern;
    fs::create_directories(other / "D");
    fs::create_directories(other / "A");
    ASSERT_TRUE(dos->map_drive({'D', other / "D", false, ""}));
    ASSERT_TRUE(dos->map_drive({'A', other / "A", true, "", diskette_360k}));
    write_host_file(other / "A" / "FULL.DAT", std::string(350 * 1024, 'f'));  // 4096 bytes left
    const std::string content = bytes(700000);
    write_host_file(host("SOURCE.DAT"), content);
    struct row {
        const char* what;
        const char* destination;
        fs::path written;
        std::uint32_t expected;
        bool full;
    };
    const row rows[] = {
        {"onto a fixed disk", "D:\\COPY.DAT", other / "D" / "COPY.DAT", 699000, false},
        {"onto a diskette with little room left", "A:\\COPY.DAT", other / "A" / "COPY.DAT", 4096, true},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.what);
        const std::uint16_t in = open("C:\\SOURCE.DAT");
        seek_to(in, 1000);
        const std::uint16_t out = create(c.destination);
        const registers r = copy(in, out, all);
        EXPECT_FALSE(r.carry()) << r.ax;
        EXPECT_EQ(copied(r), c.expected);
        EXPECT_EQ(r.cx, c.full ? 1 : 0);
        EXPECT_EQ(position(in), 1000 + c.expected);
        EXPECT_EQ(position(out), c.expected);
        close(out);
        close(in);
        EXPECT_EQ(read_host_file(c.written), content.substr(1000, c.expected));
    }
    std::error_code ec;
    fs::remove_all(other, ec);
}

}  // namespace
}  // namespace host::testing
