// read_png on any file. It reads an image or says why; an image read has a
// size and exactly width x height x 3 bytes, and written again it reads
// back the same.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/display/png_file.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

namespace fs = std::filesystem;

struct place {
    fs::path root = fs::temp_directory_path() / ("korvane-fuzz-png-" + std::to_string(::getpid()));
    place() {
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~place() { fs::remove_all(root); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static place here;
    const fs::path file = here.root / "in.png", again = here.root / "again.png";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    host::rgb_image image;
    std::string why;
    if (!host::read_png(file, image, &why)) {
        fuzz_check(!why.empty(), "a file refused without a reason");
        return 0;
    }
    fuzz_check(image.width > 0 && image.height > 0, "an image without a size");
    fuzz_check(image.bytes.size() == std::size_t(image.width) * std::size_t(image.height) * 3,
               "an image whose bytes are not width x height x 3");
    host::rgb_image back;
    fuzz_check(host::write_png(image, again, &why) && host::read_png(again, back, &why),
               "an image read cannot be written");
    fuzz_check(back.width == image.width && back.height == image.height && back.bytes == image.bytes,
               "an image written reads back otherwise");
    return 0;
}
