/*
 * Reads and writes the registry's text form: a fixed header line, then "[key]" lines each followed
 * by "name"="value" lines, with blank and ';' lines skipped. Keys are held in m_keys under their
 * normalised path folded to ASCII lower case, so lookups ignore case while each key keeps the
 * spelling it was first created with. Values are indexed the same way and stay in insertion order.
 * Escape and LineReader mirror each other: Serialize escapes quotes, backslashes, control bytes
 * and invalid UTF-8, and Parse accepts only printable UTF-8 lines and decodes those escapes,
 * throwing RegistryError with file and line.
 */
#include "platform/posix/RegistryText.h"

#include <string_view>

namespace vw::platform {

namespace {

constexpr std::string_view kHeader = "VAULTWICK REGISTRY Version 1";

// Only ASCII letters are folded; bytes of multi-byte characters pass through, so non-ASCII names
// compare case-sensitively.
std::string Folded(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

// Empty parts are dropped, so "A\B\" and "\A\B" name the same key as "A\B".
std::string NormalKey(const std::string& key) {
    std::string normal;
    std::size_t start = 0;
    // Example: "\\A\\\\B\\" has empty parts that are dropped, giving "A\\B". An input of only
    // backslashes gives "".
    while (start <= key.size()) {
        std::size_t end = key.find('\\', start);
        if (end == std::string::npos)
            end = key.size();
        if (end > start) {
            if (!normal.empty())
                normal += '\\';
            normal.append(key, start, end - start);
        }
        start = end + 1;
    }
    return normal;
}

// Length of the well-formed UTF-8 sequence starting at `at`, or 0 when there is none.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    unsigned minimum = 0;
    unsigned code = 0;
    // Leads C0, C1 and F5 to FF are rejected outright. `minimum` catches overlong forms, for
    // example E0 80 80 decodes to 0, which is below 0x800. E2 82 AC decodes to 0x20AC and yields
    // 3.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, minimum = 0x80, code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, minimum = 0x800, code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, minimum = 0x10000, code = lead & 0x07u;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid.
    if (at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0u) != 0x80u)
            return 0;
        code = (code << 6) | (next & 0x3Fu);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return (code < minimum || code > 0x10FFFF || surrogate) ? 0 : length;
}

void AppendHexByte(std::string& out, unsigned char byte) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out += "\\x";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0x0F];
}

// A valid multi-byte sequence is copied whole. An invalid lead byte becomes "\\xHH" alone and the
// next byte is examined afresh. The output holds no raw control bytes or newlines, so each escaped
// text fits on one line and passes CheckPrintableUtf8.
std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\\' || byte == '"') {
            out += '\\';
            out += static_cast<char>(byte);
        } else if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\r') {
            out += "\\r";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            AppendHexByte(out, byte);
        } else if (byte >= 0x80) {
            const std::size_t length = Utf8SequenceLength(text, i);
            if (length == 0) {
                AppendHexByte(out, byte);
            } else {
                out.append(text.substr(i, length));
                i += length;
                continue;
            }
        } else {
            out += static_cast<char>(byte);
        }
        ++i;
    }
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Reads one line of the file; every failure names the file and the line.
class LineReader {
public:
    LineReader(std::string_view line, const std::string& file, std::size_t number)
        : m_line(line), m_file(file), m_number(number) {}

    // [[noreturn]] lets NextCharacter's default case end without a return statement.
    [[noreturn]] void Fail(const std::string& what) const {
        throw RegistryError("The registry file " + m_file + " is damaged at line " + std::to_string(m_number) + ": " +
                            what);
    }

    // This runs on the raw line before unescaping, so "\\x01" is accepted while a raw 0x01 byte,
    // or a '\r' left before the newline, is rejected.
    void CheckPrintableUtf8() const {
        for (std::size_t i = 0; i < m_line.size();) {
            const auto byte = static_cast<unsigned char>(m_line[i]);
            if (byte < 0x20 || byte == 0x7F)
                Fail("unexpected control character");
            if (byte < 0x80) {
                ++i;
                continue;
            }
            const std::size_t length = Utf8SequenceLength(m_line, i);
            if (length == 0)
                Fail("text that is not UTF-8");
            i += length;
        }
    }

    // Key line: "[" escaped path "]".
    std::string KeyPath() {
        // Parse only calls this when the line starts with '['. Position 1 skips that bracket. "[]"
        // passes this check but yields an empty path, which Parse rejects.
        if (m_line.size() < 2 || m_line.back() != ']')
            Fail("a key line must end with ']'");
        m_line = m_line.substr(0, m_line.size() - 1);
        m_position = 1;
        std::string path;
        while (m_position < m_line.size())
            path += NextCharacter();
        return path;
    }

    // Value line: "name"="value".
    std::pair<std::string, std::string> NameAndValue() {
        // NextCharacter consumes an escape pair, so an escaped quote does not end the text.
        std::string name = QuotedText();
        if (m_position >= m_line.size() || m_line[m_position] != '=')
            Fail("'=' expected after the value name");
        ++m_position;
        std::string value = QuotedText();
        // Nothing, not even a space, may follow the closing quote.
        if (m_position != m_line.size())
            Fail("unexpected text after the value");
        return {std::move(name), std::move(value)};
    }

private:
    std::string QuotedText() {
        if (m_position >= m_line.size() || m_line[m_position] != '"')
            Fail("'\"' expected");
        ++m_position;
        std::string text;
        while (m_position < m_line.size() && m_line[m_position] != '"')
            text += NextCharacter();
        if (m_position >= m_line.size())
            Fail("missing closing '\"'");
        ++m_position;
        return text;
    }

