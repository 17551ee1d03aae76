#pragma once
// Small DOS programs for tests that run them in DOSBox, and whether DOSBox
// is there to run them.
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>

namespace dos_programs {

// The executable `name` in a folder of PATH; empty when there is none.
inline std::string on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && std::filesystem::exists(std::filesystem::path(folder) / name))
            return (std::filesystem::path(folder) / name).string();
    return {};
}

inline bool have_dosbox() { return !on_path("dosbox").empty(); }

// Empty when DOS programs can run here: DOSBox and bubblewrap are installed
// and bubblewrap can make a sandbox; else why not, for a test to skip with.
// (Where none can be made, every launch is refused: tests of the refusal
// run everywhere.)
inline std::string why_dos_programs_cannot_run() {
    static const std::string why = [] {
        if (!have_dosbox()) return std::string("dosbox is not installed (scripts/ensure-packages installs it)");
        const std::string bwrap = on_path("bwrap");
        if (bwrap.empty()) return std::string("bubblewrap is not installed (scripts/ensure-packages installs it)");
        if (std::system((bwrap + " --unshare-all --ro-bind / / true >/dev/null 2>&1").c_str()) != 0)
            return std::string("bubblewrap cannot make a sandbox on this machine (no user namespaces)");
        return std::string();
    }();
    return why;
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

// A .COM that runs about `seconds` (BIOS clock ticks, 18.2 a second) and
// ends:
//   mov ah,0 / int 1Ah / mov bx,dx / add bx,ticks
//   again: mov ah,0 / int 1Ah / cmp dx,bx / jb again / mov ax,4C00h / int 21h
inline std::string waiter(int seconds) {
    const int ticks = seconds * 182 / 10;
    if (ticks < 1 || ticks > 127) throw std::invalid_argument("a waiter runs 1 to 6 seconds");
    std::string code("\xB4\x00\xCD\x1A\x89\xD3\x83\xC3", 8);
    code += char(ticks);
    code += std::string("\xB4\x00\xCD\x1A\x39\xDA\x72\xF8\xB8\x00\x4C\xCD\x21", 13);
    return code;
}

// A .COM that writes what the text screen shows (the 4000 bytes of 80 x 25
// characters and their colours at B800:0000) into the new file `out` of its
// current folder and ends:
//   mov ah,3Ch / xor cx,cx / mov dx,name / int 21h / mov bx,ax
//   push ds / mov ax,0B800h / mov ds,ax / xor dx,dx / mov cx,4000
//   mov ah,40h / int 21h / pop ds / mov ah,3Eh / int 21h
//   mov ax,4C00h / int 21h / name db out,0
inline std::string screen_writer(const std::string& out) {
    if (out.size() > 12) throw std::invalid_argument("not an 8.3 name: " + out);
    const std::string code(
        "\xB4\x3C\x31\xC9\xBA\x24\x01\xCD\x21\x89\xC3"
        "\x1E\xB8\x00\xB8\x8E\xD8\x31\xD2\xB9\xA0\x0F"
        "\xB4\x40\xCD\x21\x1F\xB4\x3E\xCD\x21\xB8\x00\x4C\xCD\x21",
        36);
    return code + out + std::string(1, '\0');
}

// A .COM that waits for a key and ends: mov ah,0 / int 16h / mov ax,4C00h / int 21h.
inline std::string key_waiter() { return std::string("\xB4\x00\xCD\x16\xB8\x00\x4C\xCD\x21", 9); }

}  // namespace dos_programs
