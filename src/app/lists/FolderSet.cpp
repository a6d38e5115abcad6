#include "app/lists/FolderSet.h"

#include <algorithm>

namespace vw {

namespace {

// Only ASCII letters fold: other bytes (UTF-8 included) compare as they are, so the order never depends on a locale.
inline unsigned char Folded(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

// Compares folded bytes only: 0 for texts that differ at most in letter case.
int CompareFolded(const std::string& a, const std::string& b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char left = Folded(a[i]);
        const unsigned char right = Folded(b[i]);
        if (left != right) {
            return left < right ? -1 : 1;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

} // namespace

int CompareCaseless(const std::string& a, const std::string& b) {
    const int folded = CompareFolded(a, b);
    if (folded != 0) {
        return folded;
    }
    // Same letters in another case: byte order keeps the order total, so "ABC" and "abc" are two items.
    const int exact = a.compare(b);
    return exact == 0 ? 0 : (exact < 0 ? -1 : 1);
}

bool EqualCaseless(const std::string& a, const std::string& b) {
    return a.size() == b.size() && CompareFolded(a, b) == 0;
}

bool CaselessLess::operator()(const std::string& a, const std::string& b) const {
    return CompareCaseless(a, b) < 0;
}

} // namespace vw
