/*
 * Opens host paths beneath one root folder, lists the entries of a folder, and keeps three DOS
 * attribute bits in an extended attribute. An open first lets the kernel resolve the path; only
 * when that reports an escape, or the call does not exist, is the real path worked out, checked
 * against the root and opened in a second attempt. Attribute reads and writes share one parser, so
 * what counts as a stored value is the same for both. Descriptors travel in a move-only owner that
 * closes them.
 */
#include "host/disk_system/host_access.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/disk_system/dos_errors.h"
#include "host/machine/memory_arena.h"

namespace host {

namespace {
constexpr const char* attribute_name = "user.DOSATTRIB";
constexpr std::uint8_t stored_bits = 0x02 | 0x04 | 0x20;  // hidden, system, archive
}  // namespace

// The character after the prefix must be a slash: with root "/a", "/a/b" is inside but "/ab" is
// not. Root "/" already ends in one, so any longer path starting with it passes.
bool within(const std::string& path, const std::string& root) {
    return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                            (root == "/" || path[root.size()] == '/'));
}

unique_fd& unique_fd::operator=(unique_fd&& o) noexcept {
    // Without this test a self-move would close the descriptor and then keep its number, to be
    // closed again later.
    if (this != &o) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(o.fd_, -1);
    }
    return *this;
}

unique_fd::~unique_fd() {
    if (fd_ >= 0) ::close(fd_);
}

std::string path_of_fd(int fd) { return "/proc/self/fd/" + std::to_string(fd); }
std::string path_in_fd(int dir_fd, const std::string& name) { return path_of_fd(dir_fd) + "/" + name; }

std::string join_relative(const std::string& folder, const std::string& name) {
    // The root itself is ".", so names directly in it stay bare: "." and "A" give "A", while "A"
    // and "B" give "A/B".
    if (folder == ".") return name;
    std::string joined;
    joined.reserve(folder.size() + 1 + name.size());
    joined.append(folder).append(1, '/').append(name);
    return joined;
}

dos_result<contained_root> contained_root::open_folder(const std::string& folder) {
    using result = dos_result<contained_root>;
    char resolved[PATH_MAX];
    // The root is kept free of links because inside_real_path compares it as text with other
    // resolved paths.
    if (!::realpath(folder.c_str(), resolved)) return result::failure(dos_error_of(errno, error_subject::folder));
    int fd = ::open(resolved, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return result::failure(dos_error_of(errno, error_subject::folder));
    result r;
    r.value.root_ = unique_fd(fd);
    r.value.real_ = resolved;
    return r;
}

dos_result<unique_fd> contained_root::open(const std::string& relative, int flags, mode_t mode) const {
    using result = dos_result<unique_fd>;
    open_how how{};
    // openat2 refuses any flag but these beside O_PATH.
    how.flags = std::uint64_t(flags | O_CLOEXEC | ((flags & O_PATH) ? 0 : O_NOCTTY));
    // openat2 fails with EINVAL when a mode is given without a creating flag.
    how.mode = (flags & O_CREAT) ? mode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    int fd = int(::syscall(SYS_openat2, root_.get(), relative.c_str(), &how, sizeof how));
    if (fd >= 0) return result(unique_fd(fd));
    int err = errno;
    if (err != EXDEV && err != ENOSYS) return result::failure(dos_error_of(err));

    // An absolute link, or one that leaves the folder: allowed only when its
    // real target lies inside. Without openat2 (old kernels) every path takes
    // this way, with the final component opened without following links.
    auto real = inside_real_path(relative, (flags & O_CREAT) != 0);
    if (!real.ok()) return result::failure(real.error);
    if (err == EXDEV) {
        // Still resolved beneath the root, so a link swapped in since the check is refused by the
        // kernel again; that second EXDEV is reported as access denied below.
        fd = int(::syscall(SYS_openat2, root_.get(), real.value.c_str(), &how, sizeof how));
    } else {
        fd = ::openat(root_.get(), real.value.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, mode);
    }
    if (fd < 0) return result::failure(dos_error_of(errno == EXDEV ? EACCES : errno));
    return result(unique_fd(fd));
}

dos_result<std::string> contained_root::inside_real_path(const std::string& relative, bool may_be_missing) const {
    using result = dos_result<std::string>;
    std::string full = real_ + "/" + relative;
    std::string tail;
    char resolved[PATH_MAX];
    if (!::realpath(full.c_str(), resolved)) {
        // A file about to be created has no real path yet, so its parent is resolved and the last
        // name put back. With root "/srv/c" and "L/NEW", L leading to "/srv/c/data", the result is
        // "data/NEW".
        if (errno != ENOENT || !may_be_missing) return result::failure(dos_error_of(errno));
        auto cut = full.find_last_of('/');
        tail = full.substr(cut + 1);
        if (!::realpath(full.substr(0, cut).c_str(), resolved))
            return result::failure(dos_error_of(errno, error_subject::folder));
    }
    std::string real = resolved;
    if (!tail.empty()) real += "/" + tail;
    if (!within(real, real_)) return result::failure(dos_error::access_denied);
    // Past the check above, equal length means the root itself, which must be "." since an empty
    // path cannot be opened.
    if (real.size() == real_.size()) return result(std::string("."));
    return result(real.substr(real_ == "/" ? 1 : real_.size() + 1));
}

// Opening "." anew gives a read position of its own, starting at the first entry, and works even
// if dir_fd is an O_PATH descriptor, which cannot be read. A failed open shows up as false from
// the first read_more.
host_names_reader::host_names_reader(int dir_fd)
    : fd_(::openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)), buffer_(16 * 1024) {}

