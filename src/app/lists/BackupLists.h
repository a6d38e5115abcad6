#pragma once
// The two backup lists: the active list in memory, its stored form in the registry stand-in, the list
// operations and the folder collection. Plain C++ so that it is testable without a window.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/lists/FolderSet.h"

namespace vw {

namespace platform {
class Registry;
}

inline constexpr int kMainList = 1;
inline constexpr int kSecondList = 2;

std::string ListKeyOf(int listMode); // "SoftWare\Pellmoor\Vaultwick\MainList" or "...\SecondList"
std::string KindWordOf(int listMode); // "Main" or "Second"

class BackupLists {
public:
    explicit BackupLists(platform::Registry& registry);

    int ListMode() const { return m_listMode; }
    void SetListMode(int listMode) { m_listMode = listMode; }

    // lbchoices: kept sorted without regard to case.
    const std::vector<std::string>& Choices() const { return m_choices; }
    void ClearChoices() { m_choices.clear(); }
    // Index at which F was inserted; empty when F is empty or already listed (any case).
    std::optional<std::size_t> AddFolder(const std::string& folder);
    // Inserts at the sorted place without testing for duplicates (what a load does).
    std::size_t InsertSorted(const std::string& folder);
    void RemoveAt(std::optional<std::size_t> index); // no index: nothing happens

    // The drive box's letter, always lower case.
    char Drive() const { return m_drive; }
    // True when the letter changed (the drive box then raises its change event).
    bool SetDrive(char letter);

    // Registry operations on the active list. They raise platform::RegistryError and leave the list in
    // memory unchanged when the store fails. `currentDirectory` gives the drive when none is stored.
    void LoadList(const std::string& currentDirectory);
    void EraseStoredList();
    void WriteStoredList();
    // EraseStoredList and WriteStoredList as one atomic change.
    void StoreList();

private:
    platform::Registry& m_registry;
    int m_listMode = kMainList;
    std::vector<std::string> m_choices;
    char m_drive = 'c';
};

// Called before every folder and entry of the collection: pumps pending events and answers whether to go
// on (false once a stop was requested).
using PumpAndContinue = std::function<bool()>;

// Builds the folder set from the chosen folders: each chosen folder and every folder below it, breadth
// first per chosen folder, each exact text once. Symbolic links are not followed.
void CollectFolders(const std::vector<std::string>& choices, std::vector<std::string>& folderQueue,
                    FolderSet& folderSet, const PumpAndContinue& pumpAndContinue);

} // namespace vw
