#pragma once
// The sorted working lists: alphabetical without regard to case, as a sorted list box keeps its items.

#include <set>
#include <string>
#include <vector>

namespace vw {

// Case-insensitive (ASCII and UTF-8 bytes above ASCII compared as they are) ordering; texts that differ only
// in case follow each other in byte order so that the order is total.
struct CaselessLess {
    bool operator()(const std::string& a, const std::string& b) const;
};
int CompareCaseless(const std::string& a, const std::string& b);
bool EqualCaseless(const std::string& a, const std::string& b);

// The folder set: sorted without regard to case, one entry per exact text. Insertion and lookup are
// logarithmic, so a run over a million folders stays fast.
using FolderSet = std::set<std::string, CaselessLess>;

} // namespace vw
