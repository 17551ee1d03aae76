#pragma once
// The calls a desktop shell makes of the services around its own life:
// run next (121), the shell buffer (122, 123), find on path (124), an
// environment value (125) and the drive map (16).
//
// Run next with launch mode 0 runs a registered program at once and returns
// when it has ended (the shell waits, as for the disk formatter). Any other
// mode is recorded, and the boot runs it after the shell has ended: the
// request waits in `take_pending`. Every request is kept for dumps.
//
// The shell buffer outlives the shell: it is kept across runs of the shell
// within one run of the host.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/machine/machine.h"

namespace host {

struct launch_request {
    std::string program;
    std::string tail;     // the text between the length byte and the 0x0D
    int tail_length = 0;  // the length byte as given
    int graphics = 0;
    int mode = 1;
};

class shell_calls {
public:
    static constexpr std::size_t shell_buffer_size = 4096;  // the shell needs 2049
    static constexpr std::uint32_t scratch_needed = 256;

    // `scratch`: `scratch_needed` bytes of real memory for DOS calls.
    shell_calls(machine& m, far_address scratch);

    // 121. `run` 0: nothing runs next (any request waiting is dropped).
    int run_next(int run, int graphics, int mode, far_address program, far_address tail);
    // 122, 123: `length` bytes (at most the buffer's size) out of and into the shell buffer.
    int state_read(far_address buffer, int length);
    int state_write(far_address buffer, int length);
    // 124: the name in place becomes the full path of the first match in the
    // current folder, then in each folder of PATH; 1 found, 0 not.
    int find_on_path(far_address name);
    // 125: stores at `pointer_out` the far address of the value of `name`
    // ("COMSPEC=") in the current program's environment, or 0; 1 found, 0 not.
    int environment_value(far_address pointer_out, far_address name);
    // 16: two drive sets, bit 15 = A:.
    void set_drive_map(std::uint16_t first, std::uint16_t second) { drive_map_ = {first, second}; }
    std::array<std::uint16_t, 2> drive_map() const { return drive_map_; }

    // For the boot: the program to run once the shell has ended, taken once.
    std::optional<launch_request> take_pending();
    const std::vector<launch_request>& launches() const { return launches_; }
    std::string shell_buffer_text() const;
    // Puts `text` (and a NUL) in the shell buffer, as 123 would; false, the
    // buffer untouched, when it does not fit.
    bool set_shell_buffer_text(const std::string& text);

    nlohmann::json dump_launches() const;

private:
    std::optional<std::string> full_path_if_found(const std::string& candidate);

    machine& machine_;
    far_address scratch_;
    std::array<std::uint8_t, shell_buffer_size> buffer_{};
    std::optional<launch_request> pending_;
    std::vector<launch_request> launches_;
    std::array<std::uint16_t, 2> drive_map_{};
};

}  // namespace host
