#pragma once
// A platform that passes every call on to another one, for tests that change a few answers: a volume with
// chosen facts, a folder that cannot be read, a file that cannot be created. Without an inner platform every
// call fails as the real one fails (-1, empty, false), so a test overrides only what it looks at.

#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace vw::test {

class ForwardingPlatform : public platform::Platform {
public:
    explicit ForwardingPlatform(platform::Platform* inner = nullptr) : m_inner(inner) {}

    std::vector<platform::DriveDescription> ListDrives() override;
    platform::DriveType TypeOfDrive(char letter) override;
    std::optional<platform::VolumeFacts> VolumeOf(char letter) override;
    std::optional<platform::VolumeFacts> SpaceOf(char letter) override;
    bool SyncDrive(char letter) override;

    std::string ToNativePath(const std::string& windowsPath) override;
    std::string ToWindowsPath(const std::string& nativePath) override;
    std::string CurrentDirectory() override;
    bool SetCurrentDirectory(const std::string& folder) override;

    std::vector<platform::DirectoryEntry> ListDirectory(const std::string& folder,
                                                        platform::EntryDetail detail) override;
    std::optional<platform::DirectoryEntry> EntryOf(const std::string& path) override;
    std::int64_t FileSize(const std::string& path) override;
    bool CreateDirectory(const std::string& folder) override;
    bool CreateDirectoryTree(const std::string& folder) override;
    bool RemoveDirectory(const std::string& folder) override;
    bool RemoveFile(const std::string& path) override;
    bool CreateEmptyFile(const std::string& path) override;
    std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t maxBytes) override;
    bool WriteWholeFile(const std::string& path, const std::string& contents) override;
    platform::CopyOutcome CopyFile(const std::string& source, const std::string& destination, platform::CopyMode mode,
                                   const platform::KeepCopying& keepCopying) override;
    void RemoveCopyLeftovers(const std::string& folder) override;
    bool ClearAttributes(const std::string& path) override;
    bool ClearArchive(const std::string& path, const platform::FileStamp& seen) override;
    void CommitArchive() override;

    std::string UserName() override;
    std::string ComputerName() override;
    bool IsAdministrator() override;
    std::string ProgramPath() override;
    std::string MachineFolder() override;
    std::string SystemFolder() override;
    bool OpenToAllUsers(const std::string& path, platform::AccessLevel level) override;

    bool AcquireInstanceGuard(const std::string& name) override;
    bool OpenInDesktop(const std::string& document) override;

    // Without an inner platform there is no registry: calling this raises std::logic_error.
    platform::Registry& UserRegistry() override;
    std::unique_ptr<platform::IniFile> OpenIniFile(const std::string& windowsPath) override;

protected:
    platform::Platform* Inner() const { return m_inner; }

private:
    platform::Platform* m_inner;
};

} // namespace vw::test
