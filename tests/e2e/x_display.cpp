/*
 * Starts a private Xvfb server as a child process, runs command-line X tools against it and turns
 * their output into values a test can compare. The constructor leaves either a display number,
 * from which the other methods address the server, or a reason in `why_`; the destructor ends the
 * server. Window ids found by title feed the calls that photograph, point at or close a window.
 * Most of these go through `tool`, which forks, execs and collects standard output, while
 * `ask_to_close` speaks to the server through Xlib. Screenshots become packed RGB in `decode_xwd`,
 * which `unscale` can reduce to one pixel per block.
 */
#include "tests/e2e/x_display.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

namespace e2e {

namespace {

bool on_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (::access((folder + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

// Reads what is available on `fd` until it closes or `limit` passes.
std::string read_until_closed(int fd, std::chrono::milliseconds limit, bool stop_at_newline) {
    std::string text;
    auto deadline = std::chrono::steady_clock::now() + limit;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    char buffer[65536];
    while (std::chrono::steady_clock::now() < deadline) {
        // The descriptor is non-blocking, so a silent writer cannot hold the loop past the
        // deadline; an empty pipe gives -1 and a short sleep. At the deadline, whatever has
        // arrived is returned.
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, std::size_t(n));
            // Xvfb keeps running after it reports its number, so its reader stops at the newline
            // instead of waiting for the pipe to close.
            if (stop_at_newline && text.find('\n') != std::string::npos) break;
        } else if (n == 0) {
            break;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    return text;
}

}  // namespace

x_display::x_display() {
    for (const char* tool : {"Xvfb", "xdotool", "xwd"})
        if (!on_path(tool)) {
            why_ = std::string(tool) + " is not installed (scripts/ensure-packages installs it)";
            return;
        }
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) {
        why_ = "cannot make a pipe for Xvfb";
        return;
    }
    pid_t child = ::fork();
    if (child == 0) {
        // Xvfb writes the number of the display it took, once it is ready.
        ::close(pipe_fds[0]);
        // If the write end already is descriptor 3, dup2 would do nothing and the close would drop
        // the only copy.
        if (pipe_fds[1] != 3) {
            ::dup2(pipe_fds[1], 3);
            ::close(pipe_fds[1]);
        }
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        // -noreset: by default the server resets once its last client has
        // gone, and a window started meanwhile finds no display ("x11 not
        // available"), as a test that starts one window after another did
        // on a busy machine.
        ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1400x1100x24", "-nolisten", "tcp", "-ac",
                 "-noreset", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipe_fds[1]);
    // The parent's write end must be closed by now: a child that dies early, such as by a failed
    // exec, then ends this read at once instead of after 20 seconds.
    std::string number = read_until_closed(pipe_fds[0], std::chrono::seconds(20), true);
    ::close(pipe_fds[0]);
    // Stored before the number is checked, so the destructor also ends a server that started but
    // reported nothing usable.
    pid_ = child;
    if (number.empty() || number.find_first_not_of("0123456789\n") != std::string::npos) {
        why_ = "Xvfb did not start";
        return;
    }
    number_ = std::atoi(number.c_str());
}

x_display::~x_display() {
    // Still -1 when no child was made; kill with -1 would signal every process the user may
    // signal.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

std::optional<std::string> x_display::tool(const std::vector<std::string>& arguments) const {
    int pipe_fds[2];
    // Nothing means failure; a tool that succeeds without printing gives an empty string instead.
    if (arguments.empty() || ::pipe(pipe_fds) != 0) return std::nullopt;
    std::string display = name();
    pid_t child = ::fork();
    if (child == 0) {
        ::setenv("DISPLAY", display.c_str(), 1);
        ::dup2(pipe_fds[1], 1);
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        // execvp takes pointers to mutable characters ending in a null one; `copy` owns the text
        // they point into.
        std::vector<std::string> copy = arguments;
        std::vector<char*> argv;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipe_fds[1]);
    // Output is drained before waitpid, since a tool blocked on a full pipe would never exit. A
    // full-screen dump at 32 bits a pixel is 1400 * 1100 * 4 bytes, about 6 MB.
    std::string out = read_until_closed(pipe_fds[0], std::chrono::seconds(20), false);
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return out;
}

std::optional<unsigned long> x_display::find_window(const std::string& title, std::chrono::milliseconds limit) const {
    auto deadline = std::chrono::steady_clock::now() + limit;
    // Searches at least once, even with a limit of zero.
    do {
        // xdotool reads this as a regular expression: the anchors keep "Files" from matching
        // "Files 2", and characters such as '(' in a title keep their special meaning.
        if (auto found = tool({"xdotool", "search", "--name", "^" + title + "$"})) {
            std::istringstream ids(*found);
            unsigned long id = 0;
            if (ids >> id) return id;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

std::optional<host::rgb_image> x_display::screenshot(unsigned long window) const {
    auto bytes = tool({"xwd", "-id", std::to_string(window), "-silent"});
    host::rgb_image image;
    if (!bytes || !decode_xwd(*bytes, image)) return std::nullopt;
    return image;
}

bool x_display::move_pointer(unsigned long window, int x, int y) const {
    return tool({"xdotool", "mousemove", "--window", std::to_string(window), std::to_string(x), std::to_string(y)})
        .has_value();
}

bool x_display::ask_to_close(unsigned long window) const {
    Display* d = XOpenDisplay(name().c_str());
    if (!d) return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask, the event goes to the client that created the window. A nonzero
    // result means it was sent, not that the window closed.
    Status sent = XSendEvent(d, window, False, NoEventMask, &e);
    XFlush(d);
    XCloseDisplay(d);
    return sent != 0;
}

// ------------------------------------------------------------ pictures

bool decode_xwd(const std::string& bytes, host::rgb_image& image) {
    // XWD header fields are big-endian 32-bit words, whatever the host's order: bytes 00 00 05 78
    // give 1400.
    auto word = [&](std::size_t i) -> std::uint32_t {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + 4 * i;
        return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
    };
    if (bytes.size() < 100) return false;
    std::uint32_t header_size = word(0), format = word(2), width = word(4), height = word(5), byte_order = word(7),
                  bits_per_pixel = word(11), bytes_per_line = word(12), red_mask = word(14), green_mask = word(15),
                  blue_mask = word(16), colours = word(19);
    constexpr std::uint32_t z_pixmap = 2, colour_entry_size = 12;
    if (format != z_pixmap || (bits_per_pixel != 32 && bits_per_pixel != 24) || width == 0 || height == 0) return false;
    // Pixels follow the header and the colour table: a 160-byte header with 256 colours puts them
    // at 160 + 256 * 12 = 3232.
    std::size_t data = std::size_t(header_size) + std::size_t(colours) * colour_entry_size;
    if (bytes.size() < data + std::size_t(bytes_per_line) * height) return false;
    auto channel = [](std::uint32_t pixel, std::uint32_t mask) {
        // Counting the trailing zeros of a zero mask is undefined, so this case leaves first.
        // Otherwise pixel 0x336699 with mask 0x00FF00 shifts by 8 to 0x66, and 102 * 255 / 255
        // stays 102.
        if (!mask) return std::uint8_t(0);
        int shift = __builtin_ctz(mask);
        std::uint32_t value = (pixel & mask) >> shift, top = mask >> shift;
        return std::uint8_t(value * 255 / top);
    };
    image.width = int(width);
    image.height = int(height);
    image.bytes.resize(std::size_t(width) * height * 3);
    const auto* base = reinterpret_cast<const unsigned char*>(bytes.data()) + data;
    std::size_t step = bits_per_pixel / 8;
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const unsigned char* p = base + std::size_t(y) * bytes_per_line + x * step;
            std::uint32_t pixel = 0;
            // Order 0 puts the lowest byte first: 99 66 33 00 gives 0x00336699. Otherwise the
            // first byte is the highest.
            for (std::size_t b = 0; b < step; ++b)
                pixel |= byte_order == 0 ? std::uint32_t(p[b]) << (8 * b) : std::uint32_t(p[b]) << (8 * (step - 1 - b));
            unsigned char* out = &image.bytes[(std::size_t(y) * width + x) * 3];
            out[0] = channel(pixel, red_mask);
            out[1] = channel(pixel, green_mask);
            out[2] = channel(pixel, blue_mask);
        }
    return true;
}

bool unscale(const host::rgb_image& big, int scale, host::rgb_image& small, int row_scale) {
    if (row_scale == 0) row_scale = scale;
    // The range tests come first because the remainders would divide by zero. Scale 2 with row
    // scale 4 turns 1280x800 into 640x200.
    if (scale < 1 || row_scale < 1 || big.width % scale || big.height % row_scale) return false;
    small.width = big.width / scale;
    small.height = big.height / row_scale;
    small.bytes.resize(std::size_t(small.width) * small.height * 3);
    for (int y = 0; y < small.height; ++y)
        for (int x = 0; x < small.width; ++x) {
            host::rgb c = big.pixel(x * scale, y * row_scale);
            // One differing pixel rejects the picture, leaving `small` already resized and partly
            // filled, so use it only after true.
            for (int dy = 0; dy < row_scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                    if (!(big.pixel(x * scale + dx, y * row_scale + dy) == c)) return false;
            unsigned char* out = &small.bytes[(std::size_t(y) * small.width + x) * 3];
            out[0] = c.r;
            out[1] = c.g;
            out[2] = c.b;
        }
    return true;
}

}  // namespace e2e
