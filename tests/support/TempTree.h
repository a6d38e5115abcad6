#pragma once
// A temporary directory for tests, removed with everything in it when the fixture ends, and a POSIX
// platform configuration rooted in it: c: is the tree's drive folder, the per-user files live beside it.

#include <memory>
#include <string>

#include "platform/Platform.h"
#include "platform/posix/PosixPlatform.h"

namespace vw::test {

// A whole file's bytes by native path; empty when it is missing.
std::string ReadFileBytes(const std::string& path);
// Replaces the file's contents with exactly `bytes`.
void WriteFileBytes(const std::string& path, const std::string& bytes);

class TempTree {
public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    // The folder that c: maps to, native, without a trailing slash.
    const std::string& Root() const { return m_root; }
    // A folder beside Root() for the registry, drive table, archive store, machine folder and guards.
    const std::string& StateFolder() const { return m_state; }

    // Native path of `relative` (slashes) under Root().
    std::string Path(const std::string& relative) const;
    // Windows form of `relative` under c:, e.g. "a/b.txt" -> "C:\a\b.txt"; "" -> "C:\".
    std::string WindowsPath(const std::string& relative) const;

    // Creates the folder with its missing parents; returns its native path.
    std::string MakeFolder(const std::string& relative);
    // Creates or replaces the file, with missing parent folders; returns its native path.
    std::string MakeFile(const std::string& relative, const std::string& contents = "");
    // A folder outside Root() (for another drive letter); returns its native path.
    std::string MakeOutsideFolder(const std::string& name);

    bool Exists(const std::string& relative) const;
    std::string ReadFile(const std::string& relative) const; // empty when missing

private:
    std::string m_base;
    std::string m_root;
    std::string m_state;
};

// A configuration with an explicit drive table (only c:, fixed, at tree.Root()) and every per-user file in
// tree.StateFolder(), so a test never touches the real machine's drives or the user's own settings. The
// machine folder is C:\Windows (created), because MachineFolder() must be reachable by a drive letter. The
// program path is left to the test (empty: the test executable, which lies on no drive, so ProgramPath()
// is empty).
platform::PosixConfig MakeTestConfig(const TempTree& tree);

// Adds or replaces one letter's mapping in an explicit table.
void MapDrive(platform::PosixConfig& config, char letter, platform::DriveType type, const std::string& target,
              bool mediaSlot = false);

std::unique_ptr<platform::Platform> MakeTestPlatform(const TempTree& tree);

// Installs a platform as Current() for the scope of a test and uninstalls it afterwards, so that no later
// test reaches a platform that has been destroyed.
class ScopedPlatform {
public:
    explicit ScopedPlatform(platform::Platform& platform);
    ~ScopedPlatform();
    ScopedPlatform(const ScopedPlatform&) = delete;
    ScopedPlatform& operator=(const ScopedPlatform&) = delete;
};

} // namespace vw::test
