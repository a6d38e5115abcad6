/*
 * Implements every Platform call as a forward to the inner platform given at construction. When
 * that pointer is null, each call instead gives a fixed answer and has no side effect. The pointer
 * is checked on every call and cannot be replaced, so a null inner stays null for the object's
 * whole life. A test subclass overrides only the calls it wants to change and reaches the inner
 * platform through Inner() for the rest. The fallbacks are empty values, std::nullopt, false or
 * -1, with the departures noted below.
 */
#include "support/ForwardingPlatform.h"

#include <stdexcept>

#include "platform/IniFile.h"
#include "platform/Registry.h"

namespace vw::test {

// With no inner platform, a test sees no drives at all.
std::vector<platform::DriveDescription> ForwardingPlatform::ListDrives() {
    if (m_inner == nullptr)
        return {};
    return m_inner->ListDrives();
}

platform::DriveType ForwardingPlatform::TypeOfDrive(char letter) {
    if (m_inner == nullptr)
        return platform::DriveType::NoRootDir;
    return m_inner->TypeOfDrive(letter);
}

std::optional<platform::VolumeFacts> ForwardingPlatform::VolumeOf(char letter) {
    if (m_inner == nullptr)
        return std::nullopt;
    return m_inner->VolumeOf(letter);
}

std::optional<platform::VolumeFacts> ForwardingPlatform::SpaceOf(char letter) {
    if (m_inner == nullptr)
        return std::nullopt;
    return m_inner->SpaceOf(letter);
}

bool ForwardingPlatform::SyncDrive(char letter) {
    if (m_inner == nullptr)
        return false;
    return m_inner->SyncDrive(letter);
}

std::string ForwardingPlatform::ToNativePath(const std::string& windowsPath) {
    if (m_inner == nullptr)
        return {};
    return m_inner->ToNativePath(windowsPath);
}

std::string ForwardingPlatform::ToWindowsPath(const std::string& nativePath) {
    if (m_inner == nullptr)
        return {};
    return m_inner->ToWindowsPath(nativePath);
}

std::string ForwardingPlatform::CurrentDirectory() {
    if (m_inner == nullptr)
        return {};
    return m_inner->CurrentDirectory();
}

bool ForwardingPlatform::SetCurrentDirectory(const std::string& folder) {
    if (m_inner == nullptr)
        return false;
    return m_inner->SetCurrentDirectory(folder);
}

std::vector<platform::DirectoryEntry> ForwardingPlatform::ListDirectory(const std::string& folder,
                                                                        platform::EntryDetail detail) {
    if (m_inner == nullptr)
        return {};
    return m_inner->ListDirectory(folder, detail);
}

std::optional<platform::DirectoryEntry> ForwardingPlatform::EntryOf(const std::string& path) {
    if (m_inner == nullptr)
        return std::nullopt;
    return m_inner->EntryOf(path);
}

// -1 rather than 0, so a missing size is not taken for an empty file.
std::int64_t ForwardingPlatform::FileSize(const std::string& path) {
    if (m_inner == nullptr)
        return -1;
    return m_inner->FileSize(path);
}

bool ForwardingPlatform::CreateDirectory(const std::string& folder) {
    if (m_inner == nullptr)
        return false;
    return m_inner->CreateDirectory(folder);
}

bool ForwardingPlatform::CreateDirectoryTree(const std::string& folder) {
    if (m_inner == nullptr)
        return false;
    return m_inner->CreateDirectoryTree(folder);
}

bool ForwardingPlatform::RemoveDirectory(const std::string& folder) {
    if (m_inner == nullptr)
        return false;
    return m_inner->RemoveDirectory(folder);
}

bool ForwardingPlatform::RemoveFile(const std::string& path) {
    if (m_inner == nullptr)
        return false;
    return m_inner->RemoveFile(path);
}

bool ForwardingPlatform::CreateEmptyFile(const std::string& path) {
    if (m_inner == nullptr)
        return false;
    return m_inner->CreateEmptyFile(path);
}

// maxBytes goes through unchanged; the fallback is nullopt whatever the limit.
std::optional<std::string> ForwardingPlatform::ReadWholeFile(const std::string& path, std::size_t maxBytes) {
    if (m_inner == nullptr)
        return std::nullopt;
    return m_inner->ReadWholeFile(path, maxBytes);
}

bool ForwardingPlatform::WriteWholeFile(const std::string& path, const std::string& contents) {
    if (m_inner == nullptr)
        return false;
    return m_inner->WriteWholeFile(path, contents);
}

// Without an inner platform every copy reports SourceFailed, and the keepCopying callback is never
// invoked.
platform::CopyOutcome ForwardingPlatform::CopyFile(const std::string& source, const std::string& destination,
                                                   platform::CopyMode mode, const platform::KeepCopying& keepCopying) {
    if (m_inner == nullptr)
        return platform::CopyOutcome::SourceFailed;
    return m_inner->CopyFile(source, destination, mode, keepCopying);
}

// Like CommitArchive, a void call that simply does nothing without an inner platform.
void ForwardingPlatform::RemoveCopyLeftovers(const std::string& folder) {
    if (m_inner != nullptr)
        m_inner->RemoveCopyLeftovers(folder);
}

bool ForwardingPlatform::ClearAttributes(const std::string& path) {
    if (m_inner == nullptr)
        return false;
    return m_inner->ClearAttributes(path);
}

bool ForwardingPlatform::ClearArchive(const std::string& path, const platform::FileStamp& seen) {
    if (m_inner == nullptr)
        return false;
    return m_inner->ClearArchive(path, seen);
}

void ForwardingPlatform::CommitArchive() {
    if (m_inner != nullptr)
        m_inner->CommitArchive();
}

std::string ForwardingPlatform::UserName() {
    if (m_inner == nullptr)
        return {};
    return m_inner->UserName();
}

std::string ForwardingPlatform::ComputerName() {
    if (m_inner == nullptr)
        return {};
    return m_inner->ComputerName();
}

bool ForwardingPlatform::IsAdministrator() {
    if (m_inner == nullptr)
        return false;
    return m_inner->IsAdministrator();
}

std::string ForwardingPlatform::ProgramPath() {
    if (m_inner == nullptr)
        return {};
    return m_inner->ProgramPath();
}

std::string ForwardingPlatform::MachineFolder() {
    if (m_inner == nullptr)
        return {};
    return m_inner->MachineFolder();
}

std::string ForwardingPlatform::SystemFolder() {
    if (m_inner == nullptr)
        return {};
    return m_inner->SystemFolder();
}

bool ForwardingPlatform::OpenToAllUsers(const std::string& path, platform::AccessLevel level) {
    if (m_inner == nullptr)
        return false;
    return m_inner->OpenToAllUsers(path, level);
}

// The one bool call whose fallback is true: without an inner platform the guard is always granted,
// so code that asks for it carries on.
bool ForwardingPlatform::AcquireInstanceGuard(const std::string& name) {
    if (m_inner == nullptr)
        return true;
    return m_inner->AcquireInstanceGuard(name);
}

bool ForwardingPlatform::OpenInDesktop(const std::string& document) {
    if (m_inner == nullptr)
        return false;
    return m_inner->OpenInDesktop(document);
}

// A null unique_ptr here, so callers must check the result before using it.
std::unique_ptr<platform::IniFile> ForwardingPlatform::OpenIniFile(const std::string& windowsPath) {
    if (m_inner == nullptr)
        return nullptr;
    return m_inner->OpenIniFile(windowsPath);
}

// A reference result has no empty value, so this is the one call that throws instead of returning
// a fallback.
platform::Registry& ForwardingPlatform::UserRegistry() {
    if (m_inner == nullptr)
        throw std::logic_error("this test platform has no registry");
    return m_inner->UserRegistry();
}

} // namespace vw::test
