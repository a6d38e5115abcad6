#pragma once
// The POSIX platform's class. Its members are defined by topic: drives and volumes (Volumes.cpp), paths
// (PathNames.cpp), enumeration (Enumeration.cpp), file operations (FileOperations.cpp), identity
// (Identity.cpp), the instance guard (InstanceGuard.cpp), the desktop (Desktop.cpp) and the rest
// (PosixPlatform.cpp).

#include <memory>
#include <optional>
#include <string>

#include "platform/Platform.h"
#include "platform/Registry.h"
#include "platform/posix/ArchiveStore.h"
#include "platform/posix/DriveTable.h"
#include "platform/posix/PosixPlatform.h"

struct stat;

namespace vw::platform {

// Where the instance guards live when the configuration names no folder: the user's runtime folder, else a
// private folder in /tmp.
std::string DefaultGuardFolder();

class PosixPlatform final : public Platform {
public:
    explicit PosixPlatform(const PosixConfig& config);

    std::vector<DriveDescription> ListDrives() override;
    DriveType TypeOfDrive(char letter) override;
    std::optional<VolumeFacts> VolumeOf(char letter) override;
    std::optional<VolumeFacts> SpaceOf(char letter) override;
    bool SyncDrive(char letter) override;

    std::string ToNativePath(const std::string& windowsPath) override;
    std::string ToWindowsPath(const std::string& nativePath) override;
    std::string CurrentDirectory() override;
    bool SetCurrentDirectory(const std::string& folder) override;

    std::vector<DirectoryEntry> ListDirectory(const std::string& folder, EntryDetail detail) override;
    std::optional<DirectoryEntry> EntryOf(const std::string& path) override;
    std::int64_t FileSize(const std::string& path) override;
    bool CreateDirectory(const std::string& folder) override;
    bool CreateDirectoryTree(const std::string& folder) override;
    bool RemoveDirectory(const std::string& folder) override;
    bool RemoveFile(const std::string& path) override;
    bool CreateEmptyFile(const std::string& path) override;
    std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t maxBytes) override;
    bool WriteWholeFile(const std::string& path, const std::string& contents) override;
    CopyOutcome CopyFile(const std::string& source, const std::string& destination, CopyMode mode,
                         const KeepCopying& keepCopying) override;
    void RemoveCopyLeftovers(const std::string& folder) override;
    bool ClearAttributes(const std::string& path) override;
    bool ClearArchive(const std::string& path, const FileStamp& seen) override;
    void CommitArchive() override;

    std::string UserName() override;
    std::string ComputerName() override;
    bool IsAdministrator() override;
    std::string ProgramPath() override;
    std::string MachineFolder() override;
    std::string SystemFolder() override;
    bool OpenToAllUsers(const std::string& path, AccessLevel level) override;

    bool AcquireInstanceGuard(const std::string& name) override;
    bool OpenInDesktop(const std::string& document) override;

    Registry& UserRegistry() override;
    std::unique_ptr<IniFile> OpenIniFile(const std::string& windowsPath) override;

private:
    std::optional<VolumeFacts> ReadVolume(char letter, bool withSerial);
    // Fills the attribute fields of `entry` from the entry's own status (`own`, not following a link) and,
    // for a link, its target's.
    void FillAttributes(DirectoryEntry& entry, int folderFd, const char* nativeName, const struct stat& own);
    std::string FolderWithBackslash(const std::string& nativeFolder);

    PosixConfig m_config;
    DriveTable m_drives;
    ArchiveStore m_archive;
    Registry m_registry;
};

} // namespace vw::platform
