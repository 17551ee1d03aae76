/*
 * Lets libarchive pull an archive through callbacks over a descriptor, or straight from memory,
 * and turns each entry into a plain header record. Both openers create the object, let start()
 * enable the formats, then hand libarchive its source. After that next() moves forward one entry
 * at a time and read() delivers the data of the entry it stopped at. A hard failure in either sets
 * failed_, after which both refuse; only a new reader starts over.
 */
#include "host/disk_system/archive_reader.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <vector>

namespace host {

// The archive file as libarchive reads it: pread at a place of this pass's
// own, so passes over one descriptor never disturb each other.
struct archive_reader::file_source {
    int fd = -1;
    std::int64_t at = 0;
    std::int64_t size = 0;
    std::vector<char> buffer = std::vector<char>(64 * 1024);
};

namespace {

// Returning 0 tells libarchive that the file has ended. The pointer handed out leads into the
// source's own buffer, so its bytes last only until the next call.
la_ssize_t read_source(struct archive* a, void* data, const void** out) {
    auto* s = static_cast<archive_reader::file_source*>(data);
    for (;;) {
        const ssize_t n = ::pread(s->fd, s->buffer.data(), s->buffer.size(), off_t(s->at));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            archive_set_error(a, errno, "the archive file cannot be read");
            return -1;
        }
        s->at += n;
        *out = s->buffer.data();
        return n;
    }
}

la_int64_t seek_source(struct archive*, void* data, la_int64_t offset, int whence) {
    auto* s = static_cast<archive_reader::file_source*>(data);
    // Any whence but SEEK_SET and SEEK_CUR counts from the end: with size 1000, offset -22 gives
    // 978.
    const std::int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? s->at : s->size;
    if (base + offset < 0) return ARCHIVE_FATAL;
    s->at = base + offset;
    return s->at;
}

la_int64_t skip_source(struct archive*, void* data, la_int64_t request) {
    auto* s = static_cast<archive_reader::file_source*>(data);
    // Never steps past the end: at 900 of 1000, a request of 500 moves 100 and reports that. After
    // a seek beyond the end the difference is negative and becomes 0.
    const std::int64_t skipped = std::max<std::int64_t>(0, std::min<std::int64_t>(request, s->size - s->at));
    s->at += skipped;
    return skipped;
}

// The formats of archives and disc images DOS software travels in. Every
// filter of compressed streams libarchive has built in (none that runs
// another program).
void support_formats(struct archive* a) {
    archive_read_support_format_zip(a);
    archive_read_support_format_7zip(a);
    archive_read_support_format_tar(a);
    archive_read_support_format_gnutar(a);
    archive_read_support_format_lha(a);
    archive_read_support_format_iso9660(a);
    archive_read_support_format_rar(a);
    archive_read_support_format_rar5(a);
    archive_read_support_format_cab(a);
    archive_read_support_format_cpio(a);
    archive_read_support_format_ar(a);
    archive_read_support_format_xar(a);
    archive_read_support_filter_gzip(a);
    archive_read_support_filter_bzip2(a);
    archive_read_support_filter_xz(a);
    archive_read_support_filter_lzma(a);
    archive_read_support_filter_lzip(a);
    archive_read_support_filter_zstd(a);
    archive_read_support_filter_compress(a);
}

archive_header::kind kind_of(struct archive_entry* e) {
    // Tested before the file type, because a hard link can carry the type of a regular file and
    // would then pass for one with data of its own.
    if (archive_entry_hardlink(e)) return archive_header::kind::hard_link;
    switch (archive_entry_filetype(e)) {
        case AE_IFREG:
            return archive_header::kind::file;
        case AE_IFDIR:
            return archive_header::kind::folder;
        case AE_IFLNK:
            return archive_header::kind::symbolic_link;
        default:
            return archive_header::kind::other;
    }
}

// Names as UTF-8 where the archive says how they are written, else the
// stored bytes.
std::string text_of(const char* utf8, const char* stored) {
    if (utf8) return utf8;
    return stored ? stored : "";
}

}  // namespace

