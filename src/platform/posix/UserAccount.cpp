/*
 * Looks up the real user's name and home folder. Both go through WithPasswordEntry, which reads
 * the password database for the real user id, but in opposite orders: the name prefers the
 * database over $USER and $LOGNAME, while the home folder prefers $HOME over the database.
 */
#include "platform/posix/UserAccount.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace vw::platform {

namespace {

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// Calls `use` with the password entry of the real user, when there is one.
template <typename Use> bool WithPasswordEntry(Use use) {
    // sysconf gives -1 when the system sets no limit, and 16384 bytes is used then.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A failed lookup, including a buffer too small for the entry, and a missing entry both return
    // false without calling use.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
        return false;
    use(*found);
    return true;
}

} // namespace

std::string LoggedOnUserName() {
    std::string name;
    WithPasswordEntry([&name](const passwd& entry) { name = entry.pw_name; });
    if (name.empty())
        name = EnvironmentValue("USER");
    if (name.empty())
        name = EnvironmentValue("LOGNAME");
    return name;
}

std::string HomeFolder() {
    std::string home = EnvironmentValue("HOME");
    if (home.empty())
        WithPasswordEntry([&home](const passwd& entry) { home = entry.pw_dir; });
    return home;
}

} // namespace vw::platform
