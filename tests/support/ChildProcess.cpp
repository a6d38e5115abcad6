/*
 * Forks child processes that run a callback and end with its result as their exit status, and
 * waits for such children. The unprivileged variant first gives up root's groups and ids in the
 * child.
 */
#include "support/ChildProcess.h"

#include <cerrno>
#include <cstdio>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vw::test {

namespace {

constexpr uid_t kNobody = 65534;

// _exit skips exit handlers and static destructors, so stdio is flushed by hand. Ending here keeps
// the child from running on inside the test framework it inherited.
[[noreturn]] void EndChild(const std::function<int()>& body) {
    int result = 255;
    try {
        result = body();
    } catch (...) {
    }
    std::fflush(nullptr);
    ::_exit(result);
}

} // namespace

int StartChild(const std::function<int()>& body) {
    std::fflush(nullptr); // or the child would print the parent's buffered output again
    const pid_t child = ::fork();
    if (child == 0)
        EndChild(body);
    return static_cast<int>(child);
}

int WaitForChild(int child) {
    if (child < 0)
        return -1;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunInChild(const std::function<int()>& body) {
    return WaitForChild(StartChild(body));
}

int RunAsUnprivilegedChild(const std::function<int()>& body) {
    return RunInChild([&body] {
        // Groups first, then group, then user: once setuid drops root, the process may no longer
        // change the other two.
        const bool dropped =
            ::geteuid() != 0 || (::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0);
        if (!dropped)
            return 254;
        return body();
    });
}

} // namespace vw::test
