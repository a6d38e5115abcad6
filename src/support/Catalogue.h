#pragma once
// The maker's shared product catalogue, "Pellmoor.ini" in the machine-wide folder: every product of the maker
// records there that it is installed, where it lives and when it last ran. The program writes only its own
// entry and never reads another product's.

#include <ctime>
#include <string>

namespace vw {

// Records this start in the catalogue. A refused write is stored in the access record instead; nothing here
// reaches the caller, so the main window's later creation steps always run.
void RegisterInCatalogue(const std::string& name, const std::string& version, const std::string& hint,
                         bool acceptUsername, bool acceptPassword, bool acceptFilename, bool listApplication);

// As above, with the local time of the start given rather than read from the clock.
void RegisterInCatalogueAt(const std::tm& now, const std::string& name, const std::string& version,
                           const std::string& hint, bool acceptUsername, bool acceptPassword, bool acceptFilename,
                           bool listApplication);

// The "LastRun" text: the user's short date, one space and the user's long time; the date alone at midnight.
std::string CatalogueTimeText(const std::tm& localTime);

} // namespace vw
