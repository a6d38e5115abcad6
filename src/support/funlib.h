#pragma once
// Drive, file, string, message-box, instance-guard and shell helpers. Every helper reports failure through
// its result (-1, empty text, false) and shows nothing itself. Paths are Windows-form UTF-8 strings.

#include <cstdint>
#include <string>

#include "support/DiskSpaceKludge.h"

namespace vw {

std::int64_t DriveTotalBytes(const std::string& path);
std::int64_t DriveFreeBytes(const std::string& path);
DriveBytes DriveSpaceOf(const std::string& path); // both from one reading, for tests that need both

std::string DriveRootOf(const std::string& path);
std::string AddBackslash(const std::string& text);
bool IsRemovableDrive(const std::string& path);
std::int32_t ClusterSizeOf(const std::string& path);
std::int64_t FileSizeOf(const std::string& path);
std::int64_t RoundUpToCluster(std::int32_t clusterSize, std::int64_t size);
std::int64_t SizeOnDisk(const std::string& path, std::int32_t clusterSize);
std::string VolumeSerialText(const std::string& path);
std::string RightChars(const std::string& text, std::int64_t count);
void ShowWarning(const std::string& title, const std::string& text);
bool AskQuestion(const std::string& title, const std::string& text);
bool IsFirstInstance(const std::string& name);
bool OpenDocument(const std::string& file, const std::string& parameters, const std::string& folder);
bool CanCreateFileIn(const std::string& folder);
std::string LongPathOf(const std::string& path);

// Start-up names, set by InitFunlib before any window exists.
extern std::string ProgramFileName;
extern std::string ProgramFolder;
extern std::string WindowsFolder;
extern std::string SystemFolder;

void InitFunlib();
void ClearFunlib();

} // namespace vw
