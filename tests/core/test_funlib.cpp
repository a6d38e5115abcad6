/*
 * Checks funlib's path, drive, size, message and shell helpers against an installed fake platform
 * whose volumes, drive types and file sizes are fixed, so each expected number can be worked out
 * by hand. VolumesPlatform answers the volume, space, type, current-directory and file-size
 * queries and records each letter asked for. FunlibTest installs it for each test and calls
 * InitDiskSpaceKludge on both ends, so a test that picks the fallback does not leak into the next.
 * RecordingSink stands in for message boxes, and ShellPlatform records what the guard, open and
 * scratch-file helpers hand on.
 */
#include <cctype>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/DiskSpaceKludge.h"
#include "support/ForwardingPlatform.h"
#include "support/Messages.h"
#include "support/TempTree.h"
#include "support/funlib.h"

using namespace vw;
using platform::DriveType;
using platform::VolumeFacts;

namespace {

// One gibibyte, 2^30 = 1073741824 bytes; the volumes below use whole multiples so the expected
// figures stay exact.
constexpr std::int64_t kGiB = std::int64_t{1} << 30;

// Drives with chosen facts: c: fixed, e: removable and empty, f: and g: with telling serials.
class VolumesPlatform : public test::ForwardingPlatform {
public:
    // Facts are total, free to the caller, total free, cluster size and serial: c: has 100 GiB
    // total, 10 GiB the caller may write and 4096-byte clusters. e: has a type but no volume, so
    // it acts as a removable drive without a disk.
    VolumesPlatform() {
        volumes['c'] = {100 * kGiB, 10 * kGiB, 20 * kGiB, 4096, 0x1A2B3C4D};
        volumes['f'] = {kGiB, kGiB, kGiB, 512, 0x0000ABCD};
        volumes['g'] = {kGiB, kGiB, kGiB, 65536, 66};
        types = {
            {'c', DriveType::Fixed}, {'e', DriveType::Removable}, {'f', DriveType::Fixed}, {'g', DriveType::Remote}};
    }

    // The letter is lower-cased for the lookup, so 'C' and 'c' find the same volume, but it is
    // recorded as passed. Unknown letters give nullopt.
    std::optional<VolumeFacts> VolumeOf(char letter) override {
        asked.push_back(letter);
        const auto found = volumes.find(static_cast<char>(std::tolower(letter)));
        return found == volumes.end() ? std::nullopt : std::optional<VolumeFacts>(found->second);
    }
    // Goes through VolumeOf, so space queries are recorded in asked as well; only the serial
    // differs, set to 0.
    std::optional<VolumeFacts> SpaceOf(char letter) override {
        auto volume = VolumeOf(letter);
        if (volume)
            volume->serial = 0;
        return volume;
    }
    // Letters without an entry report NoRootDir, so d: and every letter past g: have no drive.
    DriveType TypeOfDrive(char letter) override {
        const auto found = types.find(static_cast<char>(std::tolower(letter)));
        return found == types.end() ? DriveType::NoRootDir : found->second;
    }
    // Drive number 0 resolves through this directory to C:.
    std::string CurrentDirectory() override { return "C:\\Work"; }
    // Only C:\four.bin exists, 4096 bytes long; every other path gives -1.
    std::int64_t FileSize(const std::string& path) override { return path == "C:\\four.bin" ? 4096 : -1; }

    // Keyed by lower-case letter; tests overwrite entries to change a volume mid-test.
    std::map<char, VolumeFacts> volumes;
    std::map<char, DriveType> types;
    std::vector<char> asked;
};

class FunlibTest : public ::testing::Test {
protected:
    void SetUp() override { InitDiskSpaceKludge(); }
    void TearDown() override { InitDiskSpaceKludge(); } // a test may have chosen the fallback

