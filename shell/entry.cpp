#include "shell/entry.h"

#include <cstring>

#include "frame/frame_storage.h"
#include "host/machine/machine.h"
#include "shell/data_segment.h"
#include "shell/main_routine.h"

// The entry talks to the disk system directly (functions 4Ah, 09h and 4Ch):
// until the data segment is built and the window services are known to be
// there, the call layers, whose registers live in the data segment, are not
// usable.

namespace {

constexpr std::uint8_t window_system_vector = 0xEF;
constexpr char signature[] = "TARVEN";
constexpr int signature_offset = 2;  // bytes 2 to 7 after the handler's entry point

constexpr char no_memory[] = "Mangler lager        .$";
constexpr char no_window_system[] = "TARVEN er ikke installeret  .$";
constexpr char aborted[] = "\r\nProgrammet afbrudt  .$";

host::registers dos(std::uint16_t ax) {
    host::registers r;
    r.ax = ax;
    return r;
}

// Function 09h needs the text in the machine's memory. Before the data
// segment exists the only memory the program may use is its prefix, so the
// text goes to the prefix's default transfer area (offset 80h), which holds
// nothing the shell reads: it keeps no command line.
void print(std::uint16_t psp_segment, const char* text) {
    far_address area = host::make_far(psp_segment, 0x80);
    host::current_machine().memory.write_block(area, text, std::uint32_t(std::strlen(text)));
    host::registers r = dos(0x0900);
    r.ds = psp_segment;
    r.dx = 0x80;
    host::int86(0x21, r);
}

void abort_with(std::uint16_t psp_segment, const char* message) {
    print(psp_segment, message);
    print(psp_segment, aborted);
}

void end_program() {
    host::registers r = dos(0x4C00);
    host::int86(0x21, r);
}

bool window_system_present() {
    auto& memory = host::current_machine().memory;
    far_address vector = memory.read32(host::make_far(0, window_system_vector * 4));
    if (vector == 0) return false;
    far_address at = host::far_of_linear(host::linear_of(vector) + signature_offset);
    char bytes[6] = {};
    if (!memory.read_block(at, bytes, sizeof bytes)) return false;
    return std::memcmp(bytes, signature, sizeof bytes) == 0;
}

}  // namespace

extern "C" void korvane_shell_entry(std::uint16_t psp_segment) {
    // 1. There is no stack to switch to: the hosted program runs on the host
    //    thread's own stack. The segment of the prefix is kept below, once
    //    the data segment exists.

    // 2. Cut the memory block to the prefix and the data segment; the rest
    //    goes back for launched programs and copy buffers.
    host::registers r = dos(0x4A00);
    r.es = psp_segment;
    r.bx = data_segment_block_paragraphs();
    host::int86(0x21, r);
    std::uint16_t data_segment = std::uint16_t(psp_segment + 0x10);
    if (r.carry() || !data_segment_start(data_segment)) {
        abort_with(psp_segment, no_memory);
        end_program();
        return;
    }

    // 3. The data segment is now built: zero-filled, with its initialised part.
    frame_data().psp_segment = psp_segment;

    // 4. The window system's handler carries its signature right after the
    //    short jump at its entry point.
    if (!window_system_present()) {
        abort_with(psp_segment, no_window_system);
        end_program();
        return;
    }

    // 5. Exit code 0 whatever the main routine gives.
    main_routine();
    end_program();
}
