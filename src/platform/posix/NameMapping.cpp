#include "platform/posix/NameMapping.h"

#include <algorithm>
#include <cstdint>

namespace vw::platform {

namespace {

constexpr char32_t kCharacterBase = 0xF000;
constexpr char32_t kInvalidByteBase = 0xF100;
constexpr std::string_view kForbiddenInWindowsNames = "\\:*?\"<>|";

bool IsForbidden(char32_t c) {
    // NUL (0) is not in the forbidden set.
    return (c >= 1 && c <= 31) ||
           (c < 128 && kForbiddenInWindowsNames.find(static_cast<char>(c)) != std::string_view::npos);
}

bool IsPlainAscii(unsigned char c) {
    // Plain means a byte from 32 to 127 that is not one of the forbidden characters.
    return c >= 32 && c < 128 && kForbiddenInWindowsNames.find(static_cast<char>(c)) == std::string_view::npos;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // For example, U+F03A, the shifted ':', encodes as EF 80 BA.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one well-formed UTF-8 sequence at `pos`; returns its length, or 0 when the bytes there are not one
// (overlong forms, surrogates and values above U+10FFFF included).
std::size_t DecodeUtf8(std::string_view text, std::size_t pos, char32_t& c) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        c = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, minimum = 0x80, c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, minimum = 0x800, c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, minimum = 0x10000, c = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the text is not well-formed.
    if (pos + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (next & 0x3F);
    }
    const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
    // The minimum rejects overlong forms. For example, C0 AF decodes to 0x2F, which is below 0x80,
    // so the result is 0.
    return c < minimum || c > 0x10FFFF || surrogate ? 0 : length;
}

} // namespace

std::string WindowsNameOf(std::string_view nativeName) {
    // Most names need no mapping at all; a whole-name test spares them the byte-by-byte copy.
    if (std::all_of(nativeName.begin(), nativeName.end(),
                    [](char byte) { return IsPlainAscii(static_cast<unsigned char>(byte)); }))
        return std::string(nativeName);
    std::string out;
    out.reserve(nativeName.size());
    for (std::size_t pos = 0; pos < nativeName.size();) {
        const auto byte = static_cast<unsigned char>(nativeName[pos]);
        if (IsPlainAscii(byte)) {
            out += static_cast<char>(byte);
            ++pos;
            continue;
        }
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(nativeName, pos, c);
        if (length == 0) {
            // A length of 0 only happens here for bytes of 0x80 and up, so invalid bytes map into
            // U+F180 to U+F1FF; for example, 0xFF becomes U+F1FF.
            AppendUtf8(out, kInvalidByteBase + byte);
            ++pos;
            continue;
        }
        // For example, ':' (0x3A) becomes U+F03A. Any other well-formed character is re-encoded to
        // the same bytes it had.
        AppendUtf8(out, IsForbidden(c) ? kCharacterBase + c : c);
        pos += length;
    }
    return out;
}

std::string NativeNameOf(std::string_view windowsName) {
    std::string out;
    out.reserve(windowsName.size());
    for (std::size_t pos = 0; pos < windowsName.size();) {
        const auto byte = static_cast<unsigned char>(windowsName[pos]);
        char32_t c = 0;
        // ASCII bytes, and bytes that do not begin well-formed UTF-8, are copied as they are.
        const std::size_t length = byte < 0x80 ? 1 : DecodeUtf8(windowsName, pos, c);
        if (length <= 1) {
            out += static_cast<char>(byte);
            ++pos;
            continue;
        }
        // Only the shifts WindowsNameOf produces are undone: U+F03A turns back into ':', but
        // U+F041 stays as it is, because 'A' is not forbidden.
        if (c > kCharacterBase && c < kCharacterBase + 128 && IsForbidden(c - kCharacterBase))
            out += static_cast<char>(c - kCharacterBase);
        else if (c >= kInvalidByteBase + 0x80 && c <= kInvalidByteBase + 0xFF)
            out += static_cast<char>(c - kInvalidByteBase);
        else
            out.append(windowsName.substr(pos, length));
        pos += length;
    }
    return out;
}

} // namespace vw::platform
