/*
 * Builds the bubblewrap command line that runs a program in a sandbox, and tests whether such a
 * sandbox can be made at all. The command is a flat list of words that bubblewrap applies in
 * order, so a later mount covers an earlier one and the program with its arguments has to come
 * last. sandbox_command puts the list together through helpers that append to one shared builder,
 * and sandbox_works runs that same command with a harmless program, so the test goes through the
 * same construction as a real launch.
 */
#include "host/boot/dosbox_sandbox.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace host {

namespace {

namespace fs = std::filesystem;

// Inside the sandbox: an empty home and runtime folder on the private /tmp.
constexpr const char* inner_home = "/tmp/home";
constexpr const char* inner_runtime = "/tmp/run";

// An unset variable and one set to nothing both come back as "", so callers need only test for
// empty.
std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Uses lstat, which looks at the link itself; a path that does not exist gives false.
bool is_symlink(const fs::path& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The X server's socket for DISPLAY (":1", ":1.0", "unix:1"); empty for a
// display over the network, which the sandbox cannot reach.
std::string x_socket(const std::string& display) {
    // For "unix:1.0" the prefix is cut to ":1.0", the dot is at 2, so one character is taken and
    // the result is /tmp/.X11-unix/X1. "localhost:10.0" does not start with a colon and gives
    // empty.
    std::string rest = display;
    if (rest.rfind("unix:", 0) == 0) rest = rest.substr(4);
    if (rest.empty() || rest[0] != ':') return {};
    std::string number = rest.substr(1, rest.find('.') == std::string::npos ? std::string::npos : rest.find('.') - 1);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return {};
    return "/tmp/.X11-unix/X" + number;
}

class command_builder {
public:
    std::vector<std::string> words;

    void add(std::initializer_list<std::string> w) { words.insert(words.end(), w); }
    void set(const std::string& name, const std::string& value) { add({"--setenv", name, value}); }
    // The sandbox starts with a cleared environment, so a host variable reaches the program only
    // when it is set again; one that is unset here stays unset there.
    void keep(const char* name) {
        if (std::getenv(name)) set(name, variable(name));
    }
};

void add_system(command_builder& c) {
    // The system's programs and libraries, read-only; on a merged /usr the
    // top-level folders are links into it.
    c.add({"--ro-bind", "/usr", "/usr"});
    for (const char* top : {"/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32"}) {
        // The link test comes first because is_directory follows links and would accept a linked
        // /bin too. A folder this system lacks, such as /lib32, matches neither test and is left
        // out.
        if (is_symlink(top))
            c.add({"--symlink", fs::read_symlink(top).string(), top});
        else if (fs::is_directory(top))
            c.add({"--ro-bind", top, top});
    }
    // What the dynamic linker, the C library's time and the sound library read.
    for (const char* file : {"/etc/ld.so.cache", "/etc/ld.so.conf", "/etc/ld.so.conf.d", "/etc/localtime", "/etc/alsa",
                             "/etc/asound.conf"})
        c.add({"--ro-bind-try", file, file});
}

// Must come after the private /tmp is mounted: the X socket, the authority file and the runtime
// folder all lie under it and would be hidden by a later mount. The "-try" binds skip a source
// that is missing, so a host without sound or Wayland still starts.
void add_display(command_builder& c) {
    c.add({"--dev-bind-try", "/dev/snd", "/dev/snd", "--dir", inner_runtime});
    c.set("XDG_RUNTIME_DIR", inner_runtime);
    const std::string display = variable("DISPLAY");
    if (std::string socket = x_socket(display); !socket.empty()) {
        c.add({"--ro-bind-try", socket, socket});
        c.set("DISPLAY", display);
        std::string authority = variable("XAUTHORITY");
        if (authority.empty() && !variable("HOME").empty()) authority = variable("HOME") + "/.Xauthority";
        if (!authority.empty() && fs::exists(authority)) {
            const std::string inside = std::string(inner_home) + "/.Xauthority";
            c.add({"--ro-bind", authority, inside});
            c.set("XAUTHORITY", inside);
        }
    }
    // This is still the host's folder: the set above only added words to the command and left our
    // own environment as it was.
    const std::string runtime = variable("XDG_RUNTIME_DIR");
    if (runtime.empty()) return;
    // A name with a slash is a path of its own rather than a socket in the runtime folder, so it
    // is not joined to it.
    if (std::string wayland = variable("WAYLAND_DISPLAY"); !wayland.empty() && wayland.find('/') == std::string::npos) {
        c.add({"--ro-bind-try", runtime + "/" + wayland, std::string(inner_runtime) + "/" + wayland});
        c.set("WAYLAND_DISPLAY", wayland);
    }
    c.add({"--ro-bind-try", runtime + "/pulse/native", std::string(inner_runtime) + "/pulse/native"});
}

}  // namespace

std::optional<fs::path> find_on_path(const std::string& name) {
    std::stringstream folders(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        // An empty entry, as in "/usr/bin::/bin", is passed over instead of being taken as the
        // current folder.
        if (folder.empty()) continue;
        fs::path candidate = fs::path(folder) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

std::vector<std::string> sandbox_command(const fs::path& bwrap, const sandbox_request& request) {
    command_builder c;
    c.add({bwrap.string()});
    // Every namespace: no network, no other process, no shared memory; the
    // program ends with us; a new session, so it cannot type into our
    // terminal. No capability either: run by root, bubblewrap would keep
    // them all inside, and with them the power to write where the file
    // permissions say no.
    c.add({"--unshare-all", "--die-with-parent", "--new-session", "--clearenv", "--cap-drop", "ALL"});
    if (request.info_fd >= 0) c.add({"--info-fd", std::to_string(request.info_fd)});
    add_system(c);
    c.add({"--dev", "/dev", "--proc", "/proc", "--tmpfs", "/tmp", "--dir", inner_home, "--chdir", inner_home});
    if (request.window) add_display(c);
    // Outer folders first, so a drive inside another keeps its own rights.
    std::vector<sandbox_bind> binds = request.binds;
    // A path sorts before anything that extends it: /home/u is mounted before /home/u/games, so a
    // writable games folder stays writable inside a read-only parent.
    std::sort(binds.begin(), binds.end(), [](const sandbox_bind& a, const sandbox_bind& b) { return a.path < b.path; });
    for (const sandbox_bind& b : binds) {
        const std::string p = b.path.string();
        // Each folder appears at its host path, so paths written for the host hold inside as well;
        // a folder that has gone is skipped.
        c.add({b.writable ? "--bind-try" : "--ro-bind-try", p, p});
    }
    c.set("HOME", inner_home);
    c.set("PATH", "/usr/bin:/bin");
    for (const char* name : {"LANG", "LC_ALL", "LC_CTYPE", "LC_MESSAGES", "TZ"}) c.keep(name);
    // Set after the defaults, so the request's value wins when it names HOME, PATH or a locale
    // variable.
    for (const auto& [name, value] : request.environment) c.set(name, value);
    c.add({request.program.string()});
    c.words.insert(c.words.end(), request.arguments.begin(), request.arguments.end());
    return c.words;
}

bool sandbox_works(const fs::path& bwrap, std::string& why, std::string& detail) {
    auto truth = find_on_path("true");
    sandbox_request probe;
    probe.program = truth ? *truth : fs::path("/usr/bin/true");
    std::vector<std::string> words = sandbox_command(bwrap, probe);
    std::vector<char*> argv;
    // These pointers refer into `words`, which must stay unchanged until the child has called
    // execv.
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    int pipe_ends[2];
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0) {
        why = "DOS programs run in a sandbox, and it could not be tried here.";
        return false;
    }
    pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipe_ends[1], 2);
        int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) ::dup2(null, 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipe_ends[1]);
    detail.clear();
    char buffer[512];
    // Read to the end before waiting, and keep reading once enough is held, or a child with much
    // to say would block on a full pipe. The limit is tested before each append, so at most 4095 +
    // 512 = 4607 bytes are kept.
    for (ssize_t got; (got = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
        if (detail.size() < 4096) detail.append(buffer, std::size_t(got));
    ::close(pipe_ends[0]);
    int status = 0;
    // When fork failed there is no child to wait for; -1 does not count as a normal exit, so the
    // failure path below is taken.
    if (child < 0 || ::waitpid(child, &status, 0) != child) status = -1;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;

    while (!detail.empty() && (detail.back() == '\n' || detail.back() == '\r')) detail.pop_back();
    if (detail.rfind("bwrap: ", 0) == 0) detail = detail.substr(7);
    if (detail.find("namespace") != std::string::npos)
        why = "DOS programs run in a sandbox, and this system cannot make one: it allows no user namespaces.";
    else
        why = "DOS programs run in a sandbox, and bubblewrap could not make one here.";
    return false;
}

}  // namespace host
