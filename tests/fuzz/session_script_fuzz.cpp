// The session-script parser on any text: every line parses or gives a
// reason; an action's numbers stay in their ranges; a reason shown on the
// terminal holds no raw control byte.
#include <string>
#include <string_view>

#include "host/display/session_script.h"
#include "host/machine/host_messages.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const host::script_line parsed = host::parse_script_line(line);
        fuzz_check(!(parsed.action && !parsed.error.empty()), "a line is both an action and a fault");
        if (const auto& a = parsed.action) {
            using kind = host::script_action::kind;
            if (a->what == kind::move || a->what == kind::click || a->what == kind::drag)
                fuzz_check(a->x >= 0 && a->y >= 0 && a->x <= 32767 && a->y <= 32767, "a point out of range");
            if (a->what == kind::click) fuzz_check(a->count >= 1 && a->count <= 9, "a click count out of range");
            if (a->what == kind::key) fuzz_check(a->key != 0, "a key line without a key");
        }
        for (unsigned char c : host::escaped_for_terminal(parsed.error))
            fuzz_check(c >= 0x20 && c != 0x7F, "a raw control byte in a script fault");
    }
    return 0;
}
