#include "host/display/sdl_presenter.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "host/display/pc_keys.h"
#include "host/display/sdl_keys.h"

// Last: it brings in Xlib and its macros.
#include <SDL_syswm.h>

namespace host {

namespace {

// Cursor pictures: X black, . white, blank transparent. 16 x 16.
constexpr std::array<const char*, 16> arrow_picture{
    "X               ", "XX              ", "X.X             ", "X..X            ",
    "X...X           ", "X....X          ", "X.....X         ", "X......X        ",
    "X.......X       ", "X........X      ", "X.....XXXXX     ", "X..X..X         ",
    "X.X X..X        ", "XX   X..X       ", "X    X..X       ", "      XX        ",
};
constexpr std::array<const char*, 16> busy_picture{
    "  XXXXXXXXXXXX  ", "  X..........X  ", "   X........X   ", "   X..X.X.X.X   ",
    "    X..X.X.X    ", "     X..X.X     ", "      X..X      ", "       XX       ",
    "      X..X      ", "     X....X     ", "    X...X..X    ", "   X..X.X.X.X   ",
    "   X.X.X.X.XX   ", "   XXXXXXXXXX   ", "  X..........X  ", "  XXXXXXXXXXXX  ",
};

SDL_Cursor* make_cursor(const std::array<const char*, 16>& picture, int hot_x, int hot_y) {
    std::array<Uint8, 32> data{}, mask{};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            char c = picture[std::size_t(y)][x];
            std::size_t byte = std::size_t(y * 2 + x / 8);
            Uint8 bit = Uint8(0x80 >> (x % 8));
            if (c == 'X') data[byte] |= bit;
            if (c != ' ') mask[byte] |= bit;
        }
    return SDL_CreateCursor(data.data(), mask.data(), 16, 16, hot_x, hot_y);
}

std::uint16_t buttons_of(Uint32 state) {
    std::uint16_t b = 0;
    if (state & SDL_BUTTON(SDL_BUTTON_LEFT)) b |= 1;
    if (state & SDL_BUTTON(SDL_BUTTON_RIGHT)) b |= 2;
    return b;
}

// Tones play one after another from the audio thread.
struct tone_player {
    std::mutex lock;
    std::deque<std::pair<double, std::uint64_t>> tones;  // hertz, samples left
    double phase = 0;
    int rate = 44100;

    static void fill(void* self, Uint8* stream, int length) {
        auto& p = *static_cast<tone_player*>(self);
        auto* out = reinterpret_cast<Sint16*>(stream);
        int samples = length / int(sizeof(Sint16));
        std::lock_guard guard(p.lock);
        for (int i = 0; i < samples; ++i) {
            Sint16 value = 0;
            while (!p.tones.empty() && p.tones.front().second == 0) {
                p.tones.pop_front();
                p.phase = 0;
            }
            if (!p.tones.empty()) {
                auto& [hz, left] = p.tones.front();
                value = hz > 0 && p.phase < 0.5 ? 6000 : (hz > 0 ? -6000 : 0);
                p.phase += hz / p.rate;
                if (p.phase >= 1) p.phase -= 1;
                --left;
            }
            out[i] = value;
        }
    }
};

// SDL stamps an event when it takes it from the window system, which is
// only when we ask for events: two clicks made while the program was busy
// would be dated by when they were read, and a double click could come
// apart. The window system's own event time says when the user acted; it
// runs on another clock, so it is brought onto SDL's by the smallest delay
// seen between the two (an event is never read before it happened). All
// events read together are seen before any is dated, so the user's
// intervals within them stand exactly.
class native_event_clock {
public:
    void observe(std::uint32_t native_ms, std::uint32_t sdl_stamp) {
        std::uint32_t delay = sdl_stamp - native_ms;  // modulo 2^32: either clock may wrap
        if (!known_ || std::int32_t(delay - offset_) < 0) offset_ = delay;
        known_ = true;
    }
    // An event's time on SDL's clock: by the window system's time when known.
    std::uint32_t time_of(std::optional<std::uint32_t> native_ms, std::uint32_t sdl_stamp) const {
        return native_ms && known_ ? *native_ms + offset_ : sdl_stamp;
    }

private:
    bool known_ = false;
    std::uint32_t offset_ = 0;
};

// An event as read, with the window system's time of it when SDL passed
// that on (SDL's message for it goes stale at the next read).
struct read_event {
    SDL_Event event;
    std::optional<std::uint32_t> native_ms;
};

// The time an X11 input event carries, if `e` wraps one.
std::optional<std::uint32_t> native_time_of(const SDL_Event& e) {
#if defined(SDL_VIDEO_DRIVER_X11)
    const SDL_SysWMmsg* msg = e.syswm.msg;
    if (!msg || msg->subsystem != SDL_SYSWM_X11) return std::nullopt;
    const XEvent& x = msg->msg.x11.event;
    switch (x.type) {
        case ButtonPress:
        case ButtonRelease:
            return std::uint32_t(x.xbutton.time);
        case KeyPress:
        case KeyRelease:
            return std::uint32_t(x.xkey.time);
        case MotionNotify:
            return std::uint32_t(x.xmotion.time);
        default:
            return std::nullopt;
    }
#else
    return std::nullopt;
#endif
}

// Runs `work` with standard error going nowhere.
template <class work_type>
bool quietly(work_type work) {
    std::fflush(stderr);
    int saved = ::dup(2);
    int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && nowhere >= 0) ::dup2(nowhere, 2);
    bool result = work();
    std::fflush(stderr);
    if (saved >= 0) {
        ::dup2(saved, 2);
        ::close(saved);
    }
    if (nowhere >= 0) ::close(nowhere);
    return result;
}

