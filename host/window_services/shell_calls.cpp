/*
 * Answers a desktop shell's requests to launch programs, keep a block of state, find files and
 * look up environment values. Strings and blocks arrive as far addresses, are copied out of the
 * machine's memory and handled as host values. A launch is logged first, then either run on the
 * spot or left in `pending_` until `take_pending` collects it. The file search tries candidate
 * names in turn and asks DOS, through interrupt 21h, which of them exists, with the scratch block
 * as its buffers.
 */
#include "host/window_services/shell_calls.h"

#include <algorithm>
#include <cctype>

#include "host/machine/programs.h"
#include "host/machine/registers.h"
#include "host/window_services/resource_store.h"

namespace host {

namespace {
constexpr std::size_t path_limit = 127;  // a DOS path and its terminator fit 128 bytes
// The scratch block in three parts: the name and its terminator in bytes 0 to 127, the DTA from
// 128, the current folder in the 64 bytes from 192, which end at `scratch_needed`.
constexpr std::uint32_t name_at = 0, dta_at = 128, folder_at = 192;

std::string upper(std::string s) {
    for (auto& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

shell_calls::shell_calls(machine& m, far_address scratch) : machine_(m), scratch_(scratch) {}

int shell_calls::run_next(int run, int graphics, int mode, far_address program, far_address tail) {
    if (!run) {
        pending_.reset();
        return 1;
    }
    real_memory& mem = machine_.memory;
    launch_request r;
    r.program = mem.read_string(program, path_limit);
    r.tail_length = mem.read8(tail);
    std::string text = mem.read_string(tail + 1, psp_layout::tail_capacity + 1);
    std::size_t cr = text.find('\x0D');
    // The carriage return ends the text when there is one. The length byte counts only without it,
    // and then for at most 126 characters: a byte of 200 takes 126, while `tail_length` still
    // records 200.
    r.tail = cr == std::string::npos ? text.substr(0, std::size_t(std::min(r.tail_length, 126))) : text.substr(0, cr);
    r.graphics = graphics;
    r.mode = mode;
    // Logged before the mode is looked at, so a mode 0 request for an unregistered program is in
    // the dump too.
    launches_.push_back(r);
    if (mode != 0) {
        pending_ = r;
        return 1;
    }
    // Mode 0: the program runs now, and the caller goes on when it has ended.
    const registered_program* p = machine_.find_program(r.program);
    if (!p) return 0;
    program_entry entry = p->entry;
    program_run ran = machine_.run_program(entry, r.tail);
    return ran.started ? 1 : 0;
}

int shell_calls::state_read(far_address buffer, int length) {
    std::size_t n = std::min<std::size_t>(std::size_t(std::max(length, 0)), buffer_.size());
    return machine_.memory.write_block(buffer, buffer_.data(), std::uint32_t(n)) ? 1 : 0;
}

int shell_calls::state_write(far_address buffer, int length) {
    std::size_t n = std::min<std::size_t>(std::size_t(std::max(length, 0)), buffer_.size());
    // Reading into a separate block keeps `buffer_` whole when the read fails.
    std::array<std::uint8_t, shell_buffer_size> incoming{};
    if (!machine_.memory.read_block(buffer, incoming.data(), std::uint32_t(n))) return 0;
    buffer_ = incoming;  // what lay beyond the written length goes
    return 1;
}

std::string shell_calls::shell_buffer_text() const {
    auto end = std::find(buffer_.begin(), buffer_.end(), std::uint8_t(0));
    return std::string(buffer_.begin(), end);
}

bool shell_calls::set_shell_buffer_text(const std::string& text) {
    if (text.size() + 1 > buffer_.size()) return false;
    std::fill(std::copy(text.begin(), text.end(), buffer_.begin()), buffer_.end(), std::uint8_t(0));
    return true;
}

// Looks the name up with find first (4Eh) on a DTA of our own, and makes it
// a full path from the drive's current folder (19h, 47h).
std::optional<std::string> shell_calls::full_path_if_found(const std::string& candidate) {
    real_memory& mem = machine_.memory;
    // Wildcards are refused because find first would match some other name, while the path
    // returned is built from the candidate's own text.
    if (candidate.size() > path_limit || candidate.find_first_of("*?") != std::string::npos) return std::nullopt;
    far_address name = scratch_ + name_at, dta = scratch_ + dta_at, folder = scratch_ + folder_at;
    mem.write_string(name, candidate);

    // The DTA in use belongs to the running program. Its address comes back in ES:BX and is set
    // again before the result is looked at, so a failed search restores it too.
    registers get_dta;
    get_dta.ax = 0x2F00;
    int86(0x21, get_dta);
    registers set_dta;
    set_dta.ax = 0x1A00;
    set_dta.ds = far_segment(dta);
    set_dta.dx = far_offset(dta);
    int86(0x21, set_dta);
    registers find;
    find.ax = 0x4E00;
    find.cx = 0x0007;  // read-only, hidden and system files too
    find.ds = far_segment(name);
    find.dx = far_offset(name);
    bool found = int86(0x21, find) && !find.carry();
    registers back;
    back.ax = 0x1A00;
    back.ds = get_dta.es;
    back.dx = get_dta.bx;
    int86(0x21, back);
    if (!found) return std::nullopt;

    std::string path = upper(candidate);
    char drive;
    std::string rest;
    if (path.size() >= 2 && path[1] == ':') {
        drive = path[0];
        rest = path.substr(2);
    } else {
        registers current;
        current.ax = 0x1900;
        int86(0x21, current);
        drive = char('A' + current.al());
        rest = path;
    }
    // A name without a leading backslash is relative to the drive's current folder, which 47h
    // gives without one: FOO.APP on C: in GAMES becomes C:\GAMES\FOO.APP, and in the root
    // C:\FOO.APP. Drives count from 1 here, so C is 3.
    if (rest.empty() || rest.front() != '\\') {
        registers dir;
        dir.ax = 0x4700;
        dir.dx = std::uint16_t(drive - 'A' + 1);
        dir.ds = far_segment(folder);
        dir.si = far_offset(folder);
        if (!int86(0x21, dir) || dir.carry()) return std::nullopt;
        std::string cwd = mem.read_string(folder, 64);
        rest = "\\" + cwd + (cwd.empty() ? "" : "\\") + rest;
    }
    std::string full = std::string(1, drive) + ":" + rest;
    if (full.size() > path_limit) return std::nullopt;
    return full;
}

int shell_calls::find_on_path(far_address name) {
    std::string given = machine_.memory.read_string(name, path_limit + 1);
    if (given.empty() || given.size() > path_limit) return 0;
    for (const std::string& candidate : search_path_candidates(given, machine_.environment_value("PATH"))) {
        if (auto full = full_path_if_found(candidate)) {
            // The path replaces the name in the caller's memory, which needs room for up to 128
            // bytes.
            machine_.memory.write_string(name, *full);
            return 1;
        }
    }
    return 0;
}

int shell_calls::environment_value(far_address pointer_out, far_address name) {
    real_memory& mem = machine_.memory;
    std::string wanted = mem.read_string(name, 64);
    // The equals sign makes the prefix comparison below exact: PATH= does not match an entry that
    // starts with PATHEXT=.
    if (!wanted.empty() && wanted.back() != '=') wanted += '=';
    mem.write32(pointer_out, 0);
    std::uint16_t psp = machine_.current_psp();
    if (!psp || wanted.size() < 2) return 0;
    std::uint16_t env = mem.read16(make_far(psp, psp_layout::environment));
    if (!env) return 0;
    // NAME=VALUE strings one after another, ended by an empty one.
    std::uint32_t at = 0;
    for (int count = 0; count < 512 && at < 0x8000; ++count) {
        far_address entry = far_of_linear(linear_of(make_far(env, 0)) + at);
        std::string s = mem.read_string(entry, 1024);
        if (s.empty()) break;
        if (s.compare(0, wanted.size(), wanted) == 0) {
            // The pointer goes just past the equals sign: in PATH=C:\DOS it is the entry's address
            // plus 5.
            mem.write32(pointer_out, far_of_linear(linear_of(entry) + std::uint32_t(wanted.size())));
            return 1;
        }
        at += std::uint32_t(s.size()) + 1;
    }
    return 0;
}

std::optional<launch_request> shell_calls::take_pending() {
    // Moving from an optional leaves it engaged, so without the reset the same request would seem
    // to be waiting again.
    std::optional<launch_request> r = std::move(pending_);
    pending_.reset();
    return r;
}

nlohmann::json shell_calls::dump_launches() const {
    nlohmann::json out = nlohmann::json::array();
    for (const launch_request& r : launches_)
        out.push_back({{"program", r.program},
                       {"tail", r.tail},
                       {"tail_length", r.tail_length},
                       {"graphics", r.graphics},
                       {"mode", r.mode}});
    return out;
}

}  // namespace host
