/*
 * Opens an archive, builds its index, and serves the bytes of its files on demand. An archive can
 * only be read forwards, so the code works to avoid repeated passes: reader_at() goes on from a
 * parked reader where it can, small files passed on the way are held in memory, and cached()
 * unpacks a file once into a private folder and then reopens that copy. Entry numbers tie all this
 * together, as the key of held_, extracted_ and data_sizes_ and as the names of the unpacked
 * files. Files kept from earlier runs bypass the archive and come from kept_root_.
 */
#include "host/disk_system/archive_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "host/disk_system/archive_changes.h"
#include "host/disk_system/dos_errors.h"
#include "host/machine/memory_arena.h"

namespace host {

namespace {

// Files a walk passes are kept in memory up to this size each and this
// much in all: a folder of small files read in listing order costs one
// pass, and a large image's files are never copied for being passed.
constexpr std::uint64_t held_file_bytes = 256 * 1024;
constexpr std::uint64_t held_total_bytes = 64ull << 20;

// A folder of this mapping's own (0700) beneath `root`.
std::filesystem::path make_cache_folder(std::filesystem::path root) {
    // An error from create_directories is not looked at here: if the folder is missing, mkdtemp
    // fails and the empty path reports it. mkdtemp writes the final name into pattern itself.
    if (root.empty()) root = std::filesystem::temp_directory_path();
    std::error_code ec;
    std::filesystem::create_directories(root, ec);
    std::string pattern = (root / "archive-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return {};
    return pattern;
}

bool write_all(int fd, const char* data, std::size_t count) {
    while (count) {
        const ssize_t n = ::write(fd, data, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        count -= std::size_t(n);
    }
    return true;
}

}  // namespace

std::shared_ptr<archive_source> archive_source::open(const std::filesystem::path& file, const archive_options& options,
                                                     std::string& why) {
    std::shared_ptr<archive_source> s(new archive_source());
    s->file_ = file;
    s->fd_ = unique_fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (!s->fd_ || ::fstat(s->fd_.get(), &st) != 0) {
        why = "it cannot be opened";
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "it is not a file";
        return nullptr;
    }
    s->device_ = std::uint64_t(st.st_dev);
    s->inode_ = std::uint64_t(st.st_ino);
    auto reader = archive_reader::open_file(s->fd_.get(), why);
    if (!reader) return nullptr;
    s->options_ = options;
    s->index_ = read_archive_index(*reader, options.limits, st.st_mtime);
    // One node means only the root was read. Damage after at least one entry does not refuse the
    // archive; what was read before it is still shown.
    if (s->index_.nodes.size() == 1 && !s->index_.damage.empty()) {
        why = s->index_.damage;
        return nullptr;
    }
    // A disc image runs as it is in DOSBox; another archive on a copy,
    // whose changes are kept and shown over its entries.
    if (!s->index_.disc_image && !options.changes_folder.empty()) {
        s->changes_path_ = changes_folder_of(file, s->fd_.get(), options.changes_folder);
        std::vector<kept_file> kept = kept_files_in(s->changes_path_);
        auto root = contained_root::open_folder(s->changes_path_.string());
        if (!kept.empty() && root.ok()) {
            s->kept_root_ = std::move(root.value);
            // The first reader has used up its headers, so merging the kept files takes a second
            // pass from the start. It runs on the same descriptor with the same limits.
            auto again = archive_reader::open_file(s->fd_.get(), why);
            if (!again) return nullptr;
            s->index_ = read_archive_index(*again, options.limits, st.st_mtime, kept);
        }
    }
    for (const archive_node& n : s->index_.nodes)
        if (!n.folder && n.data) {
            // Indexed by entry number, with 0 for entries no file uses: data in entries 2 and 5
            // gives six slots, of which 0, 1, 3 and 4 stay 0. hold_passed() takes 0 as nothing to
            // hold.
            if (s->data_sizes_.size() <= *n.data) s->data_sizes_.resize(*n.data + 1);
            s->data_sizes_[*n.data] = n.size;
        }
    s->cache_path_ = make_cache_folder(options.cache_folder);
    // Without a cache folder the archive still opens; only cached() then fails, with
    // access_denied.
    if (!s->cache_path_.empty())
        s->cache_ = unique_fd(::open(s->cache_path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return s;
}

archive_source::~archive_source() {
    if (!cache_) return;
    // rmdir removes only an empty folder, so each unpacked file must go first.
    for (auto data : extracted_) ::unlinkat(cache_.get(), std::to_string(data).c_str(), 0);
    ::rmdir(cache_path_.c_str());
}

// Returns a reader standing on entry `data` with none of its bytes read, or null when the pass
// fails earlier. A parked reader serves only if it stands strictly before `data`, since the bytes
// of its current entry may be partly used up. Parked at 4, a request for 7 goes on through 5 and
// 6; a request for 4 or 2 opens a new pass.
std::unique_ptr<archive_reader> archive_source::reader_at(std::uint32_t data) {
    std::unique_ptr<archive_reader> r;
    if (parked_ && parked_->current() < std::int64_t(data))
        r = std::move(parked_);
    else {
        std::string why;
        r = archive_reader::open_file(fd_.get(), why);
        if (!r) return nullptr;
    }
    archive_header h;
    while (r->current() < std::int64_t(data)) {
        if (r->next(h) != archive_reader::step::entry) return nullptr;
        // Must happen before the next next(), which skips whatever data of this entry is unread.
        if (r->current() < std::int64_t(data)) hold_passed(*r);
    }
    return r;
}

void archive_source::hold_passed(archive_reader& reader) {
    const auto data = std::uint32_t(reader.current());
    const std::uint64_t size = data < data_sizes_.size() ? data_sizes_[data] : 0;
    // A file of exactly 262144 bytes is held, one of 262145 is not.
    if (size == 0 || size > held_file_bytes || held_bytes_ + size > held_total_bytes) return;
    // A new pass meets the same entries again; without this test held_bytes_ would count them
    // twice.
    if (held_.count(data) || extracted_.count(data)) return;
    std::string bytes(size, '\0');
    std::uint64_t done = 0;
    while (done < size) {
        const std::int64_t n = reader.read(bytes.data() + done, std::size_t(size - done));
        if (n <= 0) return;  // damaged: the file reports it when it is read
        done += std::uint64_t(n);
    }
    // Counted only once the whole file is in, so a read that breaks off takes nothing from the
    // total.
    held_bytes_ += size;
    held_.emplace(data, std::move(bytes));
}

dos_result<unique_fd> archive_source::open_kept(const archive_node& file) const {
    if (!kept_root_) return dos_result<unique_fd>::failure(dos_error::file_not_found);
    return kept_root_->open(file.kept, O_RDONLY | O_CLOEXEC);
}

bool archive_source::copy_kept(const archive_node& file, const std::filesystem::path& to) const {
    auto in = open_kept(file);
    if (!in.ok()) return false;
    // O_EXCL makes the copy fail when `to` already exists rather than overwrite it.
    unique_fd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (!out) return false;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(in.value.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (!write_all(out.get(), buffer, std::size_t(n))) return false;
    }
}

// Null means not held, never an empty file, as files of size 0 are not held.
const std::string* archive_source::held(std::uint32_t data) const {
    auto it = held_.find(data);
    return it == held_.end() ? nullptr : &it->second;
}

void archive_source::park(std::unique_ptr<archive_reader> reader) {
    if (reader) parked_ = std::move(reader);
}

dos_result<unique_fd> archive_source::cached(const archive_node& file) {
    using result = dos_result<unique_fd>;
    if (!cache_) return result::failure(dos_error::access_denied);
    const std::uint32_t data = file.data.value_or(0);
    const std::string name = std::to_string(data);
    if (!extracted_.count(data)) {
        auto reader = reader_at(data);
        if (!reader) return result::failure(dos_error::data_damaged);
        // The bytes go under a temporary name and are renamed when complete, so the plain number
        // never names a half-written file.
        const std::string part = name + ".part";
        unique_fd out(::openat(cache_.get(), part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        if (!out) return result::failure(dos_error_of(errno));
        // No more than the header's size is written, whatever the data holds.
        std::vector<char> buffer(256 * 1024);
        // For 600000 bytes the reads ask for 262144, 262144 and 75712. Data that ends while `left`
        // is above 0 counts as damaged.
        std::uint64_t left = file.size;
        std::uint16_t error = 0;
        while (left && !error) {
            const std::int64_t n =
                reader->read(buffer.data(), std::size_t(std::min<std::uint64_t>(left, buffer.size())));
            if (n <= 0)
                error = dos_error::data_damaged;
            else if (!write_all(out.get(), buffer.data(), std::size_t(n)))
                error = dos_error_of(errno);
            else
                left -= std::uint64_t(n);
        }
        // Parked on this entry, so a request for a later one can go on from here. Errors were
        // taken from errno before this, as the calls below may change it.
        park(std::move(reader));
        if (!error && ::renameat(cache_.get(), part.c_str(), cache_.get(), name.c_str()) != 0)
            error = dos_error_of(errno);
        if (error) {
            ::unlinkat(cache_.get(), part.c_str(), 0);
            return result::failure(error);
        }
        // Recorded only after the rename: later calls skip unpacking on the strength of this, and
        // the destructor deletes by it.
        extracted_.insert(data);
    }
    // Each call opens the copy anew, so every caller gets a descriptor with its own offset.
    unique_fd in(::openat(cache_.get(), name.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in) return result::failure(dos_error_of(errno));
    return result(std::move(in));
}

}  // namespace host
