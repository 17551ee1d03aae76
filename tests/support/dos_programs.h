#pragma once
// Small DOS programs for tests that run them in DOSBox, and whether DOSBox
// is there to run them.
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>

namespace dos_programs {

// Whether an executable "dosbox" lies in a folder of PATH.
inline bool have_dosbox() {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && std::filesystem::exists(std::filesystem::path(folder) / "dosbox")) return true;
    return false;
}

// A .COM that creates the file `out` (8.3, at most 9 characters with the
// dot) in its current folder, writes its command tail into it and ends:
//   mov ah,3Ch / xor cx,cx / mov dx,name / int 21h / mov bx,ax
//   mov ah,40h / mov cl,[80h] / xor ch,ch / mov dx,81h / int 21h
//   mov ah,3Eh / int 21h / mov ax,4C00h / int 21h / name db out,0
inline std::string tail_writer(const std::string& out) {
    if (out.size() > 9) throw std::invalid_argument("not an 8.3 name: " + out);
    const std::string code(
        "\xB4\x3C\x31\xC9\xBA\x21\x01\xCD\x21\x89\xC3"
        "\xB4\x40\x8A\x0E\x80\x00\x30\xED\xBA\x81\x00\xCD\x21"
        "\xB4\x3E\xCD\x21\xB8\x00\x4C\xCD\x21",
        33);
    return code + out + std::string(10 - out.size(), '\0');
}

}  // namespace dos_programs
