#pragma once
// Erasing a disk, or the user's old backup on it, for the disk options dialog.

#include <string>

#include "backup/DiskPrompts.h"

namespace vw {

class RunUi;

// Deletes every file and folder below `start` (a folder without trailing backslash, or a drive root such as
// E:\), then the folders themselves deepest first, then the user's set marker at the disk's root. Symbolic
// links are deleted as links, never followed, and no folder of another mounted file system is entered.
// Files that cannot be deleted are passed over; each folder other than `start` that cannot be removed
// brings one "Disk error" warning. True when every folder below `start` was removed.
bool EraseFolderTree(const std::string& start, const std::string& destinationRoot, const std::string& markerPath,
                     EraseView& view, RunUi& ui);

} // namespace vw
