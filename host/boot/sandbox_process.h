#pragma once
// The process inside the sandbox, as bubblewrap reports it on its info pipe
// (`--info-fd`). bubblewrap ends the sandbox when it is ended itself only
// once the sandbox has come up; ended sooner (a run cut short at once, a
// host stopped while DOSBox starts), it leaves the sandbox running for
// ever. So the runner learns the sandbox's process as soon as it exists and
// kills it itself, through a pidfd, which can never reach another process
// that later gets the same number.
#include <chrono>
#include <string>

namespace host {

// The kernel's largest process number (PID_MAX_LIMIT on 64-bit machines).
constexpr long largest_pid = 4 * 1024 * 1024;

// The "child-pid": N of bubblewrap's report ({"child-pid": 1234, ...}),
// or 0 when the report names none, or a number no process can have.
long child_pid_in(const std::string& report);

class sandbox_process {
public:
    sandbox_process() = default;
    sandbox_process(const sandbox_process&) = delete;
    sandbox_process& operator=(const sandbox_process&) = delete;
    ~sandbox_process();

    // The pipe; false when it cannot be made (the run then goes on without).
    bool open_pipe();
    // The end bubblewrap writes to (`--info-fd N`), or -1.
    int write_end() const { return write_; }
    // In the child, before exec: the write end stays open across it.
    void keep_for_exec() const;
    // In the parent after the fork: gives up the write end and waits at most
    // `limit` for bubblewrap's report of the sandbox's process.
    void learn(std::chrono::milliseconds limit);
    // Kills the sandbox's process, if it was learnt and still runs.
    void kill() const;

private:
    int read_ = -1, write_ = -1;
    int pidfd_ = -1;
};

}  // namespace host
