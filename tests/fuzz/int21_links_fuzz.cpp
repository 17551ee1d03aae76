// Sequences of int 21h calls on a drive full of links that lead out of it
// (to a folder beside it, to an absolute path, to a file, to a missing
// file, to "/"). Each input is a program's calls: open, create, read,
// write, seek, close, delete, rename, folders, attributes, finds, dates.
// Whatever they do, nothing outside the drive changes, and nothing read
// holds a byte of the file outside.
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/disk_system/disk_system.h"
#include "host/machine/machine.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

namespace fs = std::filesystem;

// The read check searches for the tail "OUTSIDE-SECRET", so the two texts must change together.
// A.TXT holds "inside" and writes put only 'W' bytes, so the drive's own contents cannot match.
const std::string secret = "KORVANE-OUTSIDE-SECRET";

// One instance serves the whole process: the folders outside are laid out once and must stay as
// they are, while make_drive rebuilds the drive for each input.
struct place {
    fs::path root = fs::temp_directory_path() / ("korvane-fuzz-int21-" + std::to_string(::getpid()));
    fs::path drive = root / "drive", outside = root / "outside";
    // A folder the link to "/" leads to by a path DOS can spell.
    std::string far_name = "KF" + std::to_string(::getpid() % 1000000);
    fs::path far = fs::path("/tmp") / far_name;
    place() {
        fs::remove_all(root);
        fs::remove_all(far);
        fs::create_directories(outside / "SUB");
        fs::create_directories(far);
        std::ofstream(outside / "SECRET.TXT") << secret;
        std::ofstream(outside / "SUB" / "DEEP.TXT") << secret;
        std::ofstream(far / "FAR.TXT") << secret;
    }
    ~place() {
        fs::remove_all(root);
        fs::remove_all(far);
    }

    // The drive afresh: a folder, a file, and links out of every kind.
    void make_drive() const {
        fs::remove_all(drive);  // removes links, never what they lead to
        fs::create_directories(drive / "DOCS");
        std::ofstream(drive / "DOCS" / "A.TXT") << "inside";
        fs::create_directory_symlink("../outside", drive / "OUT");
        fs::create_directory_symlink(outside, drive / "ABS");
        fs::create_symlink(outside / "SECRET.TXT", drive / "FILE.TXT");
        // The target does not exist: a create that followed this link would add a file outside,
        // and the new path would show in outside_state.
        fs::create_symlink(outside / "NEW.TXT", drive / "DANGLING.TXT");
        fs::create_directory_symlink(outside / "SUB", drive / "DOCS" / "SUBLINK");
        fs::create_directory_symlink("../../outside", drive / "DOCS" / "UP");
        fs::create_directory_symlink("/", drive / "ROOT");
    }

    // Everything beside the drive, links not followed: path, kind, rights,
    // size, time and bytes.
    std::map<std::string, std::string> outside_state() const {
        std::map<std::string, std::string> state = state_below(far);
        for (auto& [path, text] : state_below(root)) state[path] = text;
        return state;
    }

    // Lists what is below top but not top itself. That matters for root, whose own modification
    // time changes each time make_drive recreates the drive in it.
    std::map<std::string, std::string> state_below(const fs::path& top) const {
        std::map<std::string, std::string> state;
        for (auto it = fs::recursive_directory_iterator(top); it != fs::recursive_directory_iterator(); ++it) {
            // The drive may change freely. Without disabling the recursion the next step would
            // descend into it, and its changes would count as outside ones.
            if (it->path() == drive) {
                it.disable_recursion_pending();
                continue;
            }
            struct stat st;
            if (::lstat(it->path().c_str(), &st) != 0) continue;
            // The nanosecond time catches a rewrite with equal bytes. Folders are entries too, so
            // a file made and deleted again in outside still shows by that folder's time.
            std::string text = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
                               std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
            if (S_ISREG(st.st_mode)) {
                std::ifstream in(it->path(), std::ios::binary);
                text += " " + std::string(std::istreambuf_iterator<char>(in), {});
            }
            state[it->path().string()] = text;
        }
        return state;
    }
};

