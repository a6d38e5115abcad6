#pragma once
// Private-profile INI files: "[section]" lines, then "key=value" lines. Sections and keys compare without
// regard to case. Each write is one locked read-modify-replace of the whole file, so a crash never leaves a
// half-written file and every line this write does not touch survives byte for byte.

#include <stdexcept>
#include <string>

namespace vw::platform {

// Raised when a write is refused; the message is "Unable to write to " + the file name as opened.
class IniWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class IniFile {
public:
    // `nativeFile` is where the file lives; `nameAsOpened` is how the caller named it (for messages).
    IniFile(std::string nativeFile, std::string nameAsOpened);

    bool Exists() const;
    // The value, cut at 2047 characters; `fallback` when the file, section or key is missing.
    std::string ReadString(const std::string& section, const std::string& key, const std::string& fallback) const;
    void WriteString(const std::string& section, const std::string& key, const std::string& value);

    const std::string& NativeFile() const { return m_nativeFile; }

private:
    std::string m_nativeFile;
    std::string m_nameAsOpened;
};

} // namespace vw::platform