constexpr int max_scale = 8;
// A display frame at 60 Hz, rounded down: the window is redrawn at most
// this often while the program works, and looks at its events as often
// while the program is inside a call.
constexpr Uint32 frame_ms = 16;

bool has_value(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

constexpr const char* no_display =
    "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY works); "
    "run with --headless to go without one";

}  // namespace

struct sdl_presenter::impl {
    int width, height;
    int requested_scale;  // 0: the largest that fits the display
    int scale = 1;        // window pixels a screen pixel, across
    int row_height = 1;   // window rows a screen row: scale, twice it on 200 lines
    std::string title;
    SDL_Window* window = nullptr;
    // The paths of a drop SDL is still delivering (between its begin and
    // complete events).
    std::optional<std::vector<std::string>> dropping;
    // The pointer as the last motion or button event put it (screen pixels):
    // where a drop lands when the screen cannot be asked.
    int last_x = 0, last_y = 0;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    SDL_Cursor* arrow = nullptr;
    SDL_Cursor* busy = nullptr;
    SDL_AudioDeviceID audio = 0;
    tone_player player;
    const framebuffer* frame = nullptr;
    std::uint64_t shown_generation = ~std::uint64_t(0);
    Uint32 last_present = 0;
    Uint32 last_look = 0;  // the last look at the window while the program was inside a call
    std::uint16_t buttons = 0;
    native_event_clock clock;
    std::optional<std::uint32_t> pending_native;

    void present(bool now) {
        if (!frame || !texture || frame->generation == shown_generation) return;
        Uint32 t = SDL_GetTicks();
        if (!now && t - last_present < frame_ms) return;
        last_present = t;
        shown_generation = frame->generation;
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return;
        for (int y = 0; y < height && y < frame->height; ++y) {
            auto* row = static_cast<Uint8*>(pixels) + std::size_t(y) * pitch;
            for (int x = 0; x < width && x < frame->width; ++x) {
                const rgb& c = frame->palette[frame->at(x, y) & 15];
                row[x * 3] = c.r;
                row[x * 3 + 1] = c.g;
                row[x * 3 + 2] = c.b;
            }
        }
        SDL_UnlockTexture(texture);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    }

