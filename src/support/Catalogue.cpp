#include "support/Catalogue.h"

#include <exception>
#include <iomanip>
#include <locale>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "platform/IniFile.h"
#include "platform/Platform.h"
#include "support/ACL.h"
#include "support/funlib.h"

namespace vw {

namespace {

const std::string kCatalogueName = "Pellmoor.ini";

std::string FlagText(bool flag) {
    return flag ? "1" : "0";
}

std::string LowerCase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// The user's own date and time formats; a locale the environment names but the system lacks falls back to
// the classic one rather than failing the start.
std::locale UserLocale() {
    try {
        return std::locale("");
    } catch (const std::runtime_error&) {
        return std::locale::classic();
    }
}

std::tm LocalTimeNow() {
    const std::time_t now = std::time(nullptr);
    // Only the GUI thread calls this, so the shared buffer of std::localtime is safe to copy from.
    const std::tm* local = std::localtime(&now);
    return local != nullptr ? *local : std::tm{};
}

struct CatalogueEntry {
    std::string name;
    std::string version;
    std::string hint;
    bool acceptUsername;
    bool acceptPassword;
    bool acceptFilename;
    bool listApplication;
};

// The keys are written in this order so that a fresh file lists the sections and keys as the maker's other
// products expect them; the first refused write ends the entry there.
void WriteEntry(platform::IniFile& catalogue, const CatalogueEntry& entry, const std::tm& now) {
    const std::string section = "Software." + entry.name;
    const std::string oldPath = catalogue.ReadString(section, "FilePath", "");
    const std::string oldRun = catalogue.ReadString(section, "LastRun", "");

    // An entry under the other list section from an earlier start stays: the catalogue is never pruned.
    catalogue.WriteString(entry.listApplication ? "Software" : "HiddenSoftware", entry.name, "");
    catalogue.WriteString(section, "Version", entry.version);
    catalogue.WriteString(section, "Hint", entry.hint);
    catalogue.WriteString(section, "AcceptUsername", FlagText(entry.acceptUsername));
    catalogue.WriteString(section, "AcceptPassword", FlagText(entry.acceptPassword));
    catalogue.WriteString(section, "AcceptFilename", FlagText(entry.acceptFilename));
    catalogue.WriteString(section, "ListApplication", FlagText(entry.listApplication));
    catalogue.WriteString(section, "FilePath", ProgramFolder);
    catalogue.WriteString("AllSoftware", entry.name, "");
    // Folder names compare without regard to case, so a change of case alone is not a move.
    if (!oldPath.empty() && LowerCase(oldPath) != LowerCase(ProgramFolder)) {
        catalogue.WriteString(section, "OldPath", oldPath);
        catalogue.WriteString(section, "OldPathDate", oldRun);
    }
    catalogue.WriteString(section, "LastRun", CatalogueTimeText(now));
}

// The bare name "Pellmoor.ini" resolves to the machine-wide folder, as the system resolves it to the Windows
// folder. WindowsFolder holds that folder as found at start-up; it is empty when the folder did not exist yet
// (a Linux machine where nobody has made it), and the system's own answer then still names it.
std::string CatalogueFolder() {
    return !WindowsFolder.empty() ? WindowsFolder : platform::Current().MachineFolder();
}

void RecordFailure(const std::string& message) {
    // When the access record cannot be written either, there is nowhere left to put the failure; the start
    // goes on regardless.
    try {
        RecordAccessFailure(message);
    } catch (const std::exception&) {
    }
}

} // namespace

std::string CatalogueTimeText(const std::tm& localTime) {
    std::ostringstream text;
    text.imbue(UserLocale());
    text << std::put_time(&localTime, "%x");
    if (localTime.tm_hour != 0 || localTime.tm_min != 0 || localTime.tm_sec != 0)
        text << ' ' << std::put_time(&localTime, "%X");
    return text.str();
}

void RegisterInCatalogueAt(const std::tm& now, const std::string& name, const std::string& version,
                           const std::string& hint, bool acceptUsername, bool acceptPassword, bool acceptFilename,
                           bool listApplication) {
    const CatalogueEntry entry{name, version, hint, acceptUsername, acceptPassword, acceptFilename, listApplication};
    const std::string folder = CatalogueFolder();
    try {
        // Without a folder the bare name would land in the current directory; treat it as a refused write.
        if (folder.empty())
            throw platform::IniWriteError("Unable to write to " + kCatalogueName);
        std::unique_ptr<platform::IniFile> catalogue = platform::Current().OpenIniFile(folder + kCatalogueName);
        WriteEntry(*catalogue, entry, now);
    } catch (const std::exception& error) {
        RecordFailure(error.what());
    }
    if (!folder.empty())
        OpenToAllUsers(folder + kCatalogueName, platform::AccessLevel::ReadAndWrite);
}

void RegisterInCatalogue(const std::string& name, const std::string& version, const std::string& hint,
                         bool acceptUsername, bool acceptPassword, bool acceptFilename, bool listApplication) {
    RegisterInCatalogueAt(LocalTimeNow(), name, version, hint, acceptUsername, acceptPassword, acceptFilename,
                          listApplication);
}

} // namespace vw
