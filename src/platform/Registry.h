#pragma once
// The per-user registry stand-in: a tree of keys holding string values, kept in one text file per user.
// Every change is one atomic replacement of the file under a lock, so a crash or a full disk leaves the
// earlier contents whole and two processes of the same user never lose each other's changes.

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vw::platform {

// Raised when the store cannot be read (damaged file) or written; the message says what failed.
class RegistryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The changes a transaction makes. Key paths use backslashes ("SoftWare\Pellmoor\Vaultwick\MainList\list")
// and compare without regard to case, as the Windows registry's do.
class RegistryEdit {
public:
    virtual ~RegistryEdit() = default;
    virtual void CreateKey(const std::string& key) = 0;          // with every missing parent
    virtual void DeleteKey(const std::string& key) = 0;          // with its values and subkeys; missing is fine
    virtual void WriteString(const std::string& key, const std::string& name, const std::string& value) = 0;
};

class Registry {
public:
    explicit Registry(std::string nativeFile);

    bool KeyExists(const std::string& key) const;
    // The key's values by name (names compared without regard to case); empty when the key is missing.
    std::optional<std::map<std::string, std::string>> ReadKey(const std::string& key) const;
    std::optional<std::string> ReadString(const std::string& key, const std::string& name) const;
    void CreateKey(const std::string& key);
    // Runs `edit` on the current contents and stores the result in one atomic step; nothing is stored
    // when it throws.
    void Transact(const std::function<void(RegistryEdit&)>& edit);

    const std::string& File() const { return m_file; }

private:
    std::string m_file;
};

} // namespace vw::platform
