/*
 * Runs funlib's path, size, scratch-file, guard and start-up helpers against a real POSIX platform
 * whose c: is a temporary tree. The fixture builds the tree first, with Data and data differing
 * only in case and Linked as a folder link, then the config, platform and installer, each needing
 * the one before. Members are destroyed in reverse order, so the platform is uninstalled before it
 * goes and the tree last.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ForwardingPlatform.h"
#include "support/TempTree.h"
#include "support/funlib.h"

using namespace vw;
namespace fs = std::filesystem;

namespace {

// The helpers against real files: c: is a temporary tree.
class FunlibFilesTest : public ::testing::Test {
protected:
    FunlibFilesTest() {
        m_tree.MakeFile("Program Files/App/Vaultwick.exe", "program");
        m_tree.MakeFolder("Data");
        m_tree.MakeFolder("data");
        m_tree.MakeFolder("Mixed Case/Inner");
        fs::create_directory_symlink("Program Files", m_tree.Path("Linked"));
        m_config = test::MakeTestConfig(m_tree);
        // InitFunlib takes ProgramFileName and ProgramFolder from this path.
        m_config.programPath = m_tree.Path("Program Files/App/Vaultwick.exe");
        m_platform = platform::MakePosixPlatform(m_config);
        m_installed = std::make_unique<test::ScopedPlatform>(*m_platform);
    }

    test::TempTree m_tree;
    platform::PosixConfig m_config;
    std::unique_ptr<platform::Platform> m_platform;
    std::unique_ptr<test::ScopedPlatform> m_installed;
};

// Each part is matched to its stored name without regard to case, the letter comes out upper-case,
// and a folder ends in a backslash. A bare C:, empty, UNC or relative text, a missing part, an
// empty part or a path running on past a file gives empty text.
TEST_F(FunlibFilesTest, LongPathOfGivesStoredNamesOrNothing) {
    struct Case {
        std::string path;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"c:\\", "C:\\"},
        {"C:", ""},
        {"", ""},
        {"\\\\srv\\share\\x", ""},
        {"relative\\x", ""},
        {"c:\\program files\\APP\\", "C:\\Program Files\\App\\"},
        {"c:\\program files\\app", "C:\\Program Files\\App\\"},
        {"C:\\PROGRAM FILES\\App\\vaultwick.EXE", "C:\\Program Files\\App\\Vaultwick.exe"},
        {"C:\\Program Files\\App\\Vaultwick.exe\\", ""},
        {"C:\\Program Files\\App\\Vaultwick.exe\\more", ""},
        {"C:\\Program Files\\Missing\\App", ""},
        {"C:\\Program Files\\\\App", ""},
        {"C:\\data", "C:\\data\\"}, // the same bytes win over another case
        {"C:\\DATA", "C:\\Data\\"}, // of several other cases, the lowest in byte order
        {"c:\\mixed case\\inner\\", "C:\\Mixed Case\\Inner\\"},
        {"C:\\linked\\app\\", "C:\\Linked\\App\\"}, // a link to a folder is passed through
    };
    for (const Case& c : cases)
        EXPECT_EQ(LongPathOf(c.path), c.expected) << c.path;
}

// A folder or a missing file gives -1; sizes past 32 bits come through whole.
TEST_F(FunlibFilesTest, FileSizeOfFilesFoldersAndLargeFiles) {
    m_tree.MakeFile("empty.txt");
    m_tree.MakeFile("three.bin");
    m_tree.MakeFile("five.bin");
    // Sparse, so no disk space is needed: 3 GiB has the low half's top bit set, 5 GiB needs the high half.
    fs::resize_file(m_tree.Path("three.bin"), std::uintmax_t{3} << 30);
    fs::resize_file(m_tree.Path("five.bin"), std::uintmax_t{5} << 30);
    EXPECT_EQ(FileSizeOf("C:\\empty.txt"), 0);
    EXPECT_EQ(FileSizeOf("C:\\three.bin"), std::int64_t{3} << 30);
    EXPECT_EQ(FileSizeOf("C:\\five.bin"), std::int64_t{5} << 30);
    EXPECT_EQ(FileSizeOf("C:\\Data"), -1);
    EXPECT_EQ(FileSizeOf("C:\\missing.txt"), -1);
    // An empty file takes no clusters, since size 0 rounds to 0.
    EXPECT_EQ(SizeOnDisk("C:\\empty.txt", 4096), 0);
}

// A leftover MYLIB000.TMP does not make the check fail, and none remains afterwards; a missing
// folder gives false.
TEST_F(FunlibFilesTest, CanCreateFileInLeavesNoScratchFileBehind) {
    m_tree.MakeFile("Data/MYLIB000.TMP", "left by someone");
    EXPECT_TRUE(CanCreateFileIn("C:\\Data"));
    EXPECT_TRUE(CanCreateFileIn("C:\\Program Files\\"));
    EXPECT_FALSE(m_tree.Exists("Data/MYLIB000.TMP"));
    EXPECT_FALSE(m_tree.Exists("Program Files/MYLIB000.TMP"));
    EXPECT_FALSE(CanCreateFileIn("C:\\Missing"));
}

// A held guard is not released between calls, so the same name is refused the second time;
// backslash and '!' map to one guard.
TEST_F(FunlibFilesTest, SecondGuardOfTheSameNameIsRefused) {
    EXPECT_TRUE(IsFirstInstance("@Qx Vaultwick#"));
    EXPECT_FALSE(IsFirstInstance("@Qx Vaultwick#"));
    EXPECT_TRUE(IsFirstInstance("@Qx Vaultwick#\\other"));
    EXPECT_FALSE(IsFirstInstance("@Qx Vaultwick#!other")) << "a backslash is the same guard as '!'";
}

TEST_F(FunlibFilesTest, StartUpNamesAreLongAndEndInABackslash) {
    // Names are resolved to their stored case and folders end in a backslash; ClearFunlib empties
    // them again.
    InitFunlib();
    EXPECT_EQ(ProgramFileName, "Vaultwick.exe");
    EXPECT_EQ(ProgramFolder, "C:\\Program Files\\App\\");
    EXPECT_EQ(WindowsFolder, "C:\\Windows\\");
    EXPECT_EQ(SystemFolder, LongPathOf(AddBackslash(m_platform->SystemFolder())));
    ClearFunlib();
    EXPECT_EQ(ProgramFileName, "");
    EXPECT_EQ(ProgramFolder, "");
    EXPECT_EQ(WindowsFolder, "");
}

// A platform without a program path: every name stays empty rather than naming some other place.
TEST(FunlibStartUpTest, NoProgramPathGivesEmptyNames) {
    test::ForwardingPlatform nothing;
    test::ScopedPlatform installed(nothing);
    // With no program path, every start-up name stays empty.
    InitFunlib();
    EXPECT_EQ(ProgramFileName, "");
    EXPECT_EQ(ProgramFolder, "");
    EXPECT_EQ(WindowsFolder, "");
    EXPECT_EQ(SystemFolder, "");
}

} // namespace
