// The sandbox's process as bubblewrap's --info-fd report names it. The
// runner kills that process by its number, so a number no process can have
// must read as none, not as an overflow's remainder.
#include <gtest/gtest.h>

#include <string>

#include "host/boot/sandbox_process.h"

namespace host {
namespace {

TEST(sandbox_report, names_the_child_pid_or_none) {
    struct row {
        std::string report;
        long pid;
    } rows[] = {
        {"{\n    \"child-pid\": 4321\n}\n", 4321},
        {"{\"child-pid\":\n\t17, \"cgroup-namespace\": 4026531835}", 17},
        {"{\"cgroup-namespace\": 4026531835}", 0},
        {"{\"child-pid\": }", 0},
        {"{\"child-pid\"", 0},
        {"{\"child-pid\": " + std::to_string(largest_pid) + "}", largest_pid},
        {"{\"child-pid\": " + std::to_string(largest_pid + 1) + "}", 0},
        {"{\"child-pid\": 99999999999999999999999999}", 0},
    };
    for (const row& r : rows) EXPECT_EQ(child_pid_in(r.report), r.pid) << r.report;
}

}  // namespace
}  // namespace host
