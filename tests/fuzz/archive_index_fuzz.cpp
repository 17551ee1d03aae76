// The index of an archive read from bytes, as an archive drive reads it at
// mapping. Whatever the bytes, the tree holds only what DOS can show
// safely: every name a stored name of one part (no "..", ".", '/', '\' or
// NUL), every DOS name a valid upper-case 8.3 name found again by lookup
// and unique in its folder, every file no larger than DOS addresses, the
// files together within the limit, every file's bytes in an entry that was
// read; and reading a file's entry gives no more than its size.
#include <set>
#include <string>
#include <vector>

#include "host/disk_system/archive_index.h"
#include "host/disk_system/dos_names.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

using namespace host;

// Small limits keep each input quick: a bomb stops at them.
constexpr archive_limits limits{8u << 20, 2000};

void check_tree(const archive_index& index) {
    fuzz_check(!index.nodes.empty() && index.nodes[0].folder, "no root folder");
    std::uint64_t bytes = 0;
    for (std::uint32_t n = 0; n < index.nodes.size(); ++n) {
        const archive_node& node = index.nodes[n];
        if (!node.folder) {
            fuzz_check(node.size <= 0xFFFFFFFFull, "a file larger than DOS addresses");
            fuzz_check(node.size == 0 || node.data, "a file of bytes in no entry");
            bytes += node.size;
        }
        std::set<std::string> names;
        for (auto c : node.children) {
            const archive_node& child = index.nodes[c];
            fuzz_check(child.parent == n, "a child whose parent is another folder");
            const std::string& h = child.host_name;
            fuzz_check(
                !h.empty() && h != "." && h != ".." && h.find_first_of(std::string("/\\\0", 3)) == std::string::npos,
                "a stored name that is not one part of a path");
            fuzz_check(dos_names::is_valid_83(child.dos_name) && child.dos_name == dos_names::upper(child.dos_name),
                       "a DOS name that is not an upper-case 8.3 name");
            fuzz_check(names.insert(child.dos_name).second, "two entries of one DOS name in a folder");
            fuzz_check(index.child(n, child.dos_name) == c, "a DOS name that lookup does not find");
        }
    }
    fuzz_check(bytes == index.file_bytes && bytes <= limits.total_bytes, "the files pass the limit");
}

// Each file's entry read again in a fresh pass: it is there, and reading
// stops at the file's size.
void check_reads(const archive_index& index, const std::uint8_t* data, std::size_t size) {
    std::string why;
    int checked = 0;
    for (const archive_node& node : index.nodes) {
        if (node.folder || !node.data || checked++ == 8) continue;
        auto reader = archive_reader::open_bytes(data, size, why);
        fuzz_check(reader != nullptr, "an archive that opened once does not open again");
        archive_header h;
        while (reader->current() < std::int64_t(*node.data))
            fuzz_check(reader->next(h) == archive_reader::step::entry, "an indexed entry is not there again");
        static char buffer[64 * 1024];
        std::uint64_t read = 0;
        while (read < node.size) {
            const std::int64_t n =
                reader->read(buffer, std::size_t(std::min<std::uint64_t>(sizeof buffer, node.size - read)));
            if (n <= 0) break;
            read += std::uint64_t(n);
        }
        fuzz_check(read <= node.size, "more bytes than the file's size");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string why;
    auto reader = archive_reader::open_bytes(data, size, why);
    if (!reader) return 0;
    const archive_index index = read_archive_index(*reader, limits, 0);
    check_tree(index);
    check_reads(index, data, size);
    return 0;
}
