/*
 * Converts between Windows-form paths and native POSIX paths for PosixPlatform. Windows to native:
 * a drive letter, or the current directory's letter for a rooted path, is looked up in m_drives to
 * get a native root, and the normalised parts are appended after mapping each through
 * NativeNameOf. Native to Windows: the path is made absolute against getcwd, normalised, matched
 * to the drive with the longest containing root, and the rest is mapped through WindowsNameOf.
 * CurrentDirectory and SetCurrentDirectory go through these conversions, so a folder outside every
 * drive yields an empty current directory.
 */
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <vector>

#include "platform/posix/NameMapping.h"
#include "platform/posix/PosixPlatformImpl.h"

namespace vw::platform {

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// Splits at any of `separators`, dropping empty and "." parts; ".." takes back the part before it, but never
// climbs above the start, as a drive root has no parent.
std::vector<std::string> PathParts(std::string_view path, bool isWindowsForm) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // `<=` also handles the last part after the final separator. Example: "a\\..\\b" gives {"b"},
    // and "..\\x" gives {"x"} because ".." on an empty list does nothing.
    while (start <= path.size()) {
        std::size_t end = start;
        while (end < path.size() && !(isWindowsForm ? IsSeparator(path[end]) : path[end] == '/'))
            ++end;
        const std::string_view part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.emplace_back(part);
        }
        start = end + 1;
    }
    return parts;
}

std::string CurrentNativeFolder() {
    std::vector<char> buffer(PATH_MAX);
    // getcwd fails with ERANGE while the buffer is too small, so the buffer is doubled. Any other
    // error, such as a removed folder, gives an empty string.
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE)
            return {};
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

} // namespace

std::string PosixPlatform::ToNativePath(const std::string& windowsPath) {
    // With a letter the rest is taken from the drive root, so "c:foo" and "c:\\foo" both map to
    // the root of c plus "/foo".
    const bool hasLetter =
        windowsPath.size() >= 2 && std::isalpha(static_cast<unsigned char>(windowsPath[0])) && windowsPath[1] == ':';
    const bool fromRoot = !windowsPath.empty() && IsSeparator(windowsPath[0]);
    // A leading double separator, as in "\\\\server\\share", is refused.
    if (windowsPath.empty() || (fromRoot && windowsPath.size() > 1 && IsSeparator(windowsPath[1])))
        return {}; // network shares have no volume here
    std::string native;
    if (hasLetter || fromRoot) {
        // A rooted path without a letter takes the letter from CurrentDirectory, whose result
        // begins "X:\\". When the current directory is empty, '\0' is passed as the letter.
        const std::string current = hasLetter ? std::string() : CurrentDirectory();
        native = m_drives.RootOf(hasLetter ? windowsPath[0] : current.empty() ? '\0' : current[0]);
        if (native.empty())
            return {};
    }
    // Without a letter or root, native stays empty here, so "a\\b" becomes the relative "a/b".
    const std::string_view rest = std::string_view(windowsPath).substr(hasLetter ? 2 : 0);
    const std::vector<std::string> parts = PathParts(rest, true);
    for (const std::string& part : parts) {
        // This check avoids "//" after a root such as "/" that already ends in a slash.
        if (!native.empty() && native.back() != '/')
            native += '/';
        native += NativeNameOf(part);
    }
    if (native.empty())
        return "."; // a relative path that names the current folder itself
    // A trailing separator is kept: "c:\\dir\\" becomes root + "/dir/". A bare root gains nothing
    // more.
    if (!parts.empty() && IsSeparator(windowsPath.back()) && native.back() != '/')
        native += '/';
    return native;
}

std::string PosixPlatform::ToWindowsPath(const std::string& nativePath) {
    if (nativePath.empty())
        return {};
    const std::string absolute = nativePath[0] == '/' ? nativePath : CurrentNativeFolder() + "/" + nativePath;
    std::string normalised = "/";
    for (const std::string& part : PathParts(absolute, false)) {
        if (normalised.size() > 1)
            normalised += '/';
        normalised += part;
    }
    char bestLetter = 0;
    std::string bestRoot;
    for (const Drive& drive : m_drives.Drives()) {
        const std::string root = m_drives.RootOf(drive.letter);
        // The longest root wins. With C at "/" and D at "/home/u", "/home/u/x" maps to D.
        if (!root.empty() && IsPathWithin(normalised, root) && (bestLetter == 0 || root.size() > bestRoot.size())) {
            bestLetter = drive.letter;
            bestRoot = root;
        }
    }
    if (bestLetter == 0)
        return {};
    // The result starts as three characters ("X:\\"), which is why later separators are added only
    // when the size is greater than 3.
    std::string windows = std::string(1, static_cast<char>(std::toupper(bestLetter))) + ":\\";
    // For a root of "/", only the leading slash is skipped; otherwise the whole root prefix is
    // skipped.
    const std::string_view below = std::string_view(normalised).substr(bestRoot == "/" ? 1 : bestRoot.size());
    for (const std::string& part : PathParts(below, false)) {
        if (windows.size() > 3)
            windows += '\\';
        windows += WindowsNameOf(part);
    }
    if (nativePath.back() == '/' && windows.size() > 3)
        windows += '\\';
    return windows;
}

std::string PosixPlatform::CurrentDirectory() {
    return ToWindowsPath(CurrentNativeFolder());
}

bool PosixPlatform::SetCurrentDirectory(const std::string& folder) {
    const std::string native = ToNativePath(folder);
    // An empty conversion, such as a share path or an unknown drive, fails without calling chdir.
    return !native.empty() && ::chdir(native.c_str()) == 0;
}

} // namespace vw::platform
