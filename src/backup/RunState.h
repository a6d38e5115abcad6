#pragma once
// The run state that the main window, both engines and the dialogs share. One thread, so nothing is locked.

#include <cstdint>
#include <string>
#include <vector>

#include "app/lists/FolderSet.h"
#include "backup/DiskFileList.h"

namespace vw {

struct RunState {
    std::int32_t ErrorCount = 0;
    std::string DestinationRoot;
    bool AbortRequested = false;
    bool CopyFailed = false;
    std::string RunStamp;
    std::int32_t NextDiskNumber = 1;
    std::int32_t MarkerDiskNumber = -1;
    std::string CurrentDiskSerial;
    std::int32_t CurrentClusterSize = -1;
    bool FirstDisk = true;
    bool DirectoriesReady = true;
    bool OnlyOversizeLeft = false;

    // Working lists.
    std::vector<std::string> Directories; // lbDirectories: folder queue, insertion order
    FolderSet SaveDir;                    // lbSaveDir: folder set
    DiskFileList FilesToCopy;             // lbsavedirremovable: files still to copy in a disk-set run
    std::vector<std::string> Time;        // lbtime: lines of a set marker

    // memerror: one line per file given up, in the order the run gave them up.
    std::vector<std::string> ErrorLog;

    void LogError(const std::string& prefix, const std::string& sourcePath)
    {
        ErrorLog.push_back(prefix + sourcePath);
        ++ErrorCount;
    }
};

// The program-wide instance.
RunState& Run();

} // namespace vw
