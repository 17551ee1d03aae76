#pragma once
// Formatting a diskette image: a fresh FAT12 file system of the image's
// size, as DOS formats a diskette of that size — a boot sector with its
// parameter block, two empty FATs, an empty root holding the volume label
// when there is one. The data clusters are left as they were (DOS does not
// clear them either); a new image file is all zeros.
#include <cstdint>
#include <string>

namespace host {

// Formats the image file at `path` as a diskette of `bytes` (one of the
// standard sizes), making the file when it is not there. The file is
// locked meanwhile, like a mapped image. Empty, or why it could not be done.
std::string format_diskette_image(const std::string& path, std::uint64_t bytes, const std::string& label);

// The same into an image file open (and locked) as `fd`.
std::string write_fresh_file_system(int fd, std::uint64_t bytes, const std::string& label, const std::string& path);

// Whether a file name is one a diskette image goes by: *.IMA, *.IMG, *.VFD.
bool diskette_image_name(const std::string& name);

}  // namespace host