    VolumesPlatform m_platform;
    // Declared after m_platform, so it is built after the platform it installs and destroyed
    // before it.
    test::ScopedPlatform m_installed{m_platform};
};

struct TextCase {
    std::string input;
    std::string expected;
};

// A letter alone, with a colon, or with a path gives that letter's root in its own case, and
// E:relative still gives E:\. A UNC path gives server and share with a trailing backslash;
// relative or empty text gives empty text.
TEST(DriveRootOfTest, GivesTheRootOrNothing) {
    const std::vector<TextCase> cases = {
        {"E", "E:\\"},
        {"e:", "e:\\"},
        {"E:\\a\\b.txt", "E:\\"},
        {"\\\\srv\\share\\a", "\\\\srv\\share\\"},
        {"\\\\srv\\share\\", "\\\\srv\\share\\"},
        {"a\\b", ""},
        {"", ""},
        {"E:relative", "E:\\"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(DriveRootOf(c.input), c.expected) << c.input;
}

TEST(AddBackslashTest, AddsOneUnlessPresent) {
    // Empty text stays empty instead of becoming a lone backslash.
    const std::vector<TextCase> cases = {{"C:\\", "C:\\"}, {"C:", "C:\\"}, {"", ""}, {"C:\\Data", "C:\\Data\\"}};
    for (const TextCase& c : cases)
        EXPECT_EQ(AddBackslash(c.input), c.expected) << c.input;
}

// The count is clamped to 0..length: zero or negative gives empty text, and any count past the
// length, INT64_MAX included, gives the whole text.
TEST(RightCharsTest, TakesTheLastCharacters) {
    struct Case {
        std::string text;
        std::int64_t count;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"abcdef", 3, "def"}, {"abc", 5, "abc"}, {"abc", 3, "abc"},
        {"abc", 0, ""},       {"abc", -2, ""},   {"abc", INT64_MAX, "abc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RightChars(c.text, c.count), c.expected) << c.text << " " << c.count;
}

// A positive size goes to the next whole cluster strictly above it: 4095 gives 4096, 4096 gives
// 8192, 4097 gives 8192. Size 0 gives 0; a negative size, a cluster of zero or below, or a result
// past 64 bits gives -1.
TEST(RoundUpToClusterTest, CountsWholeClustersAndOneMoreForExactMultiples) {
    struct Case {
        std::int32_t cluster;
        std::int64_t size;
        std::int64_t expected;
    };
    const std::vector<Case> cases = {
        {4096, 0, 0}, {4096, 1, 4096}, {4096, 4095, 4096}, {4096, 4096, 8192},    {4096, 4097, 8192}, {4096, -1, -1},
        {0, 100, -1}, {-512, 100, -1}, {0, 0, -1},         {4096, INT64_MAX, -1}, // the room would not fit 64 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundUpToCluster(c.cluster, c.size), c.expected) << c.cluster << " " << c.size;
}

// Only the first character picks the drive, so "Cellar" reads as c: and gives its figures. A
// backslash or a digit there gives -1 for both, as does e:, which has no volume.
TEST_F(FunlibTest, DriveSpaceLooksAtTheFirstCharacterOnly) {
    struct Case {
        std::string path;
        std::int64_t total;
        std::int64_t free;
    };
    const std::vector<Case> cases = {
        {"", -1, -1},
        {"\\\\srv\\share", -1, -1},
        {"1:\\", -1, -1},
        {"c:\\x", 100 * kGiB, 10 * kGiB}, // free is what the user may write, not the drive's total free
        {"C", 100 * kGiB, 10 * kGiB},
        {"Cellar", 100 * kGiB, 10 * kGiB},
        {"e:\\", -1, -1}, // removable drive without a disk
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DriveTotalBytes(c.path), c.total) << c.path;
        EXPECT_EQ(DriveFreeBytes(c.path), c.free) << c.path;
    }
}

// Numbers count from 1 for a:, so 3 is c: and 5 is e:, which has no volume; 0 means the drive of
// CurrentDirectory, C:\Work. 27 is past z: and gives -1. A path such as "Elephant" asks for 'E'
// once, its case kept.
TEST_F(FunlibTest, DriveNumberZeroIsTheCurrentDirectorysDrive) {
    EXPECT_EQ(DriveTotalBytesByNumber(0), 100 * kGiB);
    EXPECT_EQ(DriveFreeBytesByNumber(3), 10 * kGiB);
    EXPECT_EQ(DriveTotalBytesByNumber(5), -1);
    EXPECT_EQ(DriveTotalBytesByNumber(27), -1);
    m_platform.asked.clear();
    DriveTotalBytes("Elephant");
    EXPECT_EQ(m_platform.asked, std::vector<char>{'E'});
}

TEST_F(FunlibTest, FallbackComputesFromWholeClusters) {
    // Total and caller-free bytes are rounded down to whole 4096-byte clusters: 100 GiB + 4095
    // becomes 100 GiB and 10 GiB + 100 becomes 10 GiB.
    m_platform.volumes['c'] = {100 * kGiB + 4095, 10 * kGiB + 100, 20 * kGiB, 4096, 1};
    const std::string root = "C:\\";
    std::int64_t freeToCaller = 0;
    std::int64_t total = 0;
    std::int64_t totalFree = 12345;
    ASSERT_TRUE(GetDiskFreeSpaceExFallback(&root, &freeToCaller, &total, &totalFree));
    EXPECT_EQ(freeToCaller, 10 * kGiB);
    EXPECT_EQ(total, 100 * kGiB);
    EXPECT_EQ(totalFree, 12345) << "the third out-value is not written";

    const std::string empty = "E:\\";
    // e: has no volume, so the fallback returns false; a null third pointer is accepted.
    EXPECT_FALSE(GetDiskFreeSpaceExFallback(&empty, &freeToCaller, &total, nullptr));

    // Counts are 32 bits wide: a volume of more clusters than that reports the capped count.
    m_platform.volumes['c'] = {std::int64_t{1} << 45, std::int64_t{1} << 45, 0, 512, 1};
    // 2^45 bytes at 512 bytes a cluster is 2^36 clusters; capped at 0xFFFFFFFF, the total becomes
    // 0xFFFFFFFF * 512.
    ASSERT_TRUE(GetDiskFreeSpaceExFallback(&root, &freeToCaller, &total, nullptr));
    EXPECT_EQ(total, std::int64_t{0xFFFFFFFF} * 512);

    // With the fallback chosen, DriveFreeBytes and DriveTotalBytes show the same cluster rounding;
    // TearDown undoes the choice.
    GetDiskFreeSpaceEx = &GetDiskFreeSpaceExFallback;
    m_platform.volumes['c'] = {100 * kGiB + 4095, 10 * kGiB + 100, 20 * kGiB, 4096, 1};
    EXPECT_EQ(DriveFreeBytes("c:"), 10 * kGiB);
    EXPECT_EQ(DriveTotalBytes("c:"), 100 * kGiB);
}

// IsRemovableDrive goes by drive type and ClusterSizeOf by the volume: e: is removable but has no
// cluster size, and g: is remote yet has 65536-byte clusters.
TEST_F(FunlibTest, DriveTypeAndClusterSizeGoByTheRoot) {
    EXPECT_FALSE(IsRemovableDrive(""));
    EXPECT_TRUE(IsRemovableDrive("e:\\backup"));
    EXPECT_TRUE(IsRemovableDrive("E"));
    EXPECT_FALSE(IsRemovableDrive("C:\\"));
    EXPECT_FALSE(IsRemovableDrive("\\\\srv\\share\\x"));

    EXPECT_EQ(ClusterSizeOf(""), -1);
    EXPECT_EQ(ClusterSizeOf("c:\\x"), 4096);
    EXPECT_EQ(ClusterSizeOf("g"), 65536);
    EXPECT_EQ(ClusterSizeOf("E:\\"), -1);
    EXPECT_EQ(ClusterSizeOf("\\\\srv\\share"), -1);
}

TEST_F(FunlibTest, SizesOnDisk) {
    EXPECT_EQ(FileSizeOf(""), -1);
    // 4096 bytes on 4096-byte clusters is 8192, as RoundUpToCluster gives one more cluster for
    // exact multiples; a missing file keeps -1.
    EXPECT_EQ(SizeOnDisk("C:\\four.bin", 4096), 8192);
    EXPECT_EQ(SizeOnDisk("C:\\missing.bin", 4096), -1);
}

// The serial is split into 16-bit halves of four upper-case hex digits each: 0x1A2B3C4D gives 1A2B
// - 3C4D, and 66 = 0x42 gives 0000 - 0042. No volume, empty text or a UNC path gives empty text.
TEST_F(FunlibTest, VolumeSerialPadsEachHalf) {
    const std::vector<TextCase> cases = {
        {"C:\\Data", "1A2B - 3C4D"}, {"f", "0000 - ABCD"}, {"G:\\", "0000 - 0042"}, {"e:\\", ""}, {"", ""},
        {"\\\\srv\\share\\", ""},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(VolumeSerialText(c.input), c.expected) << c.input;
}

struct Box {
    std::string kind;
    std::string title;
    std::string text;
    // Defaulted equality lets a whole recorded sequence be compared in one check.
    bool operator==(const Box&) const = default;
};

class RecordingSink : public MessageSink {
public:
    void Warning(const std::string& title, const std::string& text) override {
        boxes.push_back({"warning", title, text});
    }
    // Returns answer, which a test may change between calls.
    bool Question(const std::string& title, const std::string& text) override {
        boxes.push_back({"question", title, text});
        return answer;
    }
    std::vector<Box> boxes;
    bool answer = true;
};

class MessageTest : public ::testing::Test {
protected:
    // The sink is removed after each test so later tests do not record into a destroyed object.
    void SetUp() override { InstallMessageSink(&m_sink); }
    void TearDown() override { InstallMessageSink(nullptr); }
    RecordingSink m_sink;
};

// An empty title becomes Warning or Question by kind; a given title passes unchanged, and the
// sink's answer reaches the caller.
TEST_F(MessageTest, EmptyTitlesGetTheStandardOnes) {
    ShowWarning("", "Disk full");
    EXPECT_TRUE(AskQuestion("", "Stop?"));
    m_sink.answer = false;
    EXPECT_FALSE(AskQuestion("Stop backup", "Stop?"));
    EXPECT_EQ(m_sink.boxes, (std::vector<Box>{{"warning", "Warning", "Disk full"},
                                              {"question", "Question", "Stop?"},
                                              {"question", "Stop backup", "Stop?"}}));
}

// Title and text are each cut to 256 bytes, and a UTF-8 character that would straddle the cut is
// dropped whole, so 255 'a's then é leave 255 bytes.
TEST_F(MessageTest, LongTextsAreCutToTheBoxBuffers) {
    const std::string accented = std::string(255, 'a') + "\xC3\xA9" + "tail"; // é would straddle the limit
    ShowWarning(std::string(300, 't'), std::string(256, 'x') + "overflow");
    ShowWarning("Warning", accented);
    ASSERT_EQ(m_sink.boxes.size(), 2u);
    EXPECT_EQ(m_sink.boxes[0].title, std::string(256, 't'));
    EXPECT_EQ(m_sink.boxes[0].text, std::string(256, 'x'));
    EXPECT_EQ(m_sink.boxes[1].text, std::string(255, 'a'));
}

// Without a sink a warning is dropped and a question answers false.
TEST(MessageWithoutSinkTest, NothingShownAndNoIsTheAnswer) {
    InstallMessageSink(nullptr);
    ShowWarning("Warning", "nobody sees this");
    EXPECT_FALSE(AskQuestion("Question", "Yes?"));
}

// Records what the shell and guard helpers hand to the platform.
class ShellPlatform : public test::ForwardingPlatform {
public:
    // Always grants the guard, so only the name handed on is under test.
    bool AcquireInstanceGuard(const std::string& name) override {
        guards.push_back(name);
        return true;
    }
    bool OpenInDesktop(const std::string& document) override {
        documents.push_back(document);
        return accept;
    }
    // Creation always fails, so the test can check that nothing is removed afterwards.
    bool CreateEmptyFile(const std::string& path) override {
        created.push_back(path);
        return false;
    }
    bool RemoveFile(const std::string& path) override {
        removed.push_back(path);
        return true;
    }
    std::vector<std::string> guards;
    std::vector<std::string> documents;
    std::vector<std::string> created;
    std::vector<std::string> removed;
    bool accept = true;
};

// Each backslash in the guard name becomes '!'.
TEST(ShellHelpersTest, GuardNameHasNoBackslashes) {
    ShellPlatform shell;
    test::ScopedPlatform installed(shell);
    EXPECT_TRUE(IsFirstInstance("@Qx Vaultwick#\\user\\x"));
    EXPECT_EQ(shell.guards, std::vector<std::string>{"@Qx Vaultwick#!user!x"});
}

// A document without a folder passes as is, and a folder is joined to it with a backslash. Empty
// text or any parameters are refused before reaching the platform, and a refusing platform gives
// false.
TEST(ShellHelpersTest, OpenDocumentPassesTheDocumentOn) {
    ShellPlatform shell;
    test::ScopedPlatform installed(shell);
    EXPECT_TRUE(OpenDocument("https://example.org/update?v=2.0.3", "", ""));
    EXPECT_TRUE(OpenDocument("manual.txt", "", "C:\\Program Files\\Vaultwick"));
    EXPECT_FALSE(OpenDocument("", "", ""));
    EXPECT_FALSE(OpenDocument("C:\\x.exe", "--flag", ""));
    shell.accept = false;
    EXPECT_FALSE(OpenDocument("C:\\doc.txt", "", ""));
    EXPECT_EQ(shell.documents, (std::vector<std::string>{"https://example.org/update?v=2.0.3",
                                                         "C:\\Program Files\\Vaultwick\\manual.txt", "C:\\doc.txt"}));
}

TEST(ShellHelpersTest, WriteProtectedFolderGivesFalseAndLeavesNothing) {
    ShellPlatform shell;
    test::ScopedPlatform installed(shell);
    // The scratch file is MYLIB000.TMP inside the folder; since it could not be created,
    // RemoveFile is never called.
    EXPECT_FALSE(CanCreateFileIn("E:\\john Second backup"));
    EXPECT_EQ(shell.created, std::vector<std::string>{"E:\\john Second backup\\MYLIB000.TMP"});
    EXPECT_TRUE(shell.removed.empty());
}

} // namespace
