#pragma once
// Host file access kept inside one folder. Every open goes through
// `contained_root::open`, which resolves the path beneath the root with
// openat2(RESOLVE_BENEATH): "..", absolute symbolic links and links whose
// target lies outside can never reach a host file outside the folder, and the
// check and the open are one step, so a link swapped in between cannot escape.
#include <sys/types.h>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/disk_system/dos_result.h"

namespace host {

class unique_fd {
public:
    unique_fd() = default;
    explicit unique_fd(int fd) : fd_(fd) {}
    unique_fd(unique_fd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    unique_fd& operator=(unique_fd&& o) noexcept;
    unique_fd(const unique_fd&) = delete;
    unique_fd& operator=(const unique_fd&) = delete;
    ~unique_fd();
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// "/proc/self/fd/N": names exactly the object an open descriptor holds, so
// calls that only take a path (chmod, xattrs) act on what was opened safely.
std::string path_of_fd(int fd);
// "/proc/self/fd/N/name" for an entry of an open folder, not following the entry.
std::string path_in_fd(int dir_fd, const std::string& name);

class contained_root {
public:
    // Fails with errno's DOS code when the folder cannot be opened.
    static dos_result<contained_root> open_folder(const std::string& folder);

    // `relative` is "." or host names joined by '/'. Host errors come back as
    // DOS codes (error_subject::file); an escape is error 5.
    dos_result<unique_fd> open(const std::string& relative, int flags, mode_t mode = 0) const;
    int fd() const { return root_.get(); }
    // The root's real path, no trailing '/'.
    const std::string& real_path() const { return real_; }

private:
    dos_result<std::string> inside_real_path(const std::string& relative, bool may_be_missing) const;

    unique_fd root_;
    std::string real_;  // the root's real path, no trailing '/'
};

std::string join_relative(const std::string& folder, const std::string& name);
// Whether real path `path` is `root` or lies beneath it (both without a
// trailing '/').
bool within(const std::string& path, const std::string& root);

// The host names in an open folder, "." and ".." excluded.
std::vector<std::string> host_names_in(int dir_fd);

// The same read a piece at a time (one getdents64 of 16 KB, some 500 names,
// each), so that work on the names read can start before the rest of a
// large folder is read.
class host_names_reader {
public:
    explicit host_names_reader(int dir_fd);
    // Appends the next names to `out`; false at the end (or when the
    // folder cannot be read).
    bool read_more(std::vector<std::string>& out);

private:
    unique_fd fd_;
    std::vector<char> buffer_;
};

// Hidden, system and archive kept as text "0x%x" in user.DOSATTRIB. Reading
// gives 0 where the file system has no such attribute or another program
// stored something else there.
//
// The bits of a user.DOSATTRIB value of `n` bytes ("0x" and hex digits, a
// NUL after them or not) among those kept; false for any other value.
bool parse_dos_bits(const char* text, std::size_t n, std::uint8_t& bits);
std::uint8_t read_dos_bits(const std::string& path, bool follow);
// The bits of entry `name` of an open folder, not following a link.
std::uint8_t read_dos_bits_at(int dir_fd, const std::string& name);
// 0, or the host errno when the bits could not be stored.
int write_dos_bits(const std::string& path, std::uint8_t bits);

}  // namespace host
