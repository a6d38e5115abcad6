#pragma once
// The operating-system layer. Everything above it speaks of drive letters and Windows-form paths
// (C:\home\john\Documents, UTF-8); the implementation maps them onto the machine's volumes and native
// names. Nothing outside src/platform includes an operating-system header.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vw::platform {

class Registry;
class IniFile;

// Numbered as the Windows drive-type query numbers them, so the helpers above compare against the same values.
enum class DriveType : int { Unknown = 0, NoRootDir = 1, Removable = 2, Fixed = 3, Remote = 4, CdRom = 5, RamDisk = 6 };

struct DriveDescription {
    char letter = 'c';      // lower case
    DriveType type = DriveType::Fixed;
    std::string volumeName; // label of the mounted volume, or its mount point; empty for an empty removable drive
};

struct VolumeFacts {
    std::int64_t totalBytes = -1;
    std::int64_t freeBytesForUser = -1; // what the calling user may still write (quota and reserve applied)
    std::int64_t totalFreeBytes = -1;
    std::int32_t clusterSize = -1;      // the file system's fundamental block size
    std::uint32_t serial = 0;
};

// What identifies one state of a file: the archive attribute reads as set whenever no record matches it.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

struct DirectoryEntry {
    std::string name; // Windows-form name (characters a Windows name cannot hold are mapped reversibly)
    bool isDirectory = false; // a real directory; a symbolic link to one is not
    bool isSymlink = false;
    bool linksToDirectory = false; // a symbolic link whose target is a folder: neither followed nor copied
    // The fields below are filled only when attributes were asked for.
    bool isHidden = false;
    bool isReadOnly = false;
    bool isArchive = false;
    std::int64_t size = -1;
    FileStamp stamp;
};

enum class EntryDetail { NamesAndTypes, WithAttributes };

enum class CopyOutcome { Copied, SourceFailed, DestinationFailed, Aborted };

enum class CopyMode {
    ReplaceWhenComplete, // write a temporary file beside the destination and rename it over when done
    WriteInPlace,        // write the destination directly (a first copy; removable media, where room is short)
};

enum class AccessLevel { ReadAndRun, ReadAndWrite };

// Called between chunks of a copy; returning false abandons the copy.
using KeepCopying = std::function<bool()>;

class Platform {
public:
    virtual ~Platform() = default;

    // Drives and volumes. A letter is a-z in either case.
    virtual std::vector<DriveDescription> ListDrives() = 0;
    virtual DriveType TypeOfDrive(char letter) = 0;
    // Empty when no readable volume is in the drive.
    virtual std::optional<VolumeFacts> VolumeOf(char letter) = 0;
    // The same without the serial (left 0): the room checks ask for every file, and the serial costs more.
    virtual std::optional<VolumeFacts> SpaceOf(char letter) = 0;
    // Puts everything written to the drive's volume on the medium.
    virtual bool SyncDrive(char letter) = 0;

    // Path conversion. A path whose drive has no volume converts to an empty native path.
    virtual std::string ToNativePath(const std::string& windowsPath) = 0;
    virtual std::string ToWindowsPath(const std::string& nativePath) = 0;
    virtual std::string CurrentDirectory() = 0;
    virtual bool SetCurrentDirectory(const std::string& folder) = 0;

    // Files and folders, all by Windows-form path. "." and ".." are never listed; a folder that cannot be
    // read lists nothing.
    virtual std::vector<DirectoryEntry> ListDirectory(const std::string& folder, EntryDetail detail) = 0;
    virtual std::optional<DirectoryEntry> EntryOf(const std::string& path) = 0; // with attributes; link not followed
    virtual std::int64_t FileSize(const std::string& path) = 0;                 // -1: missing, folder, unreadable
    virtual bool CreateDirectory(const std::string& folder) = 0;                // one level
    virtual bool CreateDirectoryTree(const std::string& folder) = 0;            // with every missing parent
    virtual bool RemoveDirectory(const std::string& folder) = 0;                // an empty one
    virtual bool RemoveFile(const std::string& path) = 0;
    virtual bool CreateEmptyFile(const std::string& path) = 0;                  // replaces an existing file
    virtual std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t maxBytes) = 0;
    virtual bool WriteWholeFile(const std::string& path, const std::string& contents) = 0;
    // The copy is a plain file its owner may write, with the source's modification time.
    virtual CopyOutcome CopyFile(const std::string& source, const std::string& destination, CopyMode mode,
                                 const KeepCopying& keepCopying) = 0;
    // Removes what an interrupted ReplaceWhenComplete copy left in a folder.
    virtual void RemoveCopyLeftovers(const std::string& folder) = 0;
    // "No attributes at all": the copy must be writable so that a later run can replace it.
    virtual bool ClearAttributes(const std::string& path) = 0;
    // Records that the file, in the state `seen`, is backed up. The attribute reads as set again as soon as
    // the file differs from `seen`.
    virtual bool ClearArchive(const std::string& path, const FileStamp& seen) = 0;
    // Puts cleared archive attributes into the store for good.
    virtual void CommitArchive() = 0;

    // Identity and the running program.
    virtual std::string UserName() = 0;
    virtual std::string ComputerName() = 0;
    virtual bool IsAdministrator() = 0;
    virtual std::string ProgramPath() = 0;   // Windows form, as the system reports it
    virtual std::string MachineFolder() = 0; // Windows form with trailing backslash: stands in for the Windows folder
    virtual std::string SystemFolder() = 0;
    virtual bool OpenToAllUsers(const std::string& path, AccessLevel level) = 0;

    // Keyed by name; held until the process ends, however it ends. True when this process now holds it.
    virtual bool AcquireInstanceGuard(const std::string& name) = 0;
    // Hands a document or web address to the desktop. True when the desktop accepted it.
    virtual bool OpenInDesktop(const std::string& document) = 0;

    // The per-user registry stand-in, and private-profile INI files by Windows-form path.
    virtual Registry& UserRegistry() = 0;
    virtual std::unique_ptr<IniFile> OpenIniFile(const std::string& windowsPath) = 0;
};

// The platform the program runs on. main() and the tests install one before anything else runs.
Platform& Current();
void Install(Platform* platform);

} // namespace vw::platform