archive_reader::archive_reader() : a_(archive_read_new()) {}

// The handle is freed in the body, before the members are destroyed, so the callback data in
// source_ still exists while libarchive closes.
archive_reader::~archive_reader() {
    if (a_) archive_read_free(a_);
}

bool archive_reader::start(std::string& why) {
    if (!a_) {
        why = "there is not enough memory to read it";
        return false;
    }
    support_formats(a_);
    return true;
}

std::unique_ptr<archive_reader> archive_reader::open_file(int fd, std::string& why) {
    std::unique_ptr<archive_reader> r(new archive_reader());
    if (!r->start(why)) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        why = "the file cannot be read";
        return nullptr;
    }
    r->source_ = std::make_unique<file_source>();
    r->source_->fd = fd;
    r->source_->size = st.st_size;
    archive_read_set_callback_data(r->a_, r->source_.get());
    archive_read_set_read_callback(r->a_, read_source);
    archive_read_set_seek_callback(r->a_, seek_source);
    archive_read_set_skip_callback(r->a_, skip_source);
    if (archive_read_open1(r->a_) != ARCHIVE_OK) {
        why = r->error();
        return nullptr;
    }
    return r;
}

std::unique_ptr<archive_reader> archive_reader::open_bytes(const void* data, std::size_t size, std::string& why) {
    std::unique_ptr<archive_reader> r(new archive_reader());
    if (!r->start(why)) return nullptr;
    // libarchive does not copy the bytes, so the caller must keep them in place as long as the
    // reader.
    if (archive_read_open_memory(r->a_, data, size) != ARCHIVE_OK) {
        why = r->error();
        return nullptr;
    }
    return r;
}

archive_reader::step archive_reader::next(archive_header& out) {
    if (failed_) return step::damaged;
    struct archive_entry* e = nullptr;
    const int status = archive_read_next_header(a_, &e);
    if (status == ARCHIVE_EOF) return step::end;
    // ARCHIVE_WARN (-20) still delivers a usable entry; only lower codes such as ARCHIVE_FATAL
    // (-30) end the pass.
    if (status < ARCHIVE_WARN) {
        failed_ = true;
        return step::damaged;
    }
    // Starts from -1, so the first header makes it 0. Each header read counts, whatever its kind,
    // so a number finds the same entry in a later pass.
    ++current_;
    out = {};
    out.path = text_of(archive_entry_pathname_utf8(e), archive_entry_pathname(e));
    out.type = kind_of(e);
    // An absent or negative size leaves the optional empty, which differs from a real 0.
    if (archive_entry_size_is_set(e) && archive_entry_size(e) >= 0) out.size = std::uint64_t(archive_entry_size(e));
    out.modified = archive_entry_mtime_is_set(e) ? archive_entry_mtime(e) : 0;
    if (out.type == archive_header::kind::hard_link)
        out.link = text_of(archive_entry_hardlink_utf8(e), archive_entry_hardlink(e));
    else if (out.type == archive_header::kind::symbolic_link)
        out.link = text_of(archive_entry_symlink_utf8(e), archive_entry_symlink(e));
    out.encrypted = archive_entry_is_encrypted(e);
    return step::entry;
}

std::int64_t archive_reader::read(void* out, std::size_t count) {
    if (failed_ || current_ < 0) return -1;
    const la_ssize_t n = archive_read_data(a_, out, count);
    if (n < 0) {
        // A warning with no bytes is no data.
        if (n == ARCHIVE_WARN) return 0;
        failed_ = true;
        return -1;
    }
    return n;
}

std::string archive_reader::error() const {
    const char* text = a_ ? archive_error_string(a_) : nullptr;
    return text ? text : "it is no archive that can be read";
}

bool archive_reader::disc_image() const {
    // The mask drops the variant bits: ISO 9660 with Rock Ridge is 0x40001 and becomes 0x40000.
    // libarchive settles the format while reading the first header, so ask after next().
    return (archive_format(a_) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_ISO9660;
}

}  // namespace host
