#pragma once
// Whole-file reads and atomic replacement under advisory locks, for the small text stores of this layer (the
// registry stand-in and INI files). A replacement is a temporary file in the same folder, synced, renamed
// over the old file, and the folder synced: a crash leaves the old contents or the new, never a mixture.

#include <cstddef>
#include <optional>
#include <string>

namespace vw::platform {

enum class LockKind { Shared, Exclusive };

// An flock held for the life of the object.
class FileLock {
public:
    FileLock() = default;
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool IsHeld() const { return m_descriptor >= 0; }

    // Locks a separate lock file (created 0600 when missing) that is never replaced itself.
    static FileLock OnLockFile(const std::string& lockFile, LockKind kind, std::string& error);
    // Opens `file` for writing (created empty when missing, so a read-only file or folder fails here) and locks
    // it exclusively. When another writer renamed a new file over it meanwhile, locks the new one instead, so
    // the lock always covers what is at `file` now.
    static FileLock OnFileItself(const std::string& file, std::string& error);

private:
    explicit FileLock(int descriptor) : m_descriptor(descriptor) {}
    int m_descriptor = -1;
};

struct FileContents {
    bool exists = false;
    bool tooLarge = false; // the file holds more than was asked for; `bytes` has the first part only
    std::string bytes;
};

// Reads at most `maxBytes`. Empty (with `error` set) when the file exists but cannot be read.
std::optional<FileContents> ReadFileContents(const std::string& file, std::size_t maxBytes, std::string& error);

struct NewFileMode {
    unsigned mode = 0600;
    bool keepExisting = false; // an existing file keeps its mode and, where allowed, its owner
};

// Replaces `file` with `contents` atomically. False, with `error` set, when anything fails; the old file is
// then untouched and no temporary file is left behind.
bool ReplaceFile(const std::string& file, const std::string& contents, NewFileMode mode, std::string& error);

// Creates the folder and its missing parents with the given mode.
bool CreateFolderPath(const std::string& folder, unsigned mode, std::string& error);

std::string FolderOf(const std::string& file);

} // namespace vw::platform