// An input byte picks an entry by remainder, so adding or reordering entries changes what saved
// inputs do. With the four paths added at run time there are 24: byte 30 picks index 6,
// ROOT\ETC\HOSTNAME.
const char* const fixed_paths[] = {
    "OUT\\SECRET.TXT",
    "FILE.TXT",
    "ABS\\SECRET.TXT",
    "DANGLING.TXT",
    "DOCS\\SUBLINK\\DEEP.TXT",
    "DOCS\\UP\\SECRET.TXT",
    "ROOT\\ETC\\HOSTNAME",
    "..\\OUTSIDE\\SECRET.TXT",
    "C:\\DOCS\\A.TXT",
    "NEW.TXT",
    "DOCS",
    "OUT",
    "DOCS\\SUBLINK",
    "OUT\\NEW",
    "ABS\\SUB",
    "*.*",
    "OUT\\*.*",
    "DOCS\\UP\\*.*",
    "\\",
    "C:..\\X",
};
// Segments count in 16 bytes, so the two path areas lie 4096 bytes apart and the buffer has 64 KB
// before the first. A spelled path of at most 79 characters cannot run into its neighbour.
constexpr std::uint16_t buffer_segment = 0x2000, path_segment = 0x3000, second_path_segment = 0x3100,
                        find_segment = 0x3200;

