#pragma once
// The POSIX implementation of the operating-system layer, used on Linux.

#include "platform/Platform.h"

#include <memory>
#include <string>
#include <vector>

namespace vw::platform {

// How a letter maps onto the machine.
//  - Fixed: `target` is a directory; the drive is present while it exists.
//  - Removable: `target` is a mount point; a disk is in the drive only while a file system is mounted exactly
//    there. With `mediaSlot` set, `target` is a folder under which the desktop automounts media
//    (/media/<user>): the disk in the drive is the file system mounted in one of its subfolders.
//  - Other types (network, CD-ROM, RAM) come from the mounted file system's type.
struct DriveMapping {
    char letter = 'c';
    DriveType type = DriveType::Fixed;
    std::string target;
    bool mediaSlot = false;
};

struct PosixConfig {
    // An empty table means: discover the machine's drives and keep their letters in `driveTableFile`.
    std::vector<DriveMapping> drives;
    std::string driveTableFile;   // native path; used only when `drives` is empty
    std::string registryFile;     // native path of the per-user registry stand-in
    std::string archiveStoreFile; // native path of the per-user archive-attribute store (SQLite)
    std::string machineFolder;    // native folder that stands in for the Windows folder
    std::string guardFolder;      // native folder for the instance guards (per user and logon)
    std::string programPath;      // native path of the running program; empty: /proc/self/exe
    std::string mountInfoFile;    // the mount table to read; empty: /proc/self/mountinfo (tests give their own)
};

// The configuration the program runs with: the user's own files under XDG folders, drives discovered.
PosixConfig DefaultPosixConfig();

std::unique_ptr<Platform> MakePosixPlatform(const PosixConfig& config);

} // namespace vw::platform