    char NextCharacter() {
        const char c = m_line[m_position++];
        if (c != '\\')
            return c;
        if (m_position >= m_line.size())
            Fail("incomplete escape");
        const char kind = m_line[m_position++];
        switch (kind) {
        case '\\':
        case '"':
            return kind;
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 't':
            return '\t';
        case 'x':
            return HexByte();
        default:
            Fail(std::string("invalid escape '\\") + kind + "'");
        }
    }

    // Exactly two hex digits are required; both letter cases are read, while AppendHexByte writes
    // upper case.
    char HexByte() {
        if (m_position + 2 > m_line.size())
            Fail("incomplete escape");
        const int high = HexValue(m_line[m_position]);
        const int low = HexValue(m_line[m_position + 1]);
        if (high < 0 || low < 0)
            Fail("invalid escape");
        m_position += 2;
        return static_cast<char>(high * 16 + low);
    }

    std::string_view m_line;
    // A reference, so the reader must not outlive the file-name string; in Parse that string is
    // the argument.
    const std::string& m_file;
    std::size_t m_number;
    std::size_t m_position = 0;
};

} // namespace

const std::string* StoredKey::Find(const std::string& name) const {
    const auto found = indexByFoldedName.find(Folded(name));
    return found == indexByFoldedName.end() ? nullptr : &values[found->second].second;
}

void StoredKey::Set(const std::string& name, const std::string& value) {
    // The new entry's index is the next slot in values. A repeated name updates that slot instead,
    // so the last value wins.
    const auto [found, inserted] = indexByFoldedName.try_emplace(Folded(name), values.size());
    if (inserted)
        values.emplace_back(name, value);
    else
        values[found->second].second = value; // the name keeps the case it was first written with
}

void KeyTree::CreateKey(const std::string& key) {
    const std::string normal = NormalKey(key);
    // Every ancestor is ensured. "A\\B\\C" ensures "A", "A\\B" and "A\\B\\C"; on the last pass,
    // substr with npos takes the whole string.
    for (std::size_t end = normal.find('\\');; end = normal.find('\\', end + 1)) {
        Ensure(normal.substr(0, end));
        if (end == std::string::npos)
            break;
    }
}

void KeyTree::DeleteKey(const std::string& key) {
    const std::string folded = Folded(NormalKey(key));
    if (folded.empty())
        throw RegistryError("The root key cannot be deleted");
    // Erasing a key that does not exist does nothing.
    m_keys.erase(folded);
    const std::string subkeyPrefix = folded + '\\';
    // m_keys is ordered, so every key starting with "a\\" follows lower_bound contiguously. A
    // sibling such as "ab" does not match the prefix.
    auto it = m_keys.lower_bound(subkeyPrefix);
    while (it != m_keys.end() && it->first.starts_with(subkeyPrefix))
        it = m_keys.erase(it);
}

void KeyTree::WriteString(const std::string& key, const std::string& name, const std::string& value) {
    // Ancestors are created first, so a written key never exists without its parents.
    CreateKey(key);
    Ensure(NormalKey(key)).Set(name, value);
}

const StoredKey* KeyTree::Find(const std::string& key) const {
    const auto found = m_keys.find(Folded(NormalKey(key)));
    return found == m_keys.end() ? nullptr : &found->second;
}

StoredKey& KeyTree::Ensure(const std::string& normalKey) {
    // The caller must pass an already normalised path; the path is stored only on insertion, so
    // the first spelling is kept.
    if (normalKey.empty())
        throw RegistryError("A registry key needs a name");
    auto [found, inserted] = m_keys.try_emplace(Folded(normalKey));
    if (inserted)
        found->second.path = normalKey;
    return found->second;
}

KeyTree KeyTree::Parse(const std::string& text, const std::string& fileName) {
    KeyTree tree;
    StoredKey* current = nullptr;
    std::size_t number = 0;
    // Lines are split on '\n' only. An empty text yields an empty tree without a header check, and
    // a final newline adds no extra line.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line(text.data() + start, end - start);
        start = end + 1;
        LineReader reader(line, fileName, ++number);
        reader.CheckPrintableUtf8();
        if (number == 1) {
            if (line != kHeader)
                reader.Fail("not a registry file of this program");
        } else if (line.empty() || line.front() == ';') {
            continue;
        } else if (line.front() == '[') {
            const std::string path = NormalKey(reader.KeyPath());
            if (path.empty())
                reader.Fail("a key without a name");
            // A repeated section for the same key merges into the existing key, and the file's
            // keys get their ancestors too.
            tree.CreateKey(path);
            current = &tree.Ensure(path);
        } else if (line.front() == '"') {
            if (current == nullptr)
                reader.Fail("a value outside any key");
            auto [name, value] = reader.NameAndValue();
            current->Set(name, value);
        } else {
            reader.Fail("unexpected text");
        }
    }
    return tree;
}

std::string KeyTree::Serialize() const {
    std::string text(kHeader);
    text += '\n';
    // Folded order puts each parent before its children. Output is a blank line, the key line,
    // then its values in insertion order, which Parse reads back to the same tree.
    for (const auto& [folded, key] : m_keys) {
        text += "\n[" + Escape(key.path) + "]\n";
        for (const auto& [name, value] : key.values)
            text += '"' + Escape(name) + "\"=\"" + Escape(value) + "\"\n";
    }
    return text;
}

} // namespace vw::platform
