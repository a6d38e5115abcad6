/*
 * Implements the drive, file, text, message-box and shell helpers on top of the platform layer and
 * the disk-space helpers. Drive queries first reduce a path to a drive number, taken from its
 * first letter, or to a root such as "E:\" or "\\server\share\", and only then ask the platform.
 * Message boxes go to whatever MessageSink is installed, with title and text cut to 256 bytes.
 * InitFunlib fills the four start-up name globals through LongPathOf, and ClearFunlib empties them
 * again.
 */
#include "support/funlib.h"

#include <cstdio>
#include <string_view>

#include "platform/Platform.h"
#include "support/DiskSpaceKludge.h"
#include "support/Messages.h"

namespace vw {

// Empty before InitFunlib and after ClearFunlib, and also empty after InitFunlib for any path
// LongPathOf cannot resolve.
std::string ProgramFileName;
std::string ProgramFolder;
std::string WindowsFolder;
std::string SystemFolder;

namespace {

constexpr std::size_t kMessageBufferChars = 256;

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The letter of a drive root "E:\", or 0 for anything else (network roots have no drive here).
char LetterOfRoot(const std::string& root) {
    // A lowercase letter passes too and comes back as written, so "e:\" gives 'e'.
    return (root.size() == 3 && IsAsciiLetter(root[0]) && root[1] == ':' && root[2] == '\\') ? root[0] : '\0';
}

// Only the first character counts: "E:\data" and "Elephant" both mean drive E.
int DriveNumberOf(const std::string& path) {
    // For example "e:\x" gives 5, while empty text, "1:\" or "\\server\share" give -1.
    const char letter = path.empty() ? '\0' : UpperAscii(path[0]);
    return letter >= 'A' && letter <= 'Z' ? letter - 'A' + 1 : -1;
}

// The message boxes hold 256 characters; a longer text is cut, never in the middle of a UTF-8 sequence.
std::string FitMessageBuffer(const std::string& text) {
    if (text.size() <= kMessageBufferChars)
        return text;
    std::size_t end = kMessageBufferChars;
    // Steps back over UTF-8 continuation bytes: if a three-byte character starts at byte 254, the
    // bytes at 256 and 255 are skipped and 254 bytes are kept.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u)
        --end;
    return text.substr(0, end);
}

std::string FolderPartOf(const std::string& path) {
    // "C:\a\b.exe" gives "C:\a\", "C:b.exe" gives "C:", and a name with neither separator gives
    // empty text.
    const std::size_t separator = path.find_last_of("\\:");
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

std::string FileNamePartOf(const std::string& path) {
    // "C:\a\b.exe" gives "b.exe"; with no separator the whole path is the name.
    const std::size_t separator = path.find_last_of("\\:");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

} // namespace

std::int64_t DriveTotalBytes(const std::string& path) {
    return DriveSpaceOf(path).total;
}

std::int64_t DriveFreeBytes(const std::string& path) {
    return DriveSpaceOf(path).freeToCaller;
}

DriveBytes DriveSpaceOf(const std::string& path) {
    const int number = DriveNumberOf(path);
    // A path whose first character is no letter gets a value-initialised DriveBytes and no
    // platform query.
    return number < 0 ? DriveBytes{} : DriveBytesByNumber(number);
}

std::string DriveRootOf(const std::string& path) {
    std::string text = path;
    // The appended colon and backslash turn a bare letter into a root: "E" grows to "E:\", whose
    // "E:" gives "E:\". Text that starts with neither a letter and colon nor two backslashes gives
    // empty text, so "Elephant" becomes "Elephant:\" and matches no form.
    if (text.find(':') == std::string::npos)
        text += ':';
    if (text.find('\\') == std::string::npos)
        text += '\\';
    std::string drive;
    if (text.size() >= 2 && text[1] == ':') {
        drive = text.substr(0, 2);
    } else if (text.size() >= 2 && text[0] == '\\' && text[1] == '\\') {
        // \\server\share: up to the backslash after the share name, or the whole text when none follows.
        std::size_t index = 2;
        int separators = 0;
        while (index + 1 < text.size() && separators < 2) {
            if (text[index] == '\\')
                ++separators;
            if (separators < 2)
                ++index;
        }
        // The loop stops on the second backslash after the leading pair; stepping back off it ends
        // the substring at the share name, so "\\srv\share\dir" gives "\\srv\share\" once
        // AddBackslash puts one back.
        if (text[index] == '\\')
            --index;
        drive = text.substr(0, index + 1);
    }
    return AddBackslash(drive);
}

std::string AddBackslash(const std::string& text) {
    // Empty text stays empty instead of becoming a lone backslash, which is how DriveRootOf
    // returns empty text for a form it does not recognise.
    if (text.empty() || text.back() == '\\')
        return text;
    return text + '\\';
}

bool IsRemovableDrive(const std::string& path) {
    if (path.empty())
        return false;
    // LetterOfRoot gives 0 for a network or empty root, so such paths count as not removable
    // without a platform query.
    const char letter = LetterOfRoot(DriveRootOf(path));
    return letter != '\0' && platform::Current().TypeOfDrive(letter) == platform::DriveType::Removable;
}

std::int32_t ClusterSizeOf(const std::string& path) {
    if (path.empty())
        return -1;
    const std::string root = DriveRootOf(path);
    ClusterCounts counts;
    if (!GetDiskFreeSpaceClusters(&root, counts))
        return -1;
    // For example 8 sectors per cluster of 512 bytes give 4096.
    return static_cast<std::int32_t>(counts.sectorsPerCluster * counts.bytesPerSector);
}

std::int64_t FileSizeOf(const std::string& path) {
    if (path.empty())
        return -1;
    return platform::Current().FileSize(path);
}

// Every non-empty file counts at least one cluster, and an exact multiple counts one more than it fills.
std::int64_t RoundUpToCluster(std::int32_t clusterSize, std::int64_t size) {
    // A -1 from FileSizeOf or ClusterSizeOf falls into this check, so SizeOnDisk reports -1 for a
    // file it cannot size or an unknown cluster size.
    if (clusterSize <= 0 || size < 0)
        return -1;
    if (size == 0)
        return 0;
    // With 4096-byte clusters, 5000 bytes give 5000 / 4096 + 1 = 2 clusters, 8192 bytes; exactly
    // 4096 bytes also give 2.
    const std::int64_t clusters = size / clusterSize + 1;
    // Returns -1 rather than let clusters * clusterSize pass INT64_MAX.
    if (clusters > INT64_MAX / clusterSize)
        return -1;
    return clusters * clusterSize;
}

std::int64_t SizeOnDisk(const std::string& path, std::int32_t clusterSize) {
    return RoundUpToCluster(clusterSize, FileSizeOf(path));
}

std::string VolumeSerialText(const std::string& path) {
    if (path.empty())
        return {};
    const std::string root = DriveRootOf(path);
    const char letter = LetterOfRoot(root);
    // A negative total is taken as a drive with no readable volume, so no serial is asked for.
    if (letter == '\0' || DriveTotalBytes(root) < 0)
        return {};
    const std::optional<platform::VolumeFacts> facts = platform::Current().VolumeOf(letter);
    if (!facts)
        return {};
    // "XXXX - XXXX" needs 11 characters plus the terminator; a serial of 0x1234ABCD prints as
    // "1234 - ABCD".
    char text[16];
    std::snprintf(text, sizeof text, "%04X - %04X", static_cast<unsigned>(facts->serial >> 16),
                  static_cast<unsigned>(facts->serial & 0xFFFFu));
    return text;
}

std::string RightChars(const std::string& text, std::int64_t count) {
    if (count <= 0)
        return {};
    if (static_cast<std::uint64_t>(count) >= text.size())
        return text;
    return text.substr(text.size() - static_cast<std::size_t>(count));
}

void ShowWarning(const std::string& title, const std::string& text) {
    if (MessageSink* sink = InstalledMessageSink())
        sink->Warning(FitMessageBuffer(title.empty() ? "Warning" : title), FitMessageBuffer(text));
}

bool AskQuestion(const std::string& title, const std::string& text) {
    MessageSink* sink = InstalledMessageSink();
    // The && skips Question when no sink is installed; an empty title becomes "Question".
    return sink != nullptr &&
           sink->Question(FitMessageBuffer(title.empty() ? "Question" : title), FitMessageBuffer(text));
}

// A backslash would read as a path in the guard's name, so it becomes '!'.
bool IsFirstInstance(const std::string& name) {
    std::string guardName = name;
    // "C:\App" becomes "C:!App".
    for (char& c : guardName) {
        if (c == '\\')
            c = '!';
    }
    return platform::Current().AcquireInstanceGuard(guardName);
}

// The desktop opens documents and addresses; it has no way to pass parameters, so a request with parameters is
// refused. The folder only locates a relative file name.
bool OpenDocument(const std::string& file, const std::string& parameters, const std::string& folder) {
    if (file.empty() || !parameters.empty())
        return false;
    // file is known non-empty here, so front() is valid. A name with no colon and no leading
    // backslash is relative: "notes.txt" with folder "D:\docs" opens "D:\docs\notes.txt", while
    // "D:notes.txt", "\notes.txt" or a name with an empty folder go as written.
    const bool relative = file.find(':') == std::string::npos && file.front() != '\\';
    return platform::Current().OpenInDesktop(relative && !folder.empty() ? AddBackslash(folder) + file : file);
}

bool CanCreateFileIn(const std::string& folder) {
    const std::string scratch = AddBackslash(folder) + "MYLIB000.TMP";
    platform::Platform& system = platform::Current();
    if (!system.CreateEmptyFile(scratch))
        return false;
    system.RemoveFile(scratch);
    return true;
}

void InitFunlib() {
    platform::Platform& system = platform::Current();
    const std::string programPath = system.ProgramPath();
    // A program path not in drive-letter form, such as a network path, makes LongPathOf return
    // empty text, so both program names stay empty.
    ProgramFileName = FileNamePartOf(LongPathOf(programPath));
    ProgramFolder = LongPathOf(AddBackslash(FolderPartOf(programPath)));
    WindowsFolder = LongPathOf(AddBackslash(system.MachineFolder()));
    SystemFolder = LongPathOf(AddBackslash(system.SystemFolder()));
}

void ClearFunlib() {
    ProgramFileName.clear();
    ProgramFolder.clear();
    WindowsFolder.clear();
    SystemFolder.clear();
}

} // namespace vw
