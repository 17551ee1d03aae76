// bubblewrap's --info-fd report, whatever it holds. The process it names is
// killed by its number, so the number read is none (0) or one a process can
// have, and when the report names a number no larger than that, it is read
// whole.
#include <string>

#include "host/boot/sandbox_process.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string report(reinterpret_cast<const char*>(data), size);
    const long pid = host::child_pid_in(report);
    fuzz_check(pid >= 0 && pid <= host::largest_pid, "a process number no process can have");
    if (pid > 0) {
        const std::string digits = std::to_string(pid);
        fuzz_check(report.find(digits) != std::string::npos, "a process number the report does not hold");
        // The same report written plainly gives the same number.
        fuzz_check(host::child_pid_in("{\"child-pid\": " + digits + "}") == pid, "a plain report reads otherwise");
    }
    return 0;
}
