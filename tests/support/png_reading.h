#pragma once
// PNG files read back for the tests (libpng): any PNG, as 8-bit RGB. The
// program only writes them (host/display/png_file.h).
#include <filesystem>
#include <string>

#include "host/display/png_file.h"

namespace host {

bool read_png(const std::filesystem::path& path, rgb_image& image, std::string* error = nullptr);

}  // namespace host
