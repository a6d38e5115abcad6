#pragma once
// Who runs the program, from the password database with the usual environment fallbacks.

#include <string>

namespace vw::platform {

// The real user's login name; $USER or $LOGNAME when the database has no entry; empty when all fail.
std::string LoggedOnUserName();
// The real user's home folder: $HOME, else the database's entry.
std::string HomeFolder();

} // namespace vw::platform
