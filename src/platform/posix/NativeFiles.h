#pragma once
// Small file operations on native paths that several parts of the POSIX layer share.

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>

namespace vw::platform {

// Creates the folder and every missing parent with `mode`; true when it exists as a folder afterwards.
bool MakeFolderTree(const std::string& folder, mode_t mode);

// The file's whole contents; empty when it cannot be read or is larger than `maxBytes`.
std::optional<std::string> ReadNativeFile(const std::string& file, std::size_t maxBytes);

// Replaces the file in one step (temporary file, flushed, renamed over), so a crash leaves the old or the new
// contents, never a mixture. Missing parent folders are created private to the user.
bool ReplaceFileAtomically(const std::string& file, const std::string& contents);

bool WriteAll(int fd, const std::string& contents);

} // namespace vw::platform
