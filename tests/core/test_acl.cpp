/*
 * Checks how the access record's name and folder are derived from the program path, and when a
 * start runs the access set-up that opens the program and its record to all users. The fixture
 * runs the real platform on a temporary tree behind RecordingPlatform. RecordingPlatform counts
 * record openings and logs each OpenToAllUsers request before passing it on. Start rebuilds that
 * stack and reinitialises the ACL globals, so a test can act out a later start from the same
 * folder or another one. The tests then compare the record's exact bytes, its write time and the
 * logged requests.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/IniFile.h"
#include "support/ACL.h"
#include "support/ForwardingPlatform.h"
#include "support/TempTree.h"

using namespace vw;
using platform::AccessLevel;

namespace {

// One input path and the text the function under test must return for it.
struct TextCase {
    std::string input;
    std::string expected;
};

TEST(AccessNamesTest, RecordIsNamedAfterTheProgram) {
    // The extension after the last dot of the file name becomes .qx, or .qx is appended when there
    // is none. A dot in a folder name, as in my.dir, does not count, and archive.tar.exe loses
    // only .exe.
    const std::vector<TextCase> cases = {
        {"C:\\Prog\\vw.exe", "C:\\Prog\\vw.qx"},
        {"C:\\Prog\\vw", "C:\\Prog\\vw.qx"},
        {"C:\\my.dir\\vw", "C:\\my.dir\\vw.qx"},
        {"C:\\Prog\\archive.tar.exe", "C:\\Prog\\archive.tar.qx"},
        {"C:vw.exe", "C:vw.qx"},
        {"", ""},
    };
    // Streaming the input makes a failure name the case that failed.
    for (const TextCase& c : cases)
        EXPECT_EQ(GetAccessFileName(c.input), c.expected) << c.input;
}

TEST(AccessNamesTest, FolderEndsInABackslash) {
    // The folder keeps its trailing backslash. A drive-relative name such as C:vw.qx gets a
    // backslash after the colon, and a bare file name with no drive or backslash gives an empty
    // folder.
    const std::vector<TextCase> cases = {
        {"C:\\Prog\\vw.qx", "C:\\Prog\\"}, {"C:vw.qx", "C:\\"}, {"vw.qx", ""}, {"C:\\", "C:\\"}};
    for (const TextCase& c : cases)
        EXPECT_EQ(GetAccessFolder(c.input), c.expected) << c.input;
}

// The real platform on a temporary tree, recording the access changes and record openings it is asked for.
class RecordingPlatform : public test::ForwardingPlatform {
public:
    using ForwardingPlatform::ForwardingPlatform;

    // Logs the request first, so the list keeps the order in which the set-up asked, then forwards
    // to the real platform and returns its answer.
    bool OpenToAllUsers(const std::string& path, AccessLevel level) override {
        opened.emplace_back(path, level);
        return Inner()->OpenToAllUsers(path, level);
    }
    std::unique_ptr<platform::IniFile> OpenIniFile(const std::string& windowsPath) override {
        // Counted before anything else, so even a refused opening shows that the record was
        // reached.
        ++recordOpenings;
        if (refuseWrites) // a folder that does not exist: every write is refused, also for root
            return std::make_unique<platform::IniFile>("/nonexistent-vw-folder/vw.qx", "vw.qx");
        return Inner()->OpenIniFile(windowsPath);
    }

    // Each path with the level it was opened at, in call order.
    std::vector<std::pair<std::string, AccessLevel>> opened;
    int recordOpenings = 0;
    // When true, every record opening returns a file whose writes fail.
    bool refuseWrites = false;
};

class AccessSetupTest : public ::testing::Test {
protected:
    // Every test starts with a program at c:\Prog\vw.exe and one start already made.
    AccessSetupTest() {
        m_tree.MakeFile("Prog/vw.exe", "program");
        Start("Prog/vw.exe");
    }
    // Resets the ACL globals so the next test's start is not affected by this one.
    ~AccessSetupTest() override { ClearAcl(); }

    // One start of the program from `program` (relative to c:), as an administrator on this system.
    void Start(const std::string& program) {
        // The scope holding the previous platform ends before m_real and m_platform are replaced
        // under it.
        m_installed.reset();
        platform::PosixConfig config = test::MakeTestConfig(m_tree);
        config.programPath = m_tree.Path(program);
        m_real = platform::MakePosixPlatform(config);
        m_platform = std::make_unique<RecordingPlatform>(m_real.get());
        m_installed = std::make_unique<test::ScopedPlatform>(*m_platform);
        // InitAcl reads the start-up values from the platform just installed, so it must come
        // after the install.
        InitAcl();
        // Set after InitAcl, so each test begins as an administrator no matter who runs it.
        IsAdministrator = true;
    }

    // What a start does at the end of the main window's creation.
    void RunSetupIfNeeded() {
        // The set-up runs only when NeedsAccessSetup asks for it, and it is given the program's
        // file name alone.
        if (NeedsAccessSetup())
            RunAccessSetup("vw.exe");
    }

    // The record's raw bytes, CRLF line ends included.
    std::string Record() const { return m_tree.ReadFile("Prog/vw.qx"); }

    // Members are destroyed in reverse order: first the installed scope, then the recording
    // wrapper, then the real platform it points into, and the tree last.
    test::TempTree m_tree;
    std::unique_ptr<platform::Platform> m_real;
    std::unique_ptr<RecordingPlatform> m_platform;
    std::unique_ptr<test::ScopedPlatform> m_installed;
};

TEST_F(AccessSetupTest, StartUpValuesComeFromThePlatform) {
    // The test platform reports NT and builds the Windows-form names from the tree, where Prog
    // sits under C:.
    EXPECT_TRUE(IsWindowsNT);
    EXPECT_EQ(AccessFileName, "C:\\Prog\\vw.qx");
    EXPECT_EQ(AccessFolder, "C:\\Prog\\");
    EXPECT_EQ(UserName, m_real->UserName());
    EXPECT_EQ(ComputerName, m_real->ComputerName());
}

TEST_F(AccessSetupTest, FirstAdministratorStartOpensProgramAndRecord) {
    ASSERT_TRUE(NeedsAccessSetup());
    EXPECT_TRUE(RunAccessSetup("vw.exe"));
    // The record holds only its Data section: Flag 1 marks the set-up as done, and Path names the
    // folder it was done for.
    EXPECT_EQ(Record(), "[Pellmoor.Data]\r\nFlag=1\r\nPath=C:\\Prog\\\r\n");
    // The program is opened for reading and running before the record is opened for writing.
    EXPECT_EQ(m_platform->opened,
              (std::vector<std::pair<std::string, AccessLevel>>{{"C:\\Prog\\vw.exe", AccessLevel::ReadAndRun},
                                                                {"C:\\Prog\\vw.qx", AccessLevel::ReadAndWrite}}));
    // The record just written now passes the check, so a later start in this folder skips the
    // set-up.
    EXPECT_FALSE(NeedsAccessSetup());
}

TEST_F(AccessSetupTest, SecondStartFromTheSameFolderWritesNothing) {
    RunSetupIfNeeded();
    // The write time taken here shows below that the second start did not rewrite the record.
    const auto written = std::filesystem::last_write_time(m_tree.Path("Prog/vw.qx"));
    Start("Prog/vw.exe");
    // Clears what the first start logged, leaving only the second start's requests.
    m_platform->opened.clear();
    RunSetupIfNeeded();
    EXPECT_TRUE(m_platform->opened.empty());
    EXPECT_EQ(std::filesystem::last_write_time(m_tree.Path("Prog/vw.qx")), written);
}

TEST_F(AccessSetupTest, MovedProgramRepeatsTheSetUpForItsNewFolder) {
    RunSetupIfNeeded();
    m_tree.MakeFile("Moved/vw.exe", "program");
    // The copied record still names C:\Prog\, so it does not match the new folder.
    std::filesystem::copy_file(m_tree.Path("Prog/vw.qx"), m_tree.Path("Moved/vw.qx"));
    Start("Moved/vw.exe");
    ASSERT_TRUE(NeedsAccessSetup());
    RunSetupIfNeeded();
    EXPECT_EQ(m_tree.ReadFile("Moved/vw.qx"), "[Pellmoor.Data]\r\nFlag=1\r\nPath=C:\\Moved\\\r\n");
}

TEST_F(AccessSetupTest, RecordStatesDecideWhetherTheSetUpIsNeeded) {
    struct Case {
        const char* what;
        std::string record; // empty: no record at all
        bool needed;
    };
    // Only a non-zero numeric Flag together with a Path naming this folder, compared without case,
    // counts as done. A missing or non-numeric Flag is treated like 0.
    const std::vector<Case> cases = {
        {"no record", "", true},
        {"flag 0", "[Pellmoor.Data]\r\nFlag=0\r\nPath=C:\\Prog\\\r\n", true},
        {"flag missing", "[Pellmoor.Data]\r\nPath=C:\\Prog\\\r\n", true},
        {"flag not a number", "[Pellmoor.Data]\r\nFlag=yes\r\nPath=C:\\Prog\\\r\n", true},
        {"other folder", "[Pellmoor.Data]\r\nFlag=1\r\nPath=C:\\Elsewhere\\\r\n", true},
        {"same folder in another case", "[Pellmoor.Data]\r\nFlag=1\r\nPath=c:\\PROG\\\r\n", false},
        {"any non-zero flag", "[Pellmoor.Data]\r\nFlag=2\r\nPath=C:\\Prog\\\r\n", false},
    };
    for (const Case& c : cases) {
        // Each case starts without a record, which also clears the record of the previous case.
        std::filesystem::remove(m_tree.Path("Prog/vw.qx"));
        if (!c.record.empty())
            m_tree.MakeFile("Prog/vw.qx", c.record);
        EXPECT_EQ(NeedsAccessSetup(), c.needed) << c.what;
    }
}

TEST_F(AccessSetupTest, NoSetUpAndNoRecordReadWithoutAdministratorOrNT) {
    // First NT without administrator rights, then an administrator on a system that is not NT.
    // Each must skip both the set-up and the reading of the record.
    for (const auto& [nt, administrator] : {std::pair{true, false}, std::pair{false, true}}) {
        IsWindowsNT = nt;
        IsAdministrator = administrator;
        m_platform->recordOpenings = 0;
        RunSetupIfNeeded();
        EXPECT_EQ(m_platform->recordOpenings, 0);
        EXPECT_FALSE(m_tree.Exists("Prog/vw.qx"));
    }
}

TEST_F(AccessSetupTest, FailureIsRecordedInOrderAndKeptBySetUp) {
    IsAdministrator = false;
    // A non-administrator can still record a failure. This writes Flag 0 and this folder, then a
    // LastError section with the description and AccessLevel 0, in that order.
    EXPECT_TRUE(RecordAccessFailure("Unable to write to Pellmoor.ini"));
    const std::string failure = "[Pellmoor.Data]\r\nFlag=0\r\nPath=C:\\Prog\\\r\n"
                                "[Pellmoor.LastError]\r\nDescription=Unable to write to Pellmoor.ini\r\n"
                                "AccessLevel=0\r\n";
    EXPECT_EQ(Record(), failure);

    IsAdministrator = true;
    // Flag 0 makes the set-up run again. It sets Flag to 1 and leaves the LastError section as it
    // was.
    RunSetupIfNeeded();
    EXPECT_EQ(Record(), "[Pellmoor.Data]\r\nFlag=1\r\nPath=C:\\Prog\\\r\n"
                        "[Pellmoor.LastError]\r\nDescription=Unable to write to Pellmoor.ini\r\n"
                        "AccessLevel=0\r\n");
}

TEST_F(AccessSetupTest, RefusedWriteRaisesBeforeOpeningTheRecord) {
    m_platform->refuseWrites = true;
    // The write failure comes out as IniWriteError, and the empty log shows that it came before
    // any access change.
    EXPECT_THROW(RecordAccessSetup(), platform::IniWriteError);
    EXPECT_TRUE(m_platform->opened.empty());
}

TEST_F(AccessSetupTest, NoAccessFileNameWritesNothing) {
    // With no record name, every record operation declines: writing returns false, the set-up
    // reports not done, the record is never opened, and opening an empty path fails.
    AccessFileName.clear();
    EXPECT_FALSE(WriteAccessRecord(true, ""));
    EXPECT_FALSE(AccessSetupDone());
    EXPECT_EQ(m_platform->recordOpenings, 0);
    EXPECT_FALSE(OpenToAllUsers("", AccessLevel::ReadAndWrite));
}

TEST_F(AccessSetupTest, AccessFolderComparesWithoutCase) {
    // A folder, or a path inside it, matches without regard to case. The folder without its
    // backslash, another folder and an empty path do not match.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"C:\\Prog\\", true}, {"c:\\prog\\", true},   {"C:\\Prog\\vw.exe", true},
        {"C:\\Prog", false},  {"C:\\Other\\", false}, {"", false},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(IsAccessFolder(path), expected) << path;
}

} // namespace
