// The image reader fed from bytes: the input is the start of a disk image,
// made as long as its boot sector says with zeros (at most 4 MiB), so the
// corpus keeps only the bytes mkfs.fat and mcopy wrote. Whatever the bytes,
// mapping and walking the image ends, without a crash; every listed name
// is one DOS can list; a file reads at most its size. When it maps, a new
// folder and files written into it (one of them aside, then put in
// place) leave every file that read before
// reading the same bytes, and the image mapping again.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host/disk_system/disk_geometry.h"
#include "host/disk_system/dos_names.h"
#include "host/disk_system/fat/image_drive.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

using namespace host;

constexpr std::size_t largest_image = 4u << 20;

std::size_t claimed_size(const std::uint8_t* data, std::size_t size) {
    if (size < 0x24) return size;
    std::size_t sector = std::size_t(data[0x0B] | data[0x0C] << 8);
    std::size_t total = std::size_t(data[0x13] | data[0x14] << 8);
    if (!total) total = std::size_t(data[0x20] | data[0x21] << 8 | data[0x22] << 16) | std::size_t(data[0x23]) << 24;
    std::size_t claimed = sector * total;
    return claimed > size && claimed <= largest_image ? claimed : size;
}

// Every file's bytes, below `folder`, down to a few levels.
void walk(drive& d, const dos_path& folder, int depth, std::map<std::string, std::string>& files) {
    auto listed = d.list(folder);
    if (!listed.ok() || depth > 4) return;
    for (const dos_entry& e : listed.value) {
        if (e.name == "." || e.name == "..") continue;
        fuzz_check(!e.name.empty() && e.name.size() <= 12, "a listed name DOS cannot hold");
        dos_path path = folder;
        path.push_back(e.name);
        if (e.attributes & dos_attribute::folder) {
            walk(d, path, depth + 1, files);
            continue;
        }
        auto f = d.open(path, file_access::read);
        if (!f.ok()) continue;
        std::string bytes(std::min<std::uint32_t>(e.size, 1u << 20) + 1, '\0');
        auto n = f.value->read(bytes.data(), std::uint32_t(bytes.size()));
        if (!n.ok()) continue;
        fuzz_check(n.value <= e.size, "a file read past its size");
        bytes.resize(n.value);
        std::string key;
        for (const std::string& p : path) key += "\\" + p;
        files[key] = bytes;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > largest_image) return 0;
    std::string image = (std::filesystem::temp_directory_path() / "korvane-fat-fuzz-XXXXXX").string();
    int fd = ::mkstemp(image.data());
    if (fd < 0) return 0;
    std::vector<std::uint8_t> bytes(data, data + size);
    bytes.resize(claimed_size(data, size), 0);
    bool written = ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    ::close(fd);
    std::map<std::string, std::string> before;
    bool mapped = false;
    if (written) {
        image_drive::opening o = image_drive::open(image, 0);
        if (o.drive) {
            mapped = true;
            walk(*o.drive, {}, 0, before);
            o.drive->own_label();
            o.drive->space();
            if (o.drive->make_folder({"FUZZ"}) == 0) {
                auto f = o.drive->create_named({"FUZZ", "NEWFILE.TXT"}, "new file.txt", 0);
                if (f.ok()) f.value->write(bytes.data(), std::uint32_t(std::min<std::size_t>(bytes.size(), 5000)));
                auto aside = o.drive->create_aside({"FUZZ", "ASIDE.TXT"}, "a copy.txt", 0);
                if (aside.ok()) {
                    aside.value->write(bytes.data(), std::uint32_t(std::min<std::size_t>(bytes.size(), 3000)));
                    aside.value->put_in_place(false, 0);
                }
            }
        }
    }
    if (mapped) {
        image_drive::opening again = image_drive::open(image, 0);
        fuzz_check(again.drive != nullptr, "an image that mapped does not map after a change");
        std::map<std::string, std::string> after;
        walk(*again.drive, {}, 0, after);
        for (auto& [path, content] : before) {
            auto it = after.find(path);
            fuzz_check(it != after.end() && it->second == content, "a file changed by a change made beside it");
        }
    }
    ::unlink(image.c_str());
    return 0;
}
