#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "platform/posix/FileHandle.h"
#include "platform/posix/PosixPlatformImpl.h"

namespace vw::platform {

namespace {

bool IsWindowsFormPath(const std::string& text) {
    return text.size() >= 3 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':' && text[2] == '\\';
}

// Runs in the forked child: a grandchild in a session of its own runs the program, and this child ends at
// once so the caller can reap it and no zombie stays behind. A failed exec reports its errno on `report`.
[[noreturn]] void StartDetached(char* const argv[], int report) {
    ::setsid();
    const pid_t runner = ::fork();
    if (runner == 0) {
        ::execvp(argv[0], argv);
        const int error = errno;
        [[maybe_unused]] const ssize_t ignored = ::write(report, &error, sizeof error);
        ::_exit(127);
    }
    ::_exit(runner < 0 ? 1 : 0);
}

} // namespace

// The address goes to xdg-open as one argument, never through a shell, so nothing in it is interpreted.
bool PosixPlatform::OpenInDesktop(const std::string& document) {
    std::string target = IsWindowsFormPath(document) ? ToNativePath(document) : document;
    if (target.empty())
        return false;
    std::string program = "xdg-open";
    char* const argv[] = {program.data(), target.data(), nullptr};
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    FileHandle reader(report[0]);
    FileHandle writer(report[1]);
    const pid_t child = ::fork();
    if (child == 0)
        StartDetached(argv, writer.Get());
    writer.Reset();
    if (child < 0)
        return false;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    int error = 0;
    ssize_t got = 0;
    while ((got = ::read(reader.Get(), &error, sizeof error)) < 0 && errno == EINTR) {
    }
    return got == 0; // the pipe closed on a successful exec without a word
}

} // namespace vw::platform
