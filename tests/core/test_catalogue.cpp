// The shared product catalogue: the layout of this program's entry, what later starts change, and that a
// refused or damaged catalogue never loses other products' entries.

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/IniFile.h"
#include "platform/Platform.h"
#include "support/ACL.h"
#include "support/Catalogue.h"
#include "support/TempTree.h"
#include "support/funlib.h"

namespace vw {
namespace {

// Builds a local time from calendar values, with months counted from 1 as tm_mon counts from 0. A
// tm_isdst of -1 lets mktime decide whether daylight saving applies.
std::tm LocalTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm time{};
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    time.tm_isdst = -1;
    std::mktime(&time); // fills in the weekday and the day of the year
    return time;
}

// Reads a file's bytes unchanged, since binary mode keeps CR and LF as they are.
std::string ReadNative(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

// Writes the bytes as given and replaces any earlier contents.
void WriteNative(const std::string& path, const std::string& contents) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
}

// The catalogue without this program's own lines: its "Vaultwick=" entries and its own section.
std::string WithoutOwnLines(const std::string& catalogue) {
    std::string rest;
    bool inOwnSection = false;
    // Walks the text line by line, keeping each line's own line end.
    for (std::size_t start = 0; start < catalogue.size();) {
        // A line ends after its '\n'. When the last line has none, find returns npos and min
        // clamps it to the last character: for "ab" the end is min(npos, 1) + 1 = 2, and the line
        // is kept whole.
        const std::size_t end = std::min(catalogue.find('\n', start), catalogue.size() - 1) + 1;
        const std::string line = catalogue.substr(start, end - start);
        // A section header switches the state, which lasts until the next header, so every line of
        // the program's own section, header included, is dropped.
        if (line.starts_with("["))
            inOwnSection = line.starts_with("[Software.Vaultwick]");
        // Vaultwick= entries are also dropped in any other section, such as Software and
        // AllSoftware.
        if (!inOwnSection && !line.starts_with("Vaultwick="))
            rest += line;
        start = end;
    }
    return rest;
}

// A machine whose machine-wide folder is C:\machine\ and whose program lives in C:\Programs\Vaultwick\.
class CatalogueTest : public testing::Test {
protected:
    // Each test starts with an empty machine folder, the program folder made, and the ACL globals
    // set as a non-administrator start would set them.
    CatalogueTest() {
        platform::PosixConfig config = test::MakeTestConfig(m_tree);
        config.machineFolder = m_tree.MakeFolder("machine");
        m_platform = platform::MakePosixPlatform(config);
        m_installed = std::make_unique<test::ScopedPlatform>(*m_platform);
        m_tree.MakeFolder("Programs/Vaultwick");
        // Taken from the platform, so the catalogue path uses the machine folder's Windows-form
        // name.
        WindowsFolder = m_platform->MachineFolder();
        ProgramFolder = "C:\\Programs\\Vaultwick\\";
        AccessFileName = "C:\\Programs\\Vaultwick\\vaultwick.qx";
        AccessFolder = "C:\\Programs\\Vaultwick\\";
        IsAdministrator = false;
    }

    // Clears the globals the constructor set, so later tests start with none of them.
    ~CatalogueTest() override {
        WindowsFolder.clear();
        ProgramFolder.clear();
        AccessFileName.clear();
        AccessFolder.clear();
    }

    void Register(const std::tm& now, bool listed = true) {
        // The three false values and listed appear in the catalogue as AcceptUsername,
        // AcceptPassword, AcceptFilename and ListApplication, as the first test's expected text
        // shows.
        RegisterInCatalogueAt(now, "Vaultwick", "2.0.3", "Administrator backup program", false, false, false, listed);
    }

    // The catalogue's native path inside the tree, used to read and write its bytes directly.
    std::string CataloguePath() const { return m_tree.Path("machine/Pellmoor.ini"); }
    std::string Catalogue() const { return m_tree.ReadFile("machine/Pellmoor.ini"); }
    std::string AccessRecord() const { return m_tree.ReadFile("Programs/Vaultwick/vaultwick.qx"); }