    // The largest whole scale whose window fits the usable part of the
    // display (without panels), unless a smaller one was asked for; one that
    // would put the menu bar off the screen is lowered, with one line. A
    // screen of 200 lines had pixels twice as tall as wide on the monitors
    // of the time: each of its rows is shown twice as tall.
    void choose_scale() {
        const int rows_per_line = height <= 200 ? 2 : 1;
        SDL_Rect usable{0, 0, 0, 0};
        int fits = max_scale;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
            fits = std::clamp(std::min(usable.w / width, usable.h / (height * rows_per_line)), 1, max_scale);
        scale = requested_scale == 0 ? fits : std::min(requested_scale, fits);
        if (requested_scale > fits)
            std::fprintf(stderr, "korvane: --scale %d does not fit the display (%d x %d usable); using %d\n",
                         requested_scale, usable.w, usable.h, fits);
        row_height = scale * rows_per_line;
    }

    // Sound is welcome but not required: without an audio device the tones
    // are still recorded by the graphics services, just not heard. The sound
    // libraries SDL tries in turn each report every device they do not find
    // on standard error; what they say while looking is dropped, and one
    // line tells when there is no sound at all.
    void open_audio() {
        bool opened = quietly([this] {
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
            SDL_AudioSpec want{}, have{};
            want.freq = 44100;
            want.format = AUDIO_S16SYS;
            want.channels = 1;
            want.samples = 1024;
            want.callback = &tone_player::fill;
            want.userdata = &player;
            audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
            if (!audio) return false;
            player.rate = have.freq;
            SDL_PauseAudioDevice(audio, 0);
            return true;
        });
        if (!opened) std::fprintf(stderr, "korvane: no sound device; the desktop stays silent\n");
    }

    // The window system's message comes just before the event SDL makes of it.
    void read_into(const SDL_Event& e, std::vector<read_event>& batch) {
        if (e.type == SDL_SYSWMEVENT) {
            pending_native = native_time_of(e);
            if (pending_native == 0u) pending_native.reset();  // sent by a program: no time
            if (pending_native) clock.observe(*pending_native, e.common.timestamp);
            return;
        }
        batch.push_back({e, std::exchange(pending_native, std::nullopt)});
    }

    void translate_all(const std::vector<read_event>& batch, std::vector<input_event>& out) {
        for (const read_event& r : batch) translate(r.event, clock.time_of(r.native_ms, r.event.common.timestamp), out);
    }

    // A point of the window in screen pixels: `scale` window pixels a
    // screen pixel across, `row_height` window rows a screen row down.
    int screen_x(int window_x) const { return std::clamp(window_x / scale, 0, width - 1); }
    int screen_y(int window_y) const { return std::clamp(window_y / row_height, 0, height - 1); }

