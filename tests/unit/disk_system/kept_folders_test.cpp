// Kept folders: a change made on the host behind the drive's back, right
// after a read, shows at the next read exactly as a fresh mapping of the
// folder gives it, whether the folder is watched or checked; an overflowed
// event queue loses nothing; many entries looked at by the worker threads
// read as one thread reads them.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "host/disk_system/folder_listings.h"
#include "tests/support/environment.h"
#include "tests/unit/disk_system/dos_fixture.h"

namespace host::testing {
namespace {

void set_host_bits(const fs::path& p, const char* text) {
    ::setxattr(p.c_str(), "user.DOSATTRIB", text, std::strlen(text), 0);
}

bool host_keeps_dos_bits(const fs::path& folder) {
    fs::path probe = folder / "probe";
    write_host_file(probe, "");
    set_host_bits(probe, "0x0");
    char buffer[8];
    bool kept = ::getxattr(probe.c_str(), "user.DOSATTRIB", buffer, sizeof buffer) > 0;
    fs::remove(probe);
    return kept;
}

// Whether the drive's folders are watched here (the file system and the
// host allow it).
bool folders_watched_in(const fs::path& folder) {
    folder_listings listings;
    unique_fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st {};
    ::fstat(fd.get(), &st);
    return listings.of(fd.get(), st, folder_listings::folder_use::listing).watched;
}

// A change made by a process of its own.
void in_another_process(const std::function<void()>& change) {
    pid_t child = ::fork();
    if (child == 0) {
        change();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
}

struct kept_folders : dos_fixture {
    // Each entry of a search as the find area gives it: the name and bytes
    // 21-29 (attribute, time, date, size).
    std::vector<std::string> listing(const std::string& pattern, std::uint16_t mask = 0x16) {
        set_find_area();
        std::vector<std::string> out;
        for (registers r = call_path(0x4E00, pattern, mask); !r.carry(); r = call(0x4F00)) {
            std::string bytes(9, '\0');
            m.memory.read_block(find_area() + 21, bytes.data(), 9);
            out.push_back(found_name() + '|' + bytes);
        }
        return out;
    }
    std::vector<std::string> names(const std::string& pattern, std::uint16_t mask = 0x16) {
        std::vector<std::string> out;
        for (auto& e : listing(pattern, mask)) out.push_back(e.substr(0, e.find('|')));
        return out;
    }
    // The same folder through D:, mapped afresh: what nothing kept gives.
    std::vector<std::string> fresh_listing(const std::string& pattern) {
        EXPECT_TRUE(dos->map_drive({'D', root.path(), false, ""}));
        return listing("D" + pattern.substr(1));
    }
};

struct host_change {
    const char* what;
    std::function<void(const fs::path&)> before;  // the folder as it is first read
    std::function<void(const fs::path&)> change;  // made right after the read
    std::vector<std::string> names_after;         // C:\FOLDER\*.*, mask 16h, after "." and ".."
    bool needs_bits = false;                      // stored bits on the host
};

std::vector<host_change> host_changes() {
    auto file = [](const char* name, const char* content = "") {
        return [=](const fs::path& f) { write_host_file(f / name, content); };
    };
    using names = std::vector<std::string>;
    return {
        {"new file", file("a.txt"), file("b.txt"), names{"A.TXT", "B.TXT"}},
        {"new file by another process", file("a.txt"),
         [](const fs::path& f) { in_another_process([&] { write_host_file(f / "c.txt", "x"); }); },
         names{"A.TXT", "C.TXT"}},
        {"deleted file", file("a.txt"), [](const fs::path& f) { fs::remove(f / "a.txt"); }, names{}},
        {"changed size", file("a.txt", "1"),
         [](const fs::path& f) { std::ofstream(f / "a.txt", std::ios::app) << "more"; }, names{"A.TXT"}},
        {"changed size by another process", file("a.txt", "1"),
         [](const fs::path& f) { in_another_process([&] { std::ofstream(f / "a.txt", std::ios::app) << "22"; }); },
         names{"A.TXT"}},
        {"changed time", file("a.txt"),
         [](const fs::path& f) {
             fs::last_write_time(f / "a.txt", fs::file_time_type::clock::now() - std::chrono::hours(50));
         },
         names{"A.TXT"}},
        {"made read-only", file("a.txt"),
         [](const fs::path& f) { fs::permissions(f / "a.txt", fs::perms::owner_write, fs::perm_options::remove); },
         names{"A.TXT"}},
        {"hidden through the stored bits", file("a.txt"), [](const fs::path& f) { set_host_bits(f / "a.txt", "0x2"); },
         names{"A.TXT"}, true},
        {"bits cleared",
         [](const fs::path& f) {
             write_host_file(f / "a.txt", "");
             set_host_bits(f / "a.txt", "0x4");
         },
         [](const fs::path& f) { set_host_bits(f / "a.txt", "0x0"); }, names{"A.TXT"}, true},
        {"renamed to a long name", file("a.txt"),
         [](const fs::path& f) { fs::rename(f / "a.txt", f / "Long name.txt"); }, names{"LONGNA~1.TXT"}},
        {"a new name takes an alias's form", file("Long name.txt"), file("LONGNA~1.TXT"),
         names{"LONGNA~1.TXT", "LONGNA~2.TXT"}},
        {"a name an alias gave way to goes",
         [](const fs::path& f) {
             write_host_file(f / "Long name.txt", "");
             write_host_file(f / "LONGNA~1.TXT", "");
         },
         [](const fs::path& f) { fs::remove(f / "LONGNA~1.TXT"); }, names{"LONGNA~1.TXT"}},
        {"a case twin", file("README.TXT"), file("readme.txt"), names{"README.TXT", "README~1.TXT"}},
        {"a folder replaced by a file", [](const fs::path& f) { fs::create_directories(f / "SUB"); },
         [](const fs::path& f) {
             fs::remove(f / "SUB");
             write_host_file(f / "SUB", "now a file");
         },
         names{"SUB"}},
        {"new names between kept ones, one written again",
         [](const fs::path& f) {
             for (const char* n : {"a.txt", "c.txt", "e.txt"}) write_host_file(f / n, "");
         },
         [](const fs::path& f) {
             for (const char* n : {"f.txt", "d.txt", "b.txt"}) write_host_file(f / n, n);
             std::ofstream(f / "d.txt", std::ios::app) << "longer";
         },
         names{"A.TXT", "B.TXT", "C.TXT", "D.TXT", "E.TXT", "F.TXT"}},
        {"a new name gone again", file("a.txt"),
         [](const fs::path& f) {
             write_host_file(f / "b.txt", "");
             fs::remove(f / "b.txt");
         },
         names{"A.TXT"}},
        {"a hidden name", file("a.txt"), file(".profile"), names{"A.TXT"}},
        {"a second link written through", file("a.txt", "1"),
         [](const fs::path& f) {
             fs::create_hard_link(f / "a.txt", f / "b.txt");
             std::ofstream(f / "b.txt", std::ios::app) << "longer";
         },
         names{"A.TXT", "B.TXT"}},
    };
}

// Every change of the table, each in a folder of its own, made right after
// two reads (the second from what is kept): the next read shows it as D:
// mapped afresh does. Watched folders need no wait; unwatched ones are read
// once they have settled, as their checks need.
void check_host_changes(kept_folders& t, bool settle) {
    const bool bits = test_environment::has(host_keeps_dos_bits(t.root.path()), "user extended attributes");
    int n = 0;
    std::vector<std::pair<host_change, std::string>> rows;
    for (auto& c : host_changes()) {
        if (c.needs_bits && !bits) continue;
        std::string folder = "F" + std::to_string(n++);
        fs::create_directories(t.host(folder));
        c.before(t.host(folder));
        rows.emplace_back(c, folder);
    }
    if (settle)
        std::this_thread::sleep_for(std::chrono::nanoseconds(folder_listings::settling_nanoseconds + 100'000'000));
    for (auto& [c, folder] : rows) {
        std::string pattern = "C:\\" + folder + "\\*.*";
        auto first = t.listing(pattern);
        ASSERT_EQ(t.listing(pattern), first) << c.what;
        c.change(t.host(folder));
        std::vector<std::string> expected = {".", ".."};
        expected.insert(expected.end(), c.names_after.begin(), c.names_after.end());
        EXPECT_EQ(t.names(pattern), expected) << c.what;
        EXPECT_EQ(t.listing(pattern), t.fresh_listing(pattern)) << c.what;
    }
}

TEST_F(kept_folders, host_changes_show_at_once_in_watched_folders) {
    if (!folders_watched_in(root.path())) SKIP_FOR_ENVIRONMENT("folders are not watched on this file system");
    check_host_changes(*this, false);
}

TEST_F(kept_folders, host_changes_show_in_folders_checked_without_watching) {
    struct unwatched {
        unwatched() { folder_listings::watch_folders = false; }
        ~unwatched() { folder_listings::watch_folders = true; }
    } scope;
    ASSERT_TRUE(dos->map_drive({'C', root.path(), false, "work"}));
    check_host_changes(*this, true);
}

// A folder replaced by another of the same name: the listing is the new
// folder's, and the old folder's entries are not taken for its.
TEST_F(kept_folders, a_folder_replaced_on_the_host_lists_its_successor) {
    write_host_file(host("SUB/OLD.TXT"), "old");
    write_host_file(host("SUB/KEEP.TXT"), "1");
    EXPECT_EQ(names("C:\\SUB\\*.*", 0x10), (std::vector<std::string>{".", "..", "KEEP.TXT", "OLD.TXT"}));
    fs::remove_all(host("SUB"));
    write_host_file(host("SUB/NEW.TXT"), "new");
    write_host_file(host("SUB/KEEP.TXT"), "12");
    EXPECT_EQ(names("C:\\SUB\\*.*", 0x10), (std::vector<std::string>{".", "..", "KEEP.TXT", "NEW.TXT"}));
    EXPECT_EQ(listing("C:\\SUB\\*.*"), fresh_listing("C:\\SUB\\*.*"));
}

// A folder only looked in (a name opened by its alias) is kept unwatched;
// its first listing watches it and reads it afresh, so a change made just
// after the lookup, within the same timestamp tick, still shows.
TEST_F(kept_folders, a_folder_kept_from_lookups_is_read_afresh_at_its_first_listing) {
    write_host_file(host("F/Long name.txt"), "long");
    std::this_thread::sleep_for(std::chrono::nanoseconds(folder_listings::settling_nanoseconds + 100'000'000));
    close(open("C:\\F\\LONGNA~1.TXT"));
    write_host_file(host("F/b.txt"), "");
    fs::last_write_time(host("F"), fs::last_write_time(host("F/Long name.txt")));
    EXPECT_EQ(names("C:\\F\\*.*", 0), (std::vector<std::string>{"B.TXT", "LONGNA~1.TXT"}));
    EXPECT_EQ(listing("C:\\F\\*.*"), fresh_listing("C:\\F\\*.*"));
}

// A folder first read for a change through the drive (a file made in it)
// and changed on the host before its first listing: the listing shows the
// host's change, not what was looked at for the drive's.
TEST_F(kept_folders, a_folder_read_for_a_change_lists_later_host_changes) {
    write_host_file(host("G/c.txt"), "1");
    fs::create_directories(host("G/SUB"));
    close(create("C:\\G\\NEW.TXT"));
    std::ofstream(host("G/c.txt"), std::ios::app) << "grown";
    write_host_file(host("G/SUB/inner.txt"), "moves the folder's times");
    fs::last_write_time(host("G/SUB"), fs::file_time_type::clock::now() - std::chrono::hours(30));
    auto first_listing = listing("C:\\G\\*.*");
    EXPECT_EQ(first_listing, fresh_listing("C:\\G\\*.*"));
    EXPECT_EQ(names("C:\\G\\*.*", 0x10), (std::vector<std::string>{".", "..", "C.TXT", "NEW.TXT", "SUB"}));
}

// Files made through the drive out of the order of their names, among
// kept names and an alias, then one of them written: each create finds the
// names made before it, and the listing is a fresh mapping's.
TEST_F(kept_folders, files_made_through_the_drive_in_any_order_list_as_mapped_afresh) {
    write_host_file(host("H/M.TXT"), "");
    write_host_file(host("H/Long name.txt"), "");
    ASSERT_EQ(names("C:\\H\\*.*", 0), (std::vector<std::string>{"LONGNA~1.TXT", "M.TXT"}));
    for (const char* n : {"Z.TXT", "C.TXT", "N.TXT", "A.TXT", "LONGNA~2.TXT"})
        close(create(std::string("C:\\H\\") + n));
    close(create("C:\\H\\C.TXT"));  // made again: emptied, not added twice
    write_host_file(host("H/N.TXT"), "written");
    EXPECT_EQ(names("C:\\H\\*.*", 0),
              (std::vector<std::string>{"A.TXT", "C.TXT", "LONGNA~1.TXT", "LONGNA~2.TXT", "M.TXT", "N.TXT", "Z.TXT"}));
    EXPECT_EQ(listing("C:\\H\\*.*"), fresh_listing("C:\\H\\*.*"));
}

// More events than the host queues: the events lost (here a file deleted
// after the queue filled) still show, since the drive reads its folders
// afresh once it learns of the overflow.
TEST_F(kept_folders, an_overflowed_event_queue_loses_no_change) {
    if (!folders_watched_in(root.path())) SKIP_FOR_ENVIRONMENT("folders are not watched on this file system");
    std::ifstream limit_file("/proc/sys/fs/inotify/max_queued_events");
    long limit = 0;
    if (!(limit_file >> limit) || limit > 100'000) SKIP_FOR_ENVIRONMENT("the event queue is too long to fill here");
    write_host_file(host("a.txt"), "");
    write_host_file(host("b.txt"), "");
    write_host_file(host("gone.txt"), "");
    ASSERT_EQ(names("C:\\*.*"), (std::vector<std::string>{"A.TXT", "B.TXT", "GONE.TXT"}));
    write_host_file(host("new.txt"), "");
    // Alternate changes, which the queue cannot fold into one.
    for (long i = 0; i <= limit; ++i) ::utimensat(AT_FDCWD, host(i % 2 ? "a.txt" : "b.txt").c_str(), nullptr, 0);
    fs::remove(host("gone.txt"));
    EXPECT_EQ(names("C:\\*.*"), (std::vector<std::string>{"A.TXT", "B.TXT", "NEW.TXT"}));
    EXPECT_EQ(listing("C:\\*.*"), fresh_listing("C:\\*.*"));
}

// The worker threads' look at many entries gives what one thread's gives:
// hidden, system, read-only, folders, links inside and outside the drive.
TEST_F(kept_folders, entries_looked_at_by_the_workers_read_as_by_one_thread) {
    const bool bits = test_environment::has(host_keeps_dos_bits(root.path()), "user extended attributes");
    for (int i = 0; i < 300; ++i) {
        std::string name = "F" + std::to_string(i) + (i % 7 == 0 ? " long name.txt" : ".TXT");
        fs::path p = host("MANY") / name;
        if (i % 11 == 0) {
            fs::create_directories(p);
            continue;
        }
        write_host_file(p, std::string(std::size_t(i), 'x'));
        if (bits && i % 3 == 0) set_host_bits(p, i % 2 ? "0x2" : "0x6");
        if (i % 5 == 0) fs::permissions(p, fs::perms::owner_write, fs::perm_options::remove);
    }
    write_host_file(outside.path() / "secret.txt", "s");
    fs::create_symlink("F1.TXT", host("MANY/LINKIN.TXT"));
    fs::create_symlink(outside.path() / "secret.txt", host("MANY/LINKOUT.TXT"));
    fs::create_symlink("F77 long name.txt", host("MANY/LINKDIR"));
    const std::size_t saved = folder_listings::parallel_from;
    std::vector<std::vector<std::string>> reads;
    for (std::size_t from : {std::size_t(1), std::size_t(-1)}) {
        folder_listings::parallel_from = from;
        ASSERT_TRUE(dos->map_drive({'C', root.path(), false, "work"}));
        reads.push_back(listing("C:\\MANY\\*.*"));
    }
    folder_listings::parallel_from = saved;
    EXPECT_EQ(reads[0].size(), 300u + 3u + 2u);
    EXPECT_EQ(reads[0], reads[1]);
}

}  // namespace
}  // namespace host::testing
