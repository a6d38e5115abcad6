/*
 * Holds the process-wide identity and path globals that InitAcl fills from the platform. It also
 * reads and writes the access record, an INI file named after the program with the extension .qx.
 * The record stores a completion flag and the folder it was made for. AccessSetupDone accepts it
 * only when the flag is non-zero and the stored folder equals AccessFolder, ignoring ASCII case.
 */
#include "support/ACL.h"

#include <charconv>
#include <memory>

#include "platform/IniFile.h"

namespace vw {

std::string ComputerName;
bool IsWindowsNT = false;
std::string UserName;
bool IsAdministrator = false;
// Empty until InitAcl runs, and empty when the program path is; the record operations then return
// false.
std::string AccessFileName;
std::string AccessFolder;

namespace {

const std::string kDataSection = "Pellmoor.Data";
const std::string kErrorSection = "Pellmoor.LastError";

std::string LowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Up to and including the last '\' or ':'.
std::string FolderPartOf(const std::string& path) {
    // "C:\Prog\vw.qx" gives "C:\Prog\", "C:vw.qx" gives "C:", and a name with neither separator
    // gives an empty string.
    const std::size_t separator = path.find_last_of("\\:");
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

// Any non-zero number is true; a missing or non-numeric value is false.
bool FlagOf(const std::string& text) {
    long long number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    // The whole text must parse as a number: "2" and "-1" are true, while "0", "1x" and " 1" are
    // false.
    return error == std::errc() && stop == end && number != 0;
}

std::unique_ptr<platform::IniFile> OpenAccessRecord() {
    return platform::Current().OpenIniFile(AccessFileName);
}

} // namespace

// This system has per-file access rights, the counterpart of the NT family, so the set-up applies to it.
void InitAcl() {
    platform::Platform& system = platform::Current();
    ComputerName = system.ComputerName();
    IsWindowsNT = true;
    UserName = system.UserName();
    IsAdministrator = system.IsAdministrator();
    AccessFileName = GetAccessFileName(system.ProgramPath());
    AccessFolder = GetAccessFolder(AccessFileName);
}

void ClearAcl() {
    ComputerName.clear();
    UserName.clear();
    AccessFileName.clear();
    AccessFolder.clear();
}

// No program path means no record: an empty name, so every record operation does nothing.
std::string GetAccessFileName(const std::string& programPath) {
    if (programPath.empty())
        return {};
    // "C:\Prog\vw.exe" becomes "C:\Prog\vw.qx". In "C:\Prog.d\vw" the last of these characters is
    // a backslash, so ".qx" is appended to the whole path.
    const std::size_t last = programPath.find_last_of(".\\:");
    if (last != std::string::npos && programPath[last] == '.')
        return programPath.substr(0, last) + ".qx";
    return programPath + ".qx";
}

std::string GetAccessFolder(const std::string& path) {
    std::string folder = FolderPartOf(path);
    if (!folder.empty() && folder.back() != '\\')
        folder += '\\';
    return folder;
}

bool OpenToAllUsers(const std::string& path, platform::AccessLevel level) {
    if (path.empty())
        return false;
    return platform::Current().OpenToAllUsers(path, level);
}

// A refused write raises platform::IniWriteError out of here, before the record is opened to all users.
bool WriteAccessRecord(bool completed, const std::string& message) {
    if (AccessFileName.empty())
        return false;
    {
        // The block ends the record object's life before the file's access rights are changed.
        const std::unique_ptr<platform::IniFile> record = OpenAccessRecord();
        record->WriteString(kDataSection, "Flag", completed ? "1" : "0");
        record->WriteString(kDataSection, "Path", AccessFolder);
        if (!completed) {
            record->WriteString(kErrorSection, "Description", message);
            record->WriteString(kErrorSection, "AccessLevel", IsAdministrator ? "1" : "0");
        }
    }
    OpenToAllUsers(AccessFileName, platform::AccessLevel::ReadAndWrite);
    return true;
}

bool RecordAccessSetup() {
    return WriteAccessRecord(true, "");
}

bool RecordAccessFailure(const std::string& message) {
    return WriteAccessRecord(false, message);
}

bool IsAccessFolder(const std::string& path) {
    std::string folder = LowerAscii(FolderPartOf(path));
    // An empty folder part becomes "\" and "C:" becomes "C:\", so both sides of the comparison end
    // in a backslash.
    if (folder.empty() || folder.back() != '\\')
        folder += '\\';
    return folder == LowerAscii(AccessFolder);
}

bool AccessSetupDone() {
    if (AccessFileName.empty())
        return false;
    const std::unique_ptr<platform::IniFile> record = OpenAccessRecord();
    if (!record->Exists() || !FlagOf(record->ReadString(kDataSection, "Flag", "0")))
        return false;
    return IsAccessFolder(record->ReadString(kDataSection, "Path", ""));
}

bool NeedsAccessSetup() {
    // IsWindowsNT is false until InitAcl runs, so no setup is asked for before then.
    return IsWindowsNT && IsAdministrator && !AccessSetupDone();
}

bool RunAccessSetup(const std::string& fileName) {
    const bool opened = OpenToAllUsers(AccessFolder + fileName, platform::AccessLevel::ReadAndRun);
    // The setup is recorded as done whether or not the rights were granted; the return value
    // reports that. With an empty AccessFolder, the path is the bare file name.
    RecordAccessSetup();
    return opened;
}

} // namespace vw