    void translate(const SDL_Event& e, std::uint32_t time_ms, std::vector<input_event>& out) {
        input_event ev;
        ev.time_ms = time_ms;
        ev.shift = sdl_keys::shift_bits_of(SDL_GetModState());
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        auto logical = [&](int wx, int wy) {
            ev.x = screen_x(wx);
            ev.y = screen_y(wy);
        };
        logical(x, y);
        ev.buttons = buttons;
        switch (e.type) {
            case SDL_QUIT:
                ev.what = input_event::kind::close_requested;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                    shown_generation = ~std::uint64_t(0);
                    present(true);
                }
                return;
            case SDL_MOUSEMOTION:
                ev.what = input_event::kind::pointer_moved;
                logical(e.motion.x, e.motion.y);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                std::uint16_t bit = e.button.button == SDL_BUTTON_LEFT    ? 1
                                    : e.button.button == SDL_BUTTON_RIGHT ? 2
                                                                          : 0;
                if (!bit) return;
                bool down = e.type == SDL_MOUSEBUTTONDOWN;
                buttons = down ? std::uint16_t(buttons | bit) : std::uint16_t(buttons & ~bit);
                ev.buttons = buttons;
                ev.what = down ? input_event::kind::button_pressed : input_event::kind::button_released;
                logical(e.button.x, e.button.y);
                break;
            }
            case SDL_DROPBEGIN:
                dropping.emplace();
                return;
            case SDL_DROPFILE: {
                std::string path = e.drop.file ? e.drop.file : "";
                SDL_free(e.drop.file);
                if (dropping) {
                    dropping->push_back(std::move(path));
                    return;
                }
                // A drop without a begin: each path is a drop of its own.
                ev.what = input_event::kind::files_dropped;
                ev.paths.push_back(std::move(path));
                drop_position(ev);
                out.push_back(std::move(ev));
                return;
            }
            case SDL_DROPTEXT:
                SDL_free(e.drop.file);
                return;
            case SDL_DROPCOMPLETE:
                if (!dropping) return;
                ev.what = input_event::kind::files_dropped;
                ev.paths = std::move(*dropping);
                dropping.reset();
                if (ev.paths.empty()) return;
                drop_position(ev);
                out.push_back(std::move(ev));
                return;
            case SDL_KEYUP:
            case SDL_KEYDOWN: {
                SDL_Keycode sym = e.key.keysym.sym;
                ev.shift = sdl_keys::shift_bits_of(e.key.keysym.mod);
                if (sdl_keys::is_modifier(sym)) {
                    ev.what = input_event::kind::shift_changed;
                    break;
                }
                if (e.type == SDL_KEYUP) return;
                std::optional<std::uint16_t> code = sdl_keys::key_code_of(sym, e.key.keysym.mod);
                if (!code) return;
                ev.what = input_event::kind::key_pressed;
                ev.key = *code;
                break;
            }
            default:
                return;
        }
        last_x = ev.x, last_y = ev.y;
        out.push_back(ev);
    }

    // Where a drop lands. While another program drags over the window on
    // X11, the window sees no motion of its own (the drag source holds the
    // pointer), so there the pointer is read from the whole screen; other
    // drivers keep the window's own last position.
    void drop_position(input_event& ev) {
        ev.x = last_x, ev.y = last_y;
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!window || !driver || std::string_view(driver) != "x11") return;
        int gx = 0, gy = 0, wx = 0, wy = 0, w = 0, h = 0;
        SDL_GetGlobalMouseState(&gx, &gy);
        SDL_GetWindowPosition(window, &wx, &wy);
        SDL_GetWindowSize(window, &w, &h);
        const int x = gx - wx, y = gy - wy;
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        ev.x = screen_x(x);
        ev.y = screen_y(y);
    }

    void drain(std::vector<input_event>& out) {
        std::vector<read_event> batch;
        SDL_Event e;
        while (SDL_PollEvent(&e)) read_into(e, batch);
        translate_all(batch, out);
    }

    // Waits up to `ms` for an event, then takes what else is there.
    void wait_and_drain(int ms, std::vector<input_event>& out) {
        std::vector<read_event> batch;
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, ms)) read_into(e, batch);
        while (SDL_PollEvent(&e)) read_into(e, batch);
        translate_all(batch, out);
    }
};

sdl_presenter::sdl_presenter(int width, int height, int scale, std::string title) : self_(std::make_unique<impl>()) {
    self_->width = width;
    self_->height = height;
    self_->requested_scale = std::max(0, scale);
    self_->title = std::move(title);
}

sdl_presenter::~sdl_presenter() {
    if (self_->audio) SDL_CloseAudioDevice(self_->audio);
    if (self_->arrow) SDL_FreeCursor(self_->arrow);
    if (self_->busy) SDL_FreeCursor(self_->busy);
    if (self_->texture) SDL_DestroyTexture(self_->texture);
    if (self_->renderer) SDL_DestroyRenderer(self_->renderer);
    if (self_->window) SDL_DestroyWindow(self_->window);
    if (self_->window) SDL_Quit();
}

bool sdl_presenter::display_named(std::string* error) {
    if (has_value("SDL_VIDEODRIVER") || has_value("DISPLAY") || has_value("WAYLAND_DISPLAY")) return true;
    if (error) *error = no_display;
    return false;
}

