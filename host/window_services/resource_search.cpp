// Finding and reading the resource file the way a DOS program would: through
// interrupt 21h, so the drive mapping and its safety checks of the disk
// system apply unchanged, and a name resolves against the current drive and
// folder exactly as the shell's own opens do.
#include <cstdio>
#include <cstdlib>

#include "host/machine/host_messages.h"
#include "host/machine/registers.h"
#include "host/window_services/resource_store.h"

namespace host {

// Gives the names in the order they are to be tried: the name itself, then one for each PATH
// folder. A name that carries a drive or folder is tried only as it stands. X.RSC with the path
// "C:\A; D:" gives X.RSC, C:\A\X.RSC and D:X.RSC.
std::vector<std::string> search_path_candidates(const std::string& name, const std::string& path_value) {
    std::vector<std::string> out;
    if (name.empty()) return out;
    out.push_back(name);
    if (name.find(':') != std::string::npos || name.find('\\') != std::string::npos) return out;
    std::size_t start = 0;
    // An empty path or a trailing semicolon gives one more pass with an empty folder, which is
    // skipped below.
    while (start <= path_value.size()) {
        std::size_t end = path_value.find(';', start);
        if (end == std::string::npos) end = path_value.size();
        std::string folder = path_value.substr(start, end - start);
        while (!folder.empty() && folder.front() == ' ') folder.erase(folder.begin());
        while (!folder.empty() && folder.back() == ' ') folder.pop_back();
        if (!folder.empty()) {
            if (folder.back() != '\\' && folder.back() != ':') folder += '\\';
            out.push_back(folder + name);
        }
        start = end + 1;
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> read_dos_file(machine& m, const std::string& dos_path, std::uint32_t limit,
                                                       bool* too_large) {
    constexpr std::uint16_t chunk = 4096;
    if (too_large) *too_large = false;
    // 127 characters and the closing zero fill the 128 bytes set aside before the chunk.
    if (dos_path.size() > 127) return std::nullopt;
    // Scratch for the path and one chunk, given back before returning.
    const std::uint32_t mark = m.services_mark();
    const far_address scratch = m.services_allocate(128 + chunk);
    if (scratch == 0) return std::nullopt;
    // Gives the scratch back on each return from here on, so the file's bytes are copied out of
    // the machine's memory inside the loop.
    struct release {
        machine& m;
        std::uint32_t mark;
        ~release() { m.services_release_to(mark); }
    } give_back{m, mark};

    const far_address path_at = scratch;
    const far_address buffer_at = far_of_linear(linear_of(scratch) + 128);
    m.memory.write_string(path_at, dos_path);

    registers r;
    r.ax = 0x3D00;  // open for reading
    r.ds = far_segment(path_at);
    r.dx = far_offset(path_at);
    // AX is a handle only when carry is clear; otherwise it holds an error code.
    if (!int86(0x21, r) || r.carry()) return std::nullopt;
    const std::uint16_t handle = r.ax;

    std::vector<std::uint8_t> bytes;
    bool ok = true;
    for (;;) {
        registers rd;
        rd.ax = 0x3F00;
        rd.bx = handle;
        rd.cx = chunk;
        rd.ds = far_segment(buffer_at);
        rd.dx = far_offset(buffer_at);
        // A count above the request would make read_block run past the scratch buffer, so it
        // counts as a failed read.
        if (!int86(0x21, rd) || rd.carry() || rd.ax > chunk) {
            ok = false;
            break;
        }
        // No bytes without carry is the end of the file; a short read just leads to another pass.
        if (rd.ax == 0) break;
        // Tested before the append, so `bytes` stays within the limit; a file of exactly `limit`
        // bytes is accepted.
        if (bytes.size() + rd.ax > limit) {
            if (too_large) *too_large = true;
            ok = false;
            break;
        }
        const std::size_t had = bytes.size();
        bytes.resize(had + rd.ax);
        m.memory.read_block(buffer_at, bytes.data() + had, rd.ax);
    }
    // The loop breaks rather than returns on failure, so the handle is closed in that case too.
    registers rc;
    rc.ax = 0x3E00;
    rc.bx = handle;
    int86(0x21, rc);
    if (!ok) return std::nullopt;
    return bytes;
}

std::optional<std::string> resource_store::load_from_search_path(machine& m, const std::string& name,
                                                                 resource_cells cells) {
    // Generous, but a stray huge file is refused rather than read whole.
    constexpr std::uint32_t limit = 256 * 1024;
    // The first file that can be read decides. One that cannot be read moves the search on, but
    // one that is too large or that load refuses ends it with the reason, even if a later folder
    // has a good copy. An empty result means success.
    for (const std::string& candidate : search_path_candidates(name, m.environment_value("PATH"))) {
        bool too_large = false;
        auto bytes = read_dos_file(m, candidate, limit, &too_large);
        if (too_large) return candidate + ": larger than " + std::to_string(limit / 1024) + " KiB";
        if (!bytes) continue;
        if (auto why = load(m, *bytes, cells)) return candidate + ": " + *why;
        return std::nullopt;
    }
    return name + ": not found in the current folder or on the PATH";
}

void resource_failure_exit(const std::string& reason) {
    report_on_terminal("resource file " + reason);
    // std::exit does not unwind the stack, so destructors of the callers' local objects do not
    // run.
    std::exit(3);
}

}  // namespace host
