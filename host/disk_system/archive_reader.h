#pragma once
// One pass through an archive with libarchive: its headers in order and
// the data of the entry whose header was read last. The archive is an open
// host file read with pread (several passes share it, each at its own
// place) or bytes in memory. Only formats of archives and disc images are
// taken, recognised by content: never one whose entries name other host
// files (mtree), whatever the file is called.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

struct archive;

namespace host {

// What one header says of its entry.
struct archive_header {
    enum class kind { file, folder, symbolic_link, hard_link, other };
    std::string path;  // as stored
    kind type = kind::other;
    std::optional<std::uint64_t> size;  // when the header gives it
    std::time_t modified = 0;
    std::string link;  // the target of a link, as stored
    bool encrypted = false;
};

class archive_reader {
public:
    // Null, with `why` saying so, when the bytes are no archive libarchive
    // reads. The file descriptor stays the caller's and must outlive the reader.
    static std::unique_ptr<archive_reader> open_file(int fd, std::string& why);
    static std::unique_ptr<archive_reader> open_bytes(const void* data, std::size_t size, std::string& why);
    ~archive_reader();
    archive_reader(const archive_reader&) = delete;
    archive_reader& operator=(const archive_reader&) = delete;

    enum class step { entry, end, damaged };
    // The next header (the rest of the current entry's data is skipped).
    step next(archive_header& out);
    // The number of the entry whose header was read last, 0 the first; -1
    // before the first.
    std::int64_t current() const { return current_; }
    // Up to `count` bytes of the current entry's data; 0 at its end, -1 when
    // the data is damaged.
    std::int64_t read(void* out, std::size_t count);
    // libarchive's words for the last failure.
    std::string error() const;
    // Whether the archive is an ISO 9660 image.
    bool disc_image() const;

    // The archive file as libarchive's callbacks read it.
    struct file_source;

private:
    archive_reader();
    bool start(std::string& why);

    struct archive* a_ = nullptr;
    std::unique_ptr<file_source> source_;
    std::int64_t current_ = -1;
    bool failed_ = false;
};

}  // namespace host