bool sdl_presenter::open(std::string* error) {
    auto& s = *self_;
    // Without a display SDL falls back to drivers that draw nowhere, and the
    // program would run for ever in a window nobody sees. A driver named in
    // SDL_VIDEODRIVER is the user's own choice and is taken as it is.
    const bool driver_chosen = has_value("SDL_VIDEODRIVER");
    if (!display_named()) {
        if (error) *error = no_display;
        return false;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error)
            *error = std::string("cannot start SDL video: ") + SDL_GetError() +
                     "; run with --headless to go without a window";
        return false;
    }
    if (const char* driver = SDL_GetCurrentVideoDriver();
        !driver_chosen && driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy")) {
        if (error) *error = no_display;
        SDL_Quit();
        return false;
    }
    // The window system's events as well, for the time each one happened.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    s.choose_scale();
    s.window = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width * s.scale,
                                s.height * s.row_height, 0);
    if (!s.window) {
        if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_Quit();
        return false;
    }
    s.renderer = SDL_CreateRenderer(s.window, -1, 0);
    if (!s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
    if (s.renderer)
        s.texture =
            SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, s.width, s.height);
    if (!s.texture) {
        if (error) *error = std::string("cannot draw into the window: ") + SDL_GetError();
        return false;
    }
    s.arrow = make_cursor(arrow_picture, 0, 0);
    s.busy = make_cursor(busy_picture, 7, 7);
    if (s.arrow) SDL_SetCursor(s.arrow);

    s.open_audio();
    SDL_RenderClear(s.renderer);
    SDL_RenderPresent(s.renderer);
    return true;
}

// A wait that ends counts as a look at the window, so a pass of the
// program shorter than a frame is never shown half drawn.
void sdl_presenter::collect_input(std::vector<input_event>& out, bool block) {
    self_->present(block);
    self_->drain(out);
    if (!block) return;
    while (out.empty()) {
        self_->wait_and_drain(100, out);
        self_->present(true);
    }
    self_->last_look = SDL_GetTicks();
}

void sdl_presenter::collect_input_until(std::vector<input_event>& out, std::uint32_t deadline_ms) {
    self_->present(true);
    self_->drain(out);
    while (out.empty()) {
        Uint32 now = SDL_GetTicks();
        if (now >= deadline_ms) break;
        self_->wait_and_drain(int(std::min<Uint32>(deadline_ms - now, 100)), out);
    }
    self_->last_look = SDL_GetTicks();
}

// A frame drawn since the last present is shown, unless the program
// waited less than a frame ago (it is then most likely in the middle of
// drawing the next one); exposure is answered as the events are read.
void sdl_presenter::keep_alive(std::vector<input_event>& out) {
    auto& s = *self_;
    const Uint32 t = SDL_GetTicks();
    if (t - s.last_look < frame_ms) return;
    s.last_look = t;
    s.present(false);
    s.drain(out);
}

// Every call already kept the window alive on its way in.
void sdl_presenter::look_for_input(std::vector<input_event>& out) { keep_alive(out); }

pointer_reading sdl_presenter::poll_pointer() {
    auto& s = *self_;
    s.present(false);
    SDL_PumpEvents();
    int x = 0, y = 0;
    Uint32 state = SDL_GetMouseState(&x, &y);
    return {s.screen_x(x), s.screen_y(y), buttons_of(state), sdl_keys::shift_bits_of(SDL_GetModState())};
}

std::uint32_t sdl_presenter::now_ms() { return SDL_GetTicks(); }

void sdl_presenter::wait_ms(std::uint32_t ms) {
    self_->present(true);
    SDL_Delay(ms);
}

void sdl_presenter::frame_changed(const framebuffer& frame) { self_->frame = &frame; }

void sdl_presenter::play_tone(unsigned frequency_hz, unsigned duration_ticks) {
    auto& s = *self_;
    if (!s.audio) return;
    // PC clock ticks come 18.2 times a second.
    auto samples = std::uint64_t(std::llround(duration_ticks * double(s.player.rate) / 18.2));
    std::lock_guard guard(s.player.lock);
    s.player.tones.emplace_back(double(frequency_hz), samples);
}

void sdl_presenter::show_pointer(int shape, bool hidden) {
    auto& s = *self_;
    SDL_Cursor* cursor = shape == pointer_shapes::busy ? s.busy : s.arrow;
    if (cursor) SDL_SetCursor(cursor);
    SDL_ShowCursor(hidden ? SDL_DISABLE : SDL_ENABLE);
}

}  // namespace host
