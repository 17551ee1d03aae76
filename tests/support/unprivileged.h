#pragma once
// Runs part of a test as a process the permissions of files hold back, as
// every user but root is. Root reads an unreadable file or folder whatever
// its mode says, and CI runs as root, so a test of what korvane does with
// one needs this to run there at all.
//
// As root the part runs in a forked child that first enters a user
// namespace of its own. Nothing is mapped into it, so the child is still
// the owner of the test's files (their owner's mode bits apply, and the
// test's own folders stay open to it) but holds no capability over them:
// a file or folder of mode 0 refuses it as it refuses their owner anywhere
// else. Any other user runs the part as it is, in the test's own process.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

#include "tests/support/environment.h"

namespace test_environment {

namespace unprivileged_detail {
constexpr int no_namespace = 90;
}

// Runs `part`, whose checks report as the test's own: in the child they are
// printed at once, and the child's failure fails the test here.
inline void as_unprivileged(const std::function<void()>& part) {
    if (::geteuid() != 0) {
        part();
        return;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0) << std::strerror(errno);
    if (child == 0) {
        if (::unshare(CLONE_NEWUSER) != 0) {
            std::fprintf(stderr, "no user namespace: %s\n", std::strerror(errno));
            ::_exit(unprivileged_detail::no_namespace);
        }
        part();
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    if (WIFEXITED(status) && WEXITSTATUS(status) == unprivileged_detail::no_namespace) {
        if (strict())
            ADD_FAILURE() << "CI=true, and root cannot make a user namespace here to run as an unprivileged process";
        else
            GTEST_SKIP() << "root cannot make a user namespace here to run as an unprivileged process";
        return;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the part run unprivileged failed (above)";
}

}  // namespace test_environment
