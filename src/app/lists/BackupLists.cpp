#include "app/lists/BackupLists.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <utility>

#include "platform/Registry.h"

namespace vw {

namespace {

const std::string kListSubkey = "list";
constexpr int kCountWhenUnknown = 10;

std::string ListSubkeyOf(int listMode) {
    return ListKeyOf(listMode) + "\\" + kListSubkey;
}

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Value names compare without regard to case, as the store's do.
const std::string* FindValue(const std::map<std::string, std::string>& values, const std::string& name) {
    for (const auto& [storedName, value] : values) {
        if (storedName.size() == name.size() &&
            std::equal(storedName.begin(), storedName.end(), name.begin(),
                       [](char a, char b) { return LowerAscii(a) == LowerAscii(b); }))
            return &value;
    }
    return nullptr;
}

// "count" as a 32-bit integer; 10 when it is missing or not a valid integer.
int StoredCount(const std::string* text) {
    int count = 0;
    if (text == nullptr)
        return kCountWhenUnknown;
    const char* begin = text->data();
    const char* end = begin + text->size();
    if (end - begin > 1 && *begin == '+' && begin[1] >= '0' && begin[1] <= '9')
        ++begin; // a leading plus is still a valid integer
    const auto [stop, error] = std::from_chars(begin, end, count);
    return (begin == end || error != std::errc() || stop != end) ? kCountWhenUnknown : count;
}

// The position a value named in canonical decimal ("0", "17", never "017") stands for, below `count`.
std::optional<int> ListIndexOf(const std::string& name, int count) {
    if (name.empty() || (name.size() > 1 && name[0] == '0'))
        return std::nullopt;
    int index = 0;
    const auto [stop, error] = std::from_chars(name.data(), name.data() + name.size(), index);
    if (error != std::errc() || stop != name.data() + name.size() || index < 0 || index >= count)
        return std::nullopt;
    return index;
}

// The stored folders in the order of their numbers. Only the numbered values actually stored are walked, so a
// huge stored count costs nothing.
std::vector<std::string> StoredFolders(const std::map<std::string, std::string>& values, int count) {
    std::vector<std::pair<int, const std::string*>> numbered;
    for (const auto& [name, value] : values) {
        if (const std::optional<int> index = ListIndexOf(name, count); index && !value.empty())
            numbered.emplace_back(*index, &value);
    }
    std::sort(numbered.begin(), numbered.end());
    std::vector<std::string> folders;
    folders.reserve(numbered.size());
    for (const auto& [index, value] : numbered)
        folders.push_back(*value);
    return folders;
}

void WriteList(platform::RegistryEdit& edit, int listMode, char drive, const std::vector<std::string>& choices) {
    const std::string subkey = ListSubkeyOf(listMode);
    edit.CreateKey(subkey);
    edit.WriteString(subkey, "drive", std::string(1, drive));
    edit.WriteString(subkey, "count", std::to_string(choices.size()));
    for (std::size_t i = 0; i < choices.size(); ++i)
        edit.WriteString(subkey, std::to_string(i), choices[i]);
}

void EraseList(platform::RegistryEdit& edit, int listMode) {
    edit.CreateKey(ListKeyOf(listMode)); // opening the list key creates it, also for erasing
    edit.DeleteKey(ListSubkeyOf(listMode));
}

} // namespace

std::string ListKeyOf(int listMode) {
    return listMode == kSecondList ? "SoftWare\\Pellmoor\\Vaultwick\\SecondList"
                                   : "SoftWare\\Pellmoor\\Vaultwick\\MainList";
}

std::string KindWordOf(int listMode) {
    return listMode == kSecondList ? "Second" : "Main";
}

BackupLists::BackupLists(platform::Registry& registry) : m_registry(registry) {}

std::optional<std::size_t> BackupLists::AddFolder(const std::string& folder) {
    if (folder.empty())
        return std::nullopt;
    // Texts that differ only in case sort next to each other, so one look at the lower bound finds any of them.
    const auto sameLetters =
        std::lower_bound(m_choices.begin(), m_choices.end(), folder, [](const std::string& a, const std::string& b) {
            return CompareCaseless(a, b) < 0 && !EqualCaseless(a, b);
        });
    if (sameLetters != m_choices.end() && EqualCaseless(*sameLetters, folder))
        return std::nullopt;
    return InsertSorted(folder);
}

std::size_t BackupLists::InsertSorted(const std::string& folder) {
    const auto place = std::upper_bound(m_choices.begin(), m_choices.end(), folder, CaselessLess());
    const auto inserted = m_choices.insert(place, folder); // before begin(): the insert may move the items
    return static_cast<std::size_t>(inserted - m_choices.begin());
}

void BackupLists::RemoveAt(std::optional<std::size_t> index) {
    if (index && *index < m_choices.size())
        m_choices.erase(m_choices.begin() + static_cast<std::ptrdiff_t>(*index));
}

bool BackupLists::SetDrive(char letter) {
    const char lower = LowerAscii(letter);
    if (lower == m_drive)
        return false;
    m_drive = lower;
    return true;
}

void BackupLists::LoadList(const std::string& currentDirectory) {
    m_registry.CreateKey(ListKeyOf(m_listMode));
    const auto values = m_registry.ReadKey(ListSubkeyOf(m_listMode));
    const std::map<std::string, std::string> none;
    const std::map<std::string, std::string>& stored = values ? *values : none;

    // An empty stored drive has no first character to give, so it counts as missing.
    const std::string* drive = FindValue(stored, "drive");
    const std::string driveText = (drive != nullptr && !drive->empty()) ? *drive : currentDirectory.substr(0, 2);
    const std::vector<std::string> folders = StoredFolders(stored, StoredCount(FindValue(stored, "count")));

    if (!driveText.empty())
        SetDrive(driveText[0]);
    m_choices.reserve(m_choices.size() + folders.size());
    for (const std::string& folder : folders)
        InsertSorted(folder);
}

void BackupLists::EraseStoredList() {
    m_registry.Transact([this](platform::RegistryEdit& edit) { EraseList(edit, m_listMode); });
}

void BackupLists::WriteStoredList() {
    m_registry.Transact([this](platform::RegistryEdit& edit) { WriteList(edit, m_listMode, m_drive, m_choices); });
}

void BackupLists::StoreList() {
    m_registry.Transact([this](platform::RegistryEdit& edit) {
        EraseList(edit, m_listMode);
        WriteList(edit, m_listMode, m_drive, m_choices);
    });
}

} // namespace vw
