#pragma once
// The registry stand-in's contents in memory and in its text form, which follows Wine's .reg files:
//
//   VAULTWICK REGISTRY Version 1
//
//   [SoftWare\\Pellmoor\\Vaultwick\\MainList\\list]
//   "drive"="e"
//   "0"="C:\\Documents"
//
// Key paths and value names compare without regard to (ASCII) letter case and keep the case they were created
// with; a key's values keep the order in which they were first written. Inside quotes and brackets, a
// backslash, a quote, control characters and bytes that are not UTF-8 are escaped (\\ \" \n \r \t \xHH), so
// every line of the file is printable UTF-8 and anything else in it means the file is damaged.

#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Registry.h"

namespace vw::platform {

struct StoredKey {
    std::string path; // as created, components joined by single backslashes
    std::vector<std::pair<std::string, std::string>> values;
    std::unordered_map<std::string, std::size_t> indexByFoldedName;

    const std::string* Find(const std::string& name) const;
    void Set(const std::string& name, const std::string& value);
};

class KeyTree final : public RegistryEdit {
public:
    void CreateKey(const std::string& key) override;
    void DeleteKey(const std::string& key) override;
    // Creates the key when it is missing.
    void WriteString(const std::string& key, const std::string& name, const std::string& value) override;

    const StoredKey* Find(const std::string& key) const;

    // Raises RegistryError naming `fileName` and the line when the text is damaged.
    static KeyTree Parse(const std::string& text, const std::string& fileName);
    std::string Serialize() const;

private:
    StoredKey& Ensure(const std::string& key);

    std::map<std::string, StoredKey> m_keys; // by folded path, so a key's subkeys follow it
};

} // namespace vw::platform
