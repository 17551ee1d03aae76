#include "bench/window_start.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "bench/browsing_runs.h"

namespace browsing {

namespace {

Display* as_display(void* x) { return static_cast<Display*>(x); }

// A window may be gone by the time its close arrives (SDL maps and drops a
// window of its own while it looks at the display): not an error here.
int let_pass(Display*, XErrorEvent*) { return 0; }

// The number Xvfb writes to `fd` once it is ready, or -1.
int read_display_number(int fd, std::chrono::seconds limit) {
    std::string text;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        fd_set wanted;
        FD_ZERO(&wanted);
        FD_SET(fd, &wanted);
        timeval wait{0, 100'000};
        if (::select(fd + 1, &wanted, nullptr, nullptr, &wait) <= 0) continue;
        char c;
        if (::read(fd, &c, 1) != 1) break;
        if (c == '\n') return text.empty() ? -1 : std::atoi(text.c_str());
        text += c;
    }
    return -1;
}

}  // namespace

window_starts::window_starts() {
    int ends[2];
    if (::pipe(ends) != 0) {
        why_ = "no pipe for Xvfb";
        return;
    }
    server_ = ::fork();
    if (server_ == 0) {
        // It goes with the benchmark, however that ends.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int nowhere = ::open("/dev/null", O_WRONLY);
        ::dup2(nowhere, 1);
        ::dup2(nowhere, 2);
        ::dup2(ends[1], 3);
        ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(ends[1]);
    const int number = server_ > 0 ? read_display_number(ends[0], std::chrono::seconds(20)) : -1;
    ::close(ends[0]);
    if (number < 0) {
        why_ = "Xvfb did not start (is it installed?)";
        return;
    }
    display_ = ":" + std::to_string(number);
    x_ = XOpenDisplay(display_.c_str());
    if (!x_) {
        why_ = "cannot reach the X server " + display_;
        return;
    }
    XSetErrorHandler(let_pass);
    XSelectInput(as_display(x_), DefaultRootWindow(as_display(x_)), SubstructureNotifyMask);
    XSync(as_display(x_), False);
}

window_starts::~window_starts() {
    if (x_) XCloseDisplay(as_display(x_));
    if (server_ > 0) {
        ::kill(server_, SIGTERM);
        ::waitpid(server_, nullptr, 0);
    }
}

std::optional<double> window_starts::time_start(const std::vector<std::string>& arguments,
                                                const std::filesystem::path& folder,
                                                std::vector<std::pair<std::string, std::string>> environment) {
    if (!x_) return std::nullopt;
    Display* x = as_display(x_);
    XSync(x, True);  // what earlier windows left is not this one's
    environment.push_back({"DISPLAY", display_});
    environment.push_back({"SDL_VIDEODRIVER", "x11"});
    const auto start = std::chrono::steady_clock::now();
    live_session program(arguments, folder, environment);
    const Atom protocols = XInternAtom(x, "WM_PROTOCOLS", False);
    const Atom close = XInternAtom(x, "WM_DELETE_WINDOW", False);
    // A close that comes while the program is still starting may be let
    // go, so it is sent again every millisecond until the program ends.
    Window shown = 0;
    const auto limit = std::chrono::seconds(30);
    while (!program.ended() && std::chrono::steady_clock::now() - start < limit) {
        while (!shown && XPending(x)) {
            XEvent e;
            XNextEvent(x, &e);
            if (e.type == MapNotify) shown = e.xmap.window;
        }
        while (shown && XPending(x)) {
            XEvent e;
            XNextEvent(x, &e);
            if ((e.type == UnmapNotify && e.xunmap.window == shown) ||
                (e.type == DestroyNotify && e.xdestroywindow.window == shown))
                shown = 0;
            else if (e.type == MapNotify)
                shown = e.xmap.window;
        }
        if (shown) {
            XEvent message{};
            message.xclient.type = ClientMessage;
            message.xclient.window = shown;
            message.xclient.message_type = protocols;
            message.xclient.format = 32;
            message.xclient.data.l[0] = long(close);
            message.xclient.data.l[1] = CurrentTime;
            XSendEvent(x, shown, False, NoEventMask, &message);
            XFlush(x);
        }
        ::usleep(1000);
    }
    if (!program.ended()) return std::nullopt;  // the session's end stops it
    const int code = program.finish();
    if (code != 0) return std::nullopt;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace browsing
