// What the host's file manager drops, as a session script's drop line
// gives it: "drop " and the input. A line that parses is a point on the
// screen and at least one path, none empty. The drop of those paths (a
// relative one in a folder holding a file, a folder, a link, a pipe, a
// hidden file, a sparse file too large for DOS and a second file of the
// first one's name) reaches the shell exactly when a drive of its own was mapped for it, at
// the highest free letter, with one message; when the shell is done that
// drive goes and nothing else changed. Nothing dropped is ever written.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <istream>
#include <memory>
#include <streambuf>
#include <string>

#include "host/boot/boot.h"
#include "host/boot/host_drop.h"
#include "host/disk_system/disk_system.h"
#include "host/display/dump_registry.h"
#include "host/display/headless_presenter.h"
#include "host/display/session_script.h"
#include "host/graphics_services/wire_decoder.h"
#include "host/machine/machine.h"
#include "host/window_services/resource_files.h"
#include "host/window_services/window_services.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

namespace fs = std::filesystem;

// A script that answers every alert with Enter, for ever.
class endless_enter : public std::istream {
public:
    endless_enter() : std::istream(&lines_) {}

private:
    struct lines : std::streambuf {
        std::string line = "key Enter\n";
        int_type underflow() override {
            setg(line.data(), line.data(), line.data() + line.size());
            return traits_type::to_int_type(line[0]);
        }
    } lines_;
};

struct place {
    fs::path root = fs::temp_directory_path() / ("korvane-fuzz-drop-" + std::to_string(::getpid()));
    fs::path items = root / "items";
    place() {
        fs::remove_all(root);
        fs::create_directories(root / "c");
        fs::create_directories(items / "folder" / "sub");
        fs::create_directories(items / "again");
        std::ofstream(items / "letter.txt") << "dear";
        std::ofstream(items / "folder" / "inner.txt") << "in";
        std::ofstream(items / "again" / "letter.txt") << "twice";
        std::ofstream(items / ".hidden") << "h";
        std::ofstream(items / "long name of a file.text") << "long";
        fs::create_symlink(items / "letter.txt", items / "link.txt");
        ::mkfifo((items / "pipe").c_str(), 0600);
        { std::ofstream big(items / "big.bin"); }
        fs::resize_file(items / "big.bin", 0x100000000ull);
    }
    ~place() { fs::remove_all(root); }

    // Sizes and times of everything under the items: a drop writes none.
    std::string state() const {
        std::string s;
        for (const auto& e : fs::recursive_directory_iterator(items)) {
            struct stat st {};
            ::lstat(e.path().c_str(), &st);
            s += e.path().string() + " " + std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
                 std::to_string(st.st_mtim.tv_nsec) + "\n";
        }
        return s;
    }
};

// The machine with its disk system (drive C: only) and window services.
struct services {
    host::machine machine;
    host::machine_scope scope{machine};
    host::disk_system dos;
    host::graphics_services graphics{machine.memory, host::screen_mode{640, 480, 16}};
    host::dump_registry dumps;
    host::headless_presenter display{std::make_unique<endless_enter>(), graphics.screen().frame(), dumps};
    host::window_services window{machine, graphics.screen(), display, dumps};
    explicit services(const fs::path& drive_c) : dos(machine, {{'C', drive_c, false, ""}}) {
        dos.set_console_echo(false);
        dos.install();
        if (window.resources().load(machine, host::built_resource_file(), {8, 16})) std::abort();
    }
};

std::string mapped_letters(const host::disk_system& dos) {
    std::string letters;
    for (char l = 'A'; l <= 'P'; ++l)
        if (dos.mapped(l)) letters += l;
    return letters;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static place here;
    static services s(here.root / "c");
    static const std::string before = here.state();
    const std::string line = "drop " + std::string(reinterpret_cast<const char*>(data), size);
    if (line.find('\n') != std::string::npos) return 0;  // one line of a script
    const host::script_line parsed = host::parse_script_line(line);
    if (!parsed.action || parsed.action->what != host::script_action::kind::drop) return 0;
    const host::script_action& drop = *parsed.action;
    fuzz_check(drop.x >= 0 && drop.x <= 32767 && drop.y >= 0 && drop.y <= 32767, "a drop point out of range");
    fuzz_check(!drop.paths.empty(), "a drop of nothing");
    for (const std::string& p : drop.paths) fuzz_check(!p.empty(), "an empty path in a drop");

    const std::string letters = mapped_letters(s.dos);
    // The letters as they would be with the drop's drive at the highest free one.
    std::string with_drop;
    bool placed = false;
    for (char l = 'P'; l >= 'A'; --l)
        if (letters.find(l) != std::string::npos || !placed) {
            placed = placed || letters.find(l) == std::string::npos;
            with_drop.insert(with_drop.begin(), l);
        }
    const std::size_t messages = s.window.events().pending_messages();
    // Relative paths are the items'; others are the host's as they stand.
    std::vector<std::string> paths;
    for (const std::string& p : drop.paths) paths.push_back(fs::path(p).is_absolute() ? p : (here.items / p).string());
    host::host_drop_receiver drops(s.dos, s.window);
    const bool sent = drops.receive(drop.x, drop.y, paths);
    const std::string during = mapped_letters(s.dos);
    fuzz_check(s.window.events().pending_messages() == messages + (sent ? 1 : 0),
               "a drop's message and its result disagree");
    fuzz_check(during == (sent ? with_drop : letters),
               "the drop's drive is not the highest free letter, or is there without a message");
    drops.finished();
    s.window.events().drop_messages_for(0);
    fuzz_check(mapped_letters(s.dos) == letters, "the drop's drive stays after the shell is done");
    fuzz_check(here.state() == before, "a drop changed what was dropped");
    return 0;
}
