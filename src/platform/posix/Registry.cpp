#include "platform/Registry.h"

#include "platform/posix/LockedFile.h"
#include "platform/posix/RegistryText.h"

namespace vw::platform {

namespace {

// The store holds a handful of lists; anything near this size is not a file this program wrote.
constexpr std::size_t kMaxRegistryBytes = 64u * 1024u * 1024u;

std::string LockFileOf(const std::string& file) {
    return file + ".lock";
}

// Reads and parses the file; the caller holds the lock. A missing file is an empty store.
KeyTree LoadTree(const std::string& file) {
    std::string error;
    const std::optional<FileContents> contents = ReadFileContents(file, kMaxRegistryBytes, error);
    if (!contents)
        throw RegistryError(error);
    if (contents->tooLarge)
        throw RegistryError("The registry file " + file +
                            " is damaged: it is larger than any store this program writes");
    return KeyTree::Parse(contents->bytes, file);
}

// A shared lock when one can be had. Without one (a folder this user cannot write) the read still sees a whole
// file, because every writer replaces the file by renaming.
KeyTree ReadTree(const std::string& file) {
    std::string ignored;
    const FileLock lock = FileLock::OnLockFile(LockFileOf(file), LockKind::Shared, ignored);
    return LoadTree(file);
}

// `change` answers whether it changed anything; an unchanged store is not rewritten.
template <typename Change> void ChangeTree(const std::string& file, const Change& change) {
    std::string error;
    if (!CreateFolderPath(FolderOf(file), 0700, error))
        throw RegistryError(error);
    const FileLock lock = FileLock::OnLockFile(LockFileOf(file), LockKind::Exclusive, error);
    if (!lock.IsHeld())
        throw RegistryError(error);
    KeyTree tree = LoadTree(file); // raises for a damaged file, which is then left as it is
    if (!change(tree))
        return;
    if (!ReplaceFile(file, tree.Serialize(), NewFileMode{0600, false}, error))
        throw RegistryError(error);
}

} // namespace

Registry::Registry(std::string nativeFile) : m_file(std::move(nativeFile)) {}

bool Registry::KeyExists(const std::string& key) const {
    return ReadTree(m_file).Find(key) != nullptr;
}

std::optional<std::map<std::string, std::string>> Registry::ReadKey(const std::string& key) const {
    const KeyTree tree = ReadTree(m_file);
    const StoredKey* stored = tree.Find(key);
    if (stored == nullptr)
        return std::nullopt;
    return std::map<std::string, std::string>(stored->values.begin(), stored->values.end());
}

std::optional<std::string> Registry::ReadString(const std::string& key, const std::string& name) const {
    const KeyTree tree = ReadTree(m_file);
    const StoredKey* stored = tree.Find(key);
    const std::string* value = stored == nullptr ? nullptr : stored->Find(name);
    return value == nullptr ? std::nullopt : std::optional<std::string>(*value);
}

void Registry::CreateKey(const std::string& key) {
    ChangeTree(m_file, [&key](KeyTree& tree) {
        if (tree.Find(key) != nullptr)
            return false;
        tree.CreateKey(key);
        return true;
    });
}

void Registry::Transact(const std::function<void(RegistryEdit&)>& edit) {
    ChangeTree(m_file, [&edit](KeyTree& tree) {
        edit(tree);
        return true;
    });
}

} // namespace vw::platform
