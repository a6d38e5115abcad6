#include "platform/IniFile.h"

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/posix/LockedFile.h"

// Private-profile semantics as Windows keeps them: the first section and the first key of a name count; a
// write replaces that key's line, or adds the key after the last line of its section, or adds the section at
// the end of the file. Every other byte of the file stays as it was. Lines end as the file's first line ends;
// a file that has no line end yet gets CRLF, as the Windows functions write it, so the maker's other
// products read the file as they always have.

namespace vw::platform {

namespace {

// Far beyond any catalogue or access record; a larger file is not rewritten, so nothing in it is ever lost.
constexpr std::size_t kMaxIniBytes = 16u * 1024u * 1024u;
constexpr std::size_t kMaxValueLength = 2047;

struct LineSpan {
    std::size_t start = 0;
    std::size_t contentEnd = 0; // before the line end ("\n" or "\r\n")
    std::size_t next = 0;       // after the line end; the text's size for a last line without one
};

LineSpan LineAt(std::string_view text, std::size_t start) {
    LineSpan line;
    line.start = start;
    const std::size_t newline = text.find('\n', start);
    line.next = newline == std::string_view::npos ? text.size() : newline + 1;
    line.contentEnd = newline == std::string_view::npos ? text.size() : newline;
    if (line.contentEnd > start && text[line.contentEnd - 1] == '\r')
        --line.contentEnd;
    return line;
}

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

std::optional<std::string_view> SectionNameOf(std::string_view content) {
    const std::string_view trimmed = Trimmed(content);
    if (trimmed.empty() || trimmed.front() != '[')
        return std::nullopt;
    const std::size_t close = trimmed.find(']');
    return Trimmed(trimmed.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
}

struct KeyLine {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyLine> KeyLineOf(std::string_view content) {
    const std::size_t equals = content.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    return KeyLine{Trimmed(content.substr(0, equals)), Trimmed(content.substr(equals + 1))};
}

// Where a key is, or where it would go.
struct KeyLocation {
    bool sectionFound = false;
    std::size_t sectionEnd = 0;      // after the section's last non-blank line
    bool sectionEndHasBreak = true;  // that line ends with a line end
    std::optional<LineSpan> keyLine; // the key's line within the section
};

KeyLocation Locate(std::string_view text, std::string_view section, std::string_view key) {
    KeyLocation location;
    for (std::size_t start = 0; start < text.size();) {
        const LineSpan line = LineAt(text, start);
        start = line.next;
        const std::string_view content = text.substr(line.start, line.contentEnd - line.start);
        if (const auto name = SectionNameOf(content)) {
            if (location.sectionFound)
                break; // the section ends where the next one starts
            location.sectionFound = EqualIgnoringCase(*name, section);
        } else if (!location.sectionFound || Trimmed(content).empty()) {
            continue;
        } else if (const auto keyLine = KeyLineOf(content); keyLine && EqualIgnoringCase(keyLine->key, key)) {
            location.keyLine = line;
            break;
        }
        location.sectionEnd = line.next;
        location.sectionEndHasBreak = line.next > line.contentEnd;
    }
    return location;
}

std::string LineBreakOf(std::string_view text) {
    const std::size_t newline = text.find('\n');
    if (newline == std::string_view::npos)
        return "\r\n";
    return (newline > 0 && text[newline - 1] == '\r') ? "\r\n" : "\n";
}

// A line break inside a name or value would start a line of its own: a forged key or section.
std::string OnOneLine(std::string text) {
    for (char& c : text) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return text;
}

std::string WithValue(const std::string& text, const std::string& section, const std::string& key,
                      const std::string& value) {
    const KeyLocation location = Locate(text, section, key);
    const std::string lineBreak = LineBreakOf(text);
    std::string updated = text;
    if (location.keyLine) {
        const LineSpan& line = *location.keyLine;
        const auto stored = KeyLineOf(std::string_view(text).substr(line.start, line.contentEnd - line.start));
        updated.replace(line.start, line.contentEnd - line.start, std::string(stored->key) + "=" + value);
    } else if (location.sectionFound) {
        const std::string before = location.sectionEndHasBreak ? "" : lineBreak;
        updated.insert(location.sectionEnd, before + key + "=" + value + lineBreak);
    } else {
        if (!updated.empty() && updated.back() != '\n')
            updated += lineBreak;
        updated += "[" + section + "]" + lineBreak + key + "=" + value + lineBreak;
    }
    return updated;
}

// Cut at the limit, but never inside a UTF-8 sequence.
std::string CutValue(std::string_view value) {
    if (value.size() <= kMaxValueLength)
        return std::string(value);
    std::size_t end = kMaxValueLength;
    while (end > 0 && (static_cast<unsigned char>(value[end]) & 0xC0u) == 0x80u)
        --end;
    return std::string(value.substr(0, end));
}

std::string_view WithoutQuotes(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

} // namespace

IniFile::IniFile(std::string nativeFile, std::string nameAsOpened)
    : m_nativeFile(std::move(nativeFile)), m_nameAsOpened(std::move(nameAsOpened)) {}

bool IniFile::Exists() const {
    std::error_code error;
    return std::filesystem::is_regular_file(m_nativeFile, error);
}

std::string IniFile::ReadString(const std::string& section, const std::string& key, const std::string& fallback) const {
    std::string error;
    const std::optional<FileContents> contents = ReadFileContents(m_nativeFile, kMaxIniBytes, error);
    if (!contents || !contents->exists)
        return fallback;
    const std::string_view text = contents->bytes;
    const KeyLocation location = Locate(text, section, key);
    if (!location.keyLine)
        return fallback;
    const LineSpan& line = *location.keyLine;
    return CutValue(WithoutQuotes(KeyLineOf(text.substr(line.start, line.contentEnd - line.start))->value));
}

void IniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    const IniWriteError refused("Unable to write to " + m_nameAsOpened);
    std::string error;
    const FileLock lock = FileLock::OnFileItself(m_nativeFile, error);
    if (!lock.IsHeld())
        throw refused;
    const std::optional<FileContents> contents = ReadFileContents(m_nativeFile, kMaxIniBytes, error);
    if (!contents || contents->tooLarge)
        throw refused;
    const std::string updated = WithValue(contents->bytes, OnOneLine(section), OnOneLine(key), OnOneLine(value));
    if (!ReplaceFile(m_nativeFile, updated, NewFileMode{0644, true}, error))
        throw refused;
}

} // namespace vw::platform