    test::TempTree m_tree;
    std::unique_ptr<platform::Platform> m_platform;
    std::unique_ptr<test::ScopedPlatform> m_installed;
    // Two starts a day apart, so the time texts of the two starts differ.
    const std::tm m_firstStart = LocalTime(2024, 3, 5, 14, 7, 9);
    const std::tm m_secondStart = LocalTime(2024, 3, 6, 9, 30, 0);
};

TEST_F(CatalogueTest, FreshCatalogueListsSectionsAndKeysInOrderOfFirstWrite) {
    Register(m_firstStart);

    // Sections appear in the order they were first written: Software with the product's entry,
    // then the product's own section with its keys, then AllSoftware.
    const std::string expected = "[Software]\n"
                                 "Vaultwick=\n"
                                 "[Software.Vaultwick]\n"
                                 "Version=2.0.3\n"
                                 "Hint=Administrator backup program\n"
                                 "AcceptUsername=0\n"
                                 "AcceptPassword=0\n"
                                 "AcceptFilename=0\n"
                                 "ListApplication=1\n"
                                 "FilePath=C:\\Programs\\Vaultwick\\\n"
                                 "LastRun=" +
                                 CatalogueTimeText(m_firstStart) +
                                 "\n"
                                 "[AllSoftware]\n"
                                 "Vaultwick=\n";
    std::string catalogue = Catalogue();
    // Carriage returns are removed so the comparison checks content and order, not line ends.
    std::erase(catalogue, '\r');
    EXPECT_EQ(catalogue, expected);
    EXPECT_FALSE(m_tree.Exists("Programs/Vaultwick/vaultwick.qx")) << "nothing failed, so nothing is recorded";
}

TEST_F(CatalogueTest, SecondStartFromTheSameFolderMovesLastRunOnly) {
    Register(m_firstStart);
    Register(m_secondStart);

    const std::string catalogue = Catalogue();
    // Only LastRun changes: the first start's time is gone, and no OldPath is written when the
    // folder is unchanged.
    EXPECT_NE(catalogue.find("LastRun=" + CatalogueTimeText(m_secondStart)), std::string::npos);
    EXPECT_EQ(catalogue.find(CatalogueTimeText(m_firstStart)), std::string::npos);
    EXPECT_EQ(catalogue.find("OldPath"), std::string::npos);
}

TEST_F(CatalogueTest, MovedProgramKeepsItsFormerFolderAndLastStartThere) {
    Register(m_firstStart);
    ProgramFolder = "C:\\Tools\\Vaultwick\\";
    Register(m_secondStart);

    // Reads through the INI layer, which finds keys by name wherever they sit.
    const auto ini = m_platform->OpenIniFile(WindowsFolder + "Pellmoor.ini");
    EXPECT_EQ(ini->ReadString("Software.Vaultwick", "FilePath", ""), "C:\\Tools\\Vaultwick\\");
    // The former folder and the time of the last start there are kept as OldPath and OldPathDate,
    // while LastRun moves to the second start.
    EXPECT_EQ(ini->ReadString("Software.Vaultwick", "OldPath", ""), "C:\\Programs\\Vaultwick\\");
    EXPECT_EQ(ini->ReadString("Software.Vaultwick", "OldPathDate", ""), CatalogueTimeText(m_firstStart));
    EXPECT_EQ(ini->ReadString("Software.Vaultwick", "LastRun", ""), CatalogueTimeText(m_secondStart));
    const std::string catalogue = Catalogue();
    // OldPath is written before OldPathDate in the file.
    EXPECT_LT(catalogue.find("OldPath="), catalogue.find("OldPathDate="));
}

TEST_F(CatalogueTest, FolderDifferingOnlyInCaseIsNotAMove) {
    Register(m_firstStart);
    ProgramFolder = "c:\\PROGRAMS\\vaultwick\\";
    Register(m_secondStart);

    const auto ini = m_platform->OpenIniFile(WindowsFolder + "Pellmoor.ini");
    // Folders that are equal without case count as the same, so no OldPath appears, yet FilePath
    // takes the new spelling.
    EXPECT_EQ(ini->ReadString("Software.Vaultwick", "OldPath", "missing"), "missing");
    EXPECT_EQ(ini->ReadString("Software.Vaultwick", "FilePath", ""), "c:\\PROGRAMS\\vaultwick\\");
}

TEST_F(CatalogueTest, ProductHiddenFirstAndListedLaterStaysHidden) {
    Register(m_firstStart, false);
    {
        const auto ini = m_platform->OpenIniFile(WindowsFolder + "Pellmoor.ini");
        // An unlisted product gets an entry in HiddenSoftware instead of Software, and
        // ListApplication 0.
        EXPECT_EQ(ini->ReadString("HiddenSoftware", "Vaultwick", "missing"), "");
        EXPECT_EQ(ini->ReadString("Software", "Vaultwick", "missing"), "missing");
        EXPECT_EQ(ini->ReadString("Software.Vaultwick", "ListApplication", ""), "0");
    }
    Register(m_secondStart, true);

    const auto ini = m_platform->OpenIniFile(WindowsFolder + "Pellmoor.ini");
    // Once listed, the product gains Software and AllSoftware entries and ListApplication 1, while
    // its HiddenSoftware entry remains.
    EXPECT_EQ(ini->ReadString("HiddenSoftware", "Vaultwick", "missing"), "");
    EXPECT_EQ(ini->ReadString("Software", "Vaultwick", "missing"), "");
    EXPECT_EQ(ini->ReadString("AllSoftware", "Vaultwick", "missing"), "");
    EXPECT_EQ(ini->ReadString("Software.Vaultwick", "ListApplication", ""), "1");
}

TEST_F(CatalogueTest, OtherProductsEntriesSurviveByteForByte) {
    // A comment line, spaces around and after values, quotes, a semicolon inside a value and a
    // blank line, all of which a rewrite could normalise.
    const std::string others = "; maker's catalogue\r\n"
                               "[Software]\r\n"
                               "Ledgerline=\r\n"
                               "[Software.Ledgerline]\r\n"
                               "Version = 4.1 \r\n"
                               "Hint=Accounts; \"quoted\"  \r\n"
                               "FilePath=D:\\Ledger\\\r\n"
                               "\r\n"
                               "[AllSoftware]\r\n"
                               "Ledgerline=\r\n";
    m_tree.MakeFile("machine/Pellmoor.ini", others);
    Register(m_firstStart);

    // Removing the program's own lines must give back the original bytes, so the write only added
    // lines.
    EXPECT_EQ(WithoutOwnLines(Catalogue()), others);
    const auto ini = m_platform->OpenIniFile(WindowsFolder + "Pellmoor.ini");
    EXPECT_EQ(ini->ReadString("Software", "Vaultwick", "missing"), "");
    EXPECT_EQ(ini->ReadString("AllSoftware", "Vaultwick", "missing"), "");
    EXPECT_EQ(ini->ReadString("Software.Vaultwick", "Version", ""), "2.0.3");
}

// The machine-wide folder is a file here, which refuses the write for root as well.
TEST_F(CatalogueTest, RefusedFirstWriteWritesNothingAndLandsInTheAccessRecord) {
    // A plain file where the folder should be.
    m_tree.MakeFile("blocked", "a file where the folder should be");
    WindowsFolder = "C:\\blocked\\";
    // Register returns normally here, and the failure shows only in the access record.
    Register(m_firstStart);

    EXPECT_FALSE(m_tree.Exists("blocked/Pellmoor.ini"));
    EXPECT_EQ(m_tree.ReadFile("blocked"), "a file where the folder should be");
    const auto record = m_platform->OpenIniFile(AccessFileName);
    // The failure record carries Flag 0 with this folder, and the description with AccessLevel 0.
    EXPECT_EQ(record->ReadString("Pellmoor.Data", "Flag", ""), "0");
    EXPECT_EQ(record->ReadString("Pellmoor.Data", "Path", ""), "C:\\Programs\\Vaultwick\\");
    EXPECT_EQ(record->ReadString("Pellmoor.LastError", "Description", ""), "Unable to write to Pellmoor.ini");
    EXPECT_EQ(record->ReadString("Pellmoor.LastError", "AccessLevel", ""), "0");
}

// Start-up leaves WindowsFolder empty when the machine-wide folder does not exist yet; the catalogue is then
// looked for where the platform says the folder is, never in the current folder.
TEST_F(CatalogueTest, FolderMadeAfterStartUpStillGetsTheCatalogue) {
    WindowsFolder.clear();
    Register(m_firstStart);

    // The catalogue lands in the platform's machine folder even though WindowsFolder was empty at
    // the call.
    const auto ini = m_platform->OpenIniFile(m_platform->MachineFolder() + "Pellmoor.ini");
    EXPECT_EQ(ini->ReadString("Software.Vaultwick", "Version", ""), "2.0.3");
}

TEST_F(CatalogueTest, MissingOrUnnamedMachineFolderIsARefusedWrite) {
    namespace fs = std::filesystem;
    // The folder is still empty, so remove deletes it.
    fs::remove(m_tree.Path("machine")); // the folder does not exist
    // A machine folder outside every drive has no Windows-form name at all.
    platform::PosixConfig outside = test::MakeTestConfig(m_tree);
    outside.machineFolder = m_tree.StateFolder() + "/machine";
    const auto unnamed = platform::MakePosixPlatform(outside);
    EXPECT_EQ(unnamed->MachineFolder(), "");
    // A current folder of its own, so a catalogue written to a relative path would show up here.
    m_tree.MakeFolder("current");
    WindowsFolder.clear();

    // Both the missing folder and the unnamed one must refuse the write.
    for (platform::Platform* machine : {m_platform.get(), unnamed.get()}) {
        // Each pass starts without an access record, so the failure found below belongs to that
        // pass.
        fs::remove(m_tree.Path("Programs/Vaultwick/vaultwick.qx"));
        const fs::path startFolder = fs::current_path();
        fs::current_path(m_tree.Path("current"));
        // The machine under test is installed only for the call. The fixture's platform is back
        // before the record is read, and the current folder is restored for later tests.
        platform::Install(machine);
        Register(m_firstStart);
        platform::Install(m_platform.get());
        fs::current_path(startFolder);

        EXPECT_FALSE(m_tree.Exists("current/Pellmoor.ini"));
        // The missing folder is not created to hold the catalogue.
        EXPECT_FALSE(m_tree.Exists("machine"));
        const auto record = m_platform->OpenIniFile(AccessFileName);
        EXPECT_EQ(record->ReadString("Pellmoor.LastError", "Description", ""), "Unable to write to Pellmoor.ini");
    }
}

TEST_F(CatalogueTest, FailureThatCannotBeRecordedStaysInside) {
    // The catalogue and the access record both sit in a folder that is a file, so the failure
    // cannot be recorded either.
    m_tree.MakeFile("blocked", "");
    WindowsFolder = "C:\\blocked\\";
    AccessFileName = "C:\\blocked\\vaultwick.qx";
    AccessFolder = "C:\\blocked\\";
    // This second failure must be absorbed inside Register, not thrown.
    EXPECT_NO_THROW(Register(m_firstStart));
    EXPECT_EQ(m_tree.ReadFile("blocked"), "");
}

TEST_F(CatalogueTest, DamagedCatalogueKeepsItsBytes) {
    // An unclosed header, a line with no equals sign and a value without a key.
    std::string damaged = "[Software.Other\r\nno equals sign here\r\n=value without key\r\n";
    const char binary[] = "\0\x01\xff\xfe binary\x1a";
    // The explicit length keeps the embedded NUL. sizeof also counts the array's terminating NUL,
    // which the -1 drops.
    damaged += std::string(binary, sizeof binary - 1);
    // The last line has no line end.
    damaged += "\r\n[Software.Other]\r\nVersion=9";
    m_tree.MakeFile("machine/Pellmoor.ini", damaged);
    Register(m_firstStart);

    const std::string catalogue = Catalogue();
    // The damaged bytes stay as the file's prefix, the program's entries follow them, and the INI
    // layer still reads those entries back.
    EXPECT_EQ(catalogue.substr(0, damaged.size()), damaged);
    const auto ini = m_platform->OpenIniFile(WindowsFolder + "Pellmoor.ini");
    EXPECT_EQ(ini->ReadString("Software.Vaultwick", "Version", ""), "2.0.3");
    EXPECT_EQ(ini->ReadString("Software.Vaultwick", "LastRun", ""), CatalogueTimeText(m_firstStart));
}

// Beyond what the INI layer will rewrite in one step: the write is refused and the file stays whole.
TEST_F(CatalogueTest, EnormousCatalogueIsNeverTruncated) {
    std::string enormous = "[Software.Other]\r\n";
    // Each line is 4 + 120 + 2 = 126 bytes, and the loop stops at the first size of at least 17
    // MiB, which is 17,825,792 bytes.
    const std::string line = "Key=" + std::string(120, 'x') + "\r\n";
    while (enormous.size() < 17u * 1024u * 1024u)
        enormous += line;
    WriteNative(CataloguePath(), enormous);
    Register(m_firstStart);

    // EXPECT_TRUE rather than EXPECT_EQ, so a failure does not print 17 MiB of text.
    EXPECT_TRUE(ReadNative(CataloguePath()) == enormous);
    const auto record = m_platform->OpenIniFile(AccessFileName);
    // The refusal is recorded like any other refused write.
    EXPECT_EQ(record->ReadString("Pellmoor.LastError", "Description", ""), "Unable to write to Pellmoor.ini");
}

// A read-only file refuses a normal user; root may write it. Either way nothing already there is lost.
TEST_F(CatalogueTest, ReadOnlyCatalogueIsNeverTruncated) {
    const std::string others = "[Software.Other]\r\nVersion=1\r\n";
    m_tree.MakeFile("machine/Pellmoor.ini", others);
    namespace fs = std::filesystem;
    // Read permission only, for owner, group and others, so no one has the write bit.
    fs::permissions(CataloguePath(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    Register(m_firstStart);

    const std::string catalogue = Catalogue();
    // Either way, the earlier bytes stay as the prefix.
    EXPECT_EQ(catalogue.substr(0, others.size()), others);
    // Unchanged bytes mean the write was refused, and the refusal must be recorded. Otherwise the
    // write went through and added the program's section.
    if (catalogue == others) {
        const auto record = m_platform->OpenIniFile(AccessFileName);
        EXPECT_EQ(record->ReadString("Pellmoor.LastError", "Description", ""), "Unable to write to Pellmoor.ini");
    } else {
        EXPECT_NE(catalogue.find("[Software.Vaultwick]"), std::string::npos);
    }
}

TEST(CatalogueTimeTextTest, DateAloneAtMidnightAndDateWithTimeOtherwise) {
    // The same date at three times: exactly midnight, an afternoon time, and one second after
    // midnight.
    const std::string midnight = CatalogueTimeText(LocalTime(2024, 12, 31, 0, 0, 0));
    const std::string afternoon = CatalogueTimeText(LocalTime(2024, 12, 31, 13, 45, 10));
    const std::string secondPastMidnight = CatalogueTimeText(LocalTime(2024, 12, 31, 0, 0, 1));

    EXPECT_FALSE(midnight.empty());
    // At midnight the text is the date alone, with no colon.
    EXPECT_EQ(midnight.find(':'), std::string::npos);
    // Other times start with that date text and a space, followed by a time that shows the minutes
    // and the seconds.
    EXPECT_EQ(afternoon.substr(0, midnight.size() + 1), midnight + " ");
    EXPECT_NE(afternoon.find("45"), std::string::npos);
    EXPECT_NE(afternoon.find("10"), std::string::npos);
    // One second past midnight already adds a time, so only exact midnight leaves it out.
    EXPECT_GT(secondPastMidnight.size(), midnight.size() + 1);
}

} // namespace
} // namespace vw
