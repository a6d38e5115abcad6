#pragma once
// Copying one file by native paths: chunked with the kernel's copy facility, abortable between chunks,
// modification time kept.

#include <string>

#include "platform/Platform.h"

namespace vw::platform {

CopyOutcome CopyNativeFile(const std::string& source, const std::string& destination, CopyMode mode,
                           const KeepCopying& keepCopying);

// The name a ReplaceWhenComplete copy writes to before it renames over the destination.
std::string PartialCopyName(const std::string& destination);
bool IsPartialCopyName(const std::string& fileName);

// Removes the partial copies an interrupted run left in a native folder.
void RemovePartialCopies(const std::string& folder);

} // namespace vw::platform