bool host_names_reader::read_more(std::vector<std::string>& out) {
    if (!fd_) return false;
    long got = ::syscall(SYS_getdents64, fd_.get(), buffer_.data(), buffer_.size());
    // Zero is the end and a negative value an error; the caller sees both as the end. A true
    // result may still add no names, when the piece held only the two dot entries.
    if (got <= 0) return false;
    struct entry {  // linux_dirent64
        std::uint64_t inode;
        std::int64_t offset;
        unsigned short length;
        unsigned char type;
        char name[1];
    };
    for (long at = 0; at < got;) {
        const auto* e = reinterpret_cast<const entry*>(buffer_.data() + at);
        // Records vary in length, so each one tells where the next begins; stepping before the
        // test below keeps `continue` from looping on the same record.
        at += e->length;
        if (std::strcmp(e->name, ".") == 0 || std::strcmp(e->name, "..") == 0) continue;
        out.emplace_back(e->name);
    }
    return true;
}

std::vector<std::string> host_names_in(int dir_fd) {
    std::vector<std::string> names;
    host_names_reader reader(dir_fd);
    while (reader.read_more(names)) {}
    return names;
}

bool parse_dos_bits(const char* text, std::size_t n, std::uint8_t& bits) {
    if (n > 0 && text[n - 1] == '\0') --n;
    // At least one digit must follow the prefix. `bits` is left untouched whenever the result is
    // false.
    if (n < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return false;
    // Hex digits only: no blank, sign or second "0x" such as strtoul takes,
    // and a value of any length keeps its low byte, not an overflow's.
    unsigned value = 0;
    for (std::size_t i = 2; i < n; ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0) return false;
        // "0x123" goes through 0x01 and 0x12 to 0x23, and the mask below leaves 0x22, hidden and
        // archive.
        value = ((value << 4) | unsigned(digit)) & 0xFFu;
    }
    bits = std::uint8_t(value & stored_bits);
    return true;
}

std::uint8_t read_dos_bits(const std::string& path, bool follow) {
    char buffer[64];
    ssize_t n = follow ? ::getxattr(path.c_str(), attribute_name, buffer, sizeof buffer)
                       : ::lgetxattr(path.c_str(), attribute_name, buffer, sizeof buffer);
    std::uint8_t bits = 0;
    // A value longer than the buffer fails with ERANGE and so reads as 0, like a missing one.
    if (n <= 0 || !parse_dos_bits(buffer, std::size_t(n), bits)) return 0;
    return bits;
}

// Headers older than the call lack its number, the same on these machines.
#if !defined(__NR_getxattrat) && (defined(__x86_64__) || defined(__aarch64__))
#define __NR_getxattrat 464
#endif

// getxattrat(2) reads an entry of an open folder directly; the path through
// /proc that kernels before 6.13 need costs most of a folder listing.
std::uint8_t read_dos_bits_at(int dir_fd, const std::string& name) {
#ifdef __NR_getxattrat
    // Listings call this from several threads at once.
    static std::atomic<bool> have_call{true};
    // Relaxed order is enough: the flag guards no other data, and a thread that sees it late only
    // makes one more failing call.
    if (have_call.load(std::memory_order_relaxed)) {
        struct {
            std::uint64_t value;
            std::uint32_t size;
            std::uint32_t flags;
        } args{};
        char buffer[64];
        args.value = reinterpret_cast<std::uintptr_t>(buffer);
        args.size = sizeof buffer;
        long n =
            ::syscall(__NR_getxattrat, dir_fd, name.c_str(), AT_SYMLINK_NOFOLLOW, attribute_name, &args, sizeof args);
        // Any error but ENOSYS is the answer, usually that the entry has no attribute; the slower
        // path would only repeat it.
        if (n >= 0 || errno != ENOSYS) {
            std::uint8_t bits = 0;
            if (n <= 0 || !parse_dos_bits(buffer, std::size_t(n), bits)) return 0;
            return bits;
        }
        have_call.store(false, std::memory_order_relaxed);
    }
#endif
    return read_dos_bits(path_in_fd(dir_fd, name), false);
}

int write_dos_bits(const std::string& path, std::uint8_t bits) {
    // Other bits are dropped first, so a call with 0x01 alone counts as 0 and removes the stored
    // value.
    bits &= stored_bits;
    char buffer[64];
    ssize_t n = ::getxattr(path.c_str(), attribute_name, buffer, sizeof buffer);
    std::uint8_t old = 0;
    bool ours = n > 0 && parse_dos_bits(buffer, std::size_t(n), old);
    // An equal value is not written again, which would change the file's ctime for nothing.
    if (ours && old == bits) return 0;
    if (bits == 0) {
        // Leave a value another program keeps there alone; drop our own.
        if (!ours) return 0;
        // ENODATA means the attribute went away since it was read, which is the state wanted.
        return ::removexattr(path.c_str(), attribute_name) == 0 || errno == ENODATA ? 0 : errno;
    }
    char text[16];
    int len = std::snprintf(text, sizeof text, "0x%x", unsigned(bits));
    // Flags 0 create or replace, so nonzero bits do overwrite another program's value. The length
    // leaves out the NUL: 0x22 is stored as the four bytes "0x22".
    return ::setxattr(path.c_str(), attribute_name, text, std::size_t(len), 0) == 0 ? 0 : errno;
}

}  // namespace host