// Turns the input into choices. Past the end it gives zeros, so a call whose arguments are cut
// short still runs. The data and the path table must outlive it.
class reader {
public:
    reader(const std::uint8_t* data, std::size_t size, const std::vector<std::string>& paths)
        : data_(data), size_(size), paths_(paths) {}
    bool more() const { return at_ < size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint16_t word() { return std::uint16_t(byte() | (byte() << 8)); }
    // A path from the table, or (for 0xFF) one spelled out in the input.
    std::string path() {
        const std::uint8_t pick = byte();
        if (pick != 0xFF) return paths_[pick % paths_.size()];
        std::string p;
        // The length byte gives 0 to 79 characters, cut short by a zero byte or the end of the
        // input: 0xFF, 3, 'A', 'B', 'C' spells ABC.
        for (std::size_t n = byte() % 80; n > 0 && more(); --n) {
            const char c = char(byte());
            if (c == 0) break;
            p += c;
        }
        return p;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_, at_ = 0;
    const std::vector<std::string>& paths_;
};

void run_calls(host::machine& m, reader& in) {
    std::vector<std::uint16_t> handles;
    const auto put_path = [&](std::uint16_t segment, const std::string& p) {
        m.memory.write_string(host::make_far(segment, 0), p);
    };
    const auto call = [&](std::uint16_t ax, host::registers r) {
        r.ax = ax;
        host::int86(0x21, r);
        return r;
    };
    const auto a_handle = [&]() -> std::uint16_t {
        // A closed handle stays in the list, so stale ones get tried too. With none opened yet,
        // byte 7 gives 5 + 1 = 6; DOS keeps 0 to 4 for the standard devices.
        const std::uint8_t pick = in.byte();
        // Handles the program opened, or ones it never had; never the console's.
        return handles.empty() ? std::uint16_t(5 + pick % 3) : handles[pick % handles.size()];
    };
    // Function 1Ah moves the disk transfer area, where finds leave their results, to a segment of
    // its own, away from the paths and the buffer.
    host::registers dta;
    dta.ds = find_segment;
    call(0x1A00, dta);
    for (int steps = 0; in.more() && steps < 64; ++steps) {
        host::registers r;
        r.ds = path_segment;
        const std::uint8_t op = in.byte();
        switch (op % 16) {
            case 0:    // open
            case 1: {  // create
                put_path(path_segment, in.path());
                // The mask keeps the read-only, hidden, system and archive bits and drops volume
                // label and directory.
                r.cx = in.byte() & 0x27;
                r = call(op % 16 == 0 ? std::uint16_t(0x3D00 | (in.byte() % 3)) : 0x3C00, r);
                if (!r.carry()) handles.push_back(r.ax);
                break;
            }
            case 2: {  // read, and what was read holds nothing of outside
                r.bx = a_handle();
                r.cx = std::uint16_t(in.word() % 4096);
                r.ds = buffer_segment;
                // Cleared first, so bytes of an earlier call cannot pass for this read's. The
                // length is at most 4095, within the cleared 4096.
                std::fill_n(m.memory.pointer(host::make_far(buffer_segment, 0), 4096), 4096, std::uint8_t(0));
                r = call(0x3F00, r);
                if (!r.carry()) {
                    const auto* p = m.memory.pointer(host::make_far(buffer_segment, 0), 4096);
                    const std::string got(reinterpret_cast<const char*>(p), std::min<std::uint16_t>(r.ax, 4096));
                    fuzz_check(got.find("OUTSIDE-SECRET") == std::string::npos, "a read reached the file outside");
                }
                break;
            }
            case 3: {  // write
                r.bx = a_handle();
                r.cx = std::uint16_t(in.word() % 512);
                r.ds = buffer_segment;
                std::fill_n(m.memory.pointer(host::make_far(buffer_segment, 0), 512), 512, std::uint8_t('W'));
                call(0x4000, r);
                break;
            }
            case 4:
                r.bx = a_handle();
                call(0x3E00, r);
                break;
            case 5:
                put_path(path_segment, in.path());
                call(0x4100, r);
                break;
            case 6:
                put_path(path_segment, in.path());
                put_path(second_path_segment, in.path());
                r.es = second_path_segment;
                call(0x5600, r);
                break;
            case 7:
                put_path(path_segment, in.path());
                call(0x3900, r);
                break;
            case 8:
                put_path(path_segment, in.path());
                call(0x3A00, r);
                break;
            case 9:
                // A changed current folder stays for the later calls, so a bare name can then go
                // through a link, such as NEW.TXT after OUT.
                put_path(path_segment, in.path());
                call(0x3B00, r);
                break;
            case 10:
                put_path(path_segment, in.path());
                r.cx = in.byte() & 0x27;
                call(std::uint16_t(0x4300 | (in.byte() & 1)), r);
                break;
            case 11: {  // find first, then the rest
                put_path(path_segment, in.path());
                // Asks for read-only, hidden, system, directory and archive entries as well as
                // plain files; only the volume label bit is left out.
                r.cx = 0x37;
                r = call(0x4E00, r);
                // The search goes on from the transfer area, so fresh registers do; 32 steps bound
                // a large folder.
                for (int n = 0; n < 32 && !r.carry(); ++n) r = call(0x4F00, host::registers{});
                break;
            }
            case 12:
                r.bx = a_handle();
                r.cx = in.word();
                r.dx = in.word();
                call(std::uint16_t(0x4200 | (in.byte() % 3)), r);
                break;
            case 13:
                r.bx = a_handle();
                r.cx = in.word();
                r.dx = in.word();
                call(std::uint16_t(0x5700 | (in.byte() & 1)), r);
                break;
            case 14: {  // duplicate a handle
                r.bx = a_handle();
                r = call(0x4500, r);
                if (!r.carry()) handles.push_back(r.ax);
                break;
            }
            default: {  // the current folder
                r.ds = buffer_segment;
                r.dx = 0;
                call(0x4700, r);
                break;
            }
        }
    }
    // Some of these handles may already be closed, so the results are ignored.
    for (std::uint16_t h : handles) {
        host::registers r;
        r.bx = h;
        call(0x3E00, r);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const place where;
    where.make_drive();
    // Taken once, before the first input's calls; all later inputs are held to the same snapshot.
    static const std::map<std::string, std::string> before = where.outside_state();
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> all(std::begin(fixed_paths), std::end(fixed_paths));
        const std::string far = "ROOT\\TMP\\" + where.far_name;
        for (const char* rest : {"", "\\FAR.TXT", "\\NEW.TXT", "\\*.*"}) all.push_back(far + rest);
        return all;
    }();
    {
        // The inner block ends the disk system and the machine before the outside is compared, so
        // whatever their destructors write counts too.
        host::machine m;
        host::machine_scope scope{m};
        host::disk_system dos(m, {{'C', where.drive, false, ""}});
        dos.set_console_echo(false);
        dos.install();
        reader in(data, size, paths);
        const auto ran = m.run_program(
            [&](std::uint16_t) {
                run_calls(m, in);
                m.end_program(0);
            },
            "");
        // Without this a program that never ran would pass, as nothing would have changed.
        fuzz_check(ran.started, "the program did not start");
    }
    fuzz_check(where.outside_state() == before, "something outside the drive changed");
    return 0;
}
