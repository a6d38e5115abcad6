// The close-query rules of the disk prompts and the disk options dialog, where no disk change is needed:
// an empty drive, the same disk still in the drive, and the stop questions.

#include "test_disk_set_fixture.h"

#include <fstream>

namespace vw::test {
namespace {

// The warning text for any choice made while the drive holds no disk.
const std::string kNoDisk = "You must have a disk inserted to continue!";

// Keeps the fixture's default drive, which holds no disk, as DiskPresent confirms in the first
// test.
class EmptyDriveRules : public DiskSetFixture {};

// A fixed folder as e:, so that "a disk" is present and never changes.
class SameDiskRules : public DiskSetFixture {
protected:
    SameDiskRules() : DiskSetFixture(platform::DriveType::Fixed) {}
};

struct RuleCase {
    PromptKind kind;
    ModalResult button;
    // What PromptMayClose must return for this kind and button.
    bool allowed;
    std::string warning; // "" for none, else "<title>|<text>"
};

// Passes a copy of the button so the call's effect on it can be checked, then looks only at events
// this call added. With no warning expected there must be none; otherwise exactly one "warning:
// <title>" event, and the latest warning text must be the part after '|', so "Disk error|You must
// change the disk to continue!" splits at the bar.
void CheckRules(DiskSetBackup& engine, ScriptedRunUi& ui, const RuleCase& c) {
    const std::size_t before = ui.Events().size();
    ModalResult result = c.button;
    EXPECT_EQ(engine.PromptMayClose(c.kind, result), c.allowed)
        << static_cast<int>(c.kind) << "/" << static_cast<int>(c.button);
    EXPECT_EQ(result, c.button) << "the prompt rules never change the result";
    // Sliced from the count taken before the call, so events of earlier cases are not counted
    // again.
    const std::vector<std::string> events(ui.Events().begin() + static_cast<long>(before), ui.Events().end());
    if (c.warning.empty()) {
        EXPECT_TRUE(events.empty()) << ::testing::PrintToString(events);
        return;
    }
    EXPECT_EQ(events, std::vector<std::string>{"warning: " + c.warning.substr(0, c.warning.find('|'))});
    EXPECT_EQ(ui.WarningTexts().back(), c.warning.substr(c.warning.find('|') + 1));
}

TEST_F(EmptyDriveRules, OnlyAbortClosesAPromptWithoutADisk) {
    ScriptedRunUi ui;
    DiskSetBackup engine(*m_lists, ui, ui, vw::Run());
    const std::string noDisk = "Disk error|" + kNoDisk;
    // For every prompt kind, Abort closes silently and each other button is refused with the
    // no-disk warning.
    for (PromptKind kind :
         {PromptKind::WriteError, PromptKind::DiskFull, PromptKind::DirectoryError, PromptKind::FileSize}) {
        CheckRules(engine, ui, {kind, ModalResult::Abort, true, ""});
        for (ModalResult button : {ModalResult::Ok, ModalResult::Retry, ModalResult::No})
            CheckRules(engine, ui, {kind, button, false, noDisk});
    }
    EXPECT_FALSE(engine.DiskPresent());
}

TEST_F(SameDiskRules, ANewDiskIsNeededForChangeContinueAndOk) {
    ScriptedRunUi ui;
    DiskSetBackup engine(*m_lists, ui, ui, vw::Run());
    ASSERT_TRUE(engine.DiskChanged()); // nothing remembered yet: the disk in the drive becomes the disk in use
    ASSERT_FALSE(engine.DiskChanged());
    // Ok claims the disk was changed, so with the same disk it is refused, while Retry, No and
    // Abort close; the write error prompt words its refusal apart from the other kinds.
    const RuleCase cases[] = {
        {PromptKind::WriteError, ModalResult::Ok, false,
         "Disk error|The disk was not changed! Please make your selection again."},
        {PromptKind::WriteError, ModalResult::Retry, true, ""},
        {PromptKind::WriteError, ModalResult::No, true, ""},
        {PromptKind::WriteError, ModalResult::Abort, true, ""},
        {PromptKind::DiskFull, ModalResult::Ok, false, "Disk error|You must change the disk to continue!"},
        {PromptKind::DirectoryError, ModalResult::Ok, false, "Disk error|You must change the disk to continue!"},
        {PromptKind::FileSize, ModalResult::Ok, false, "Disk error|You must change the disk to continue!"},
        {PromptKind::FileSize, ModalResult::Abort, true, ""},
    };
    for (const RuleCase& c : cases)
        CheckRules(engine, ui, c);
}

TEST_F(EmptyDriveRules, DiskOptionsNeedADiskForEveryChoice) {
    ScriptedRunUi ui;
    DiskSetBackup engine(*m_lists, ui, ui, vw::Run());
    for (DiskOption option :
         {DiskOption::UseCurrent, DiskOption::BlankAll, DiskOption::BlankBackup, DiskOption::UseNew}) {
        // Each choice is refused yet still sets result to Retry, and each shows one no-disk
        // warning, four in all.
        ModalResult result = ModalResult::None;
        EXPECT_FALSE(engine.DiskOptionsMayClose(option, result, ui));
        EXPECT_EQ(result, ModalResult::Retry);
    }
    EXPECT_EQ(ui.Events(), std::vector<std::string>(4, "warning: Disk error"));
    EXPECT_EQ(ui.WarningTexts(), std::vector<std::string>(4, kNoDisk));
}

TEST_F(EmptyDriveRules, AbortInDiskOptionsStopsOnlyWhenConfirmed) {
    ScriptedRunUi ui;
    // Progress is shown first so the test can see that a confirmed stop closes it.
    ui.ShowProgress();
    ui.AnswerQuestions({false, true});
    DiskSetBackup engine(*m_lists, ui, ui, vw::Run());
    ModalResult result = ModalResult::Abort;
    // No to "Stop backup?" keeps the dialog open, sets no abort flag and leaves progress visible.
    EXPECT_FALSE(engine.DiskOptionsMayClose(DiskOption::UseCurrent, result, ui));
    EXPECT_FALSE(vw::Run().AbortRequested);
    EXPECT_TRUE(ui.ProgressVisible());
    // Yes lets the dialog close with result Abort; the flag is set and the stopped warning comes
    // before progress closes.
    EXPECT_TRUE(engine.DiskOptionsMayClose(DiskOption::UseCurrent, result, ui));
    EXPECT_EQ(result, ModalResult::Abort);
    EXPECT_TRUE(vw::Run().AbortRequested);
    EXPECT_EQ(ui.Events(), (std::vector<std::string>{"progress shown", "question: Stop backup? -> no",
                                                     "question: Stop backup? -> yes", "warning: Backup stopped!",
                                                     "progress closed"}));
    EXPECT_EQ(ui.WarningTexts().back(), kStoppedText);
}

TEST_F(SameDiskRules, UseCurrentAndUseNewCloseWithTheirResults) {
    ScriptedRunUi ui;
    DiskSetBackup engine(*m_lists, ui, ui, vw::Run());
    // The first call adopts the disk in the drive as the one in use.
    engine.DiskChanged();
    ModalResult result = ModalResult::None;
    // UseCurrent closes with Retry and UseNew with Ok, and neither shows anything.
    EXPECT_TRUE(engine.DiskOptionsMayClose(DiskOption::UseCurrent, result, ui));
    EXPECT_EQ(result, ModalResult::Retry);
    result = ModalResult::None;
    EXPECT_TRUE(engine.DiskOptionsMayClose(DiskOption::UseNew, result, ui));
    EXPECT_EQ(result, ModalResult::Ok);
    // An erase asks first; No keeps the dialog open and deletes nothing.
    m_tree.MakeOutsideFolder("drive-e/keep");
    result = ModalResult::None;
    // No answer is scripted, and the recorded event shows the question answered No.
    EXPECT_FALSE(engine.DiskOptionsMayClose(DiskOption::BlankAll, result, ui));
    EXPECT_TRUE(std::filesystem::exists(m_drive + "/keep"));
    EXPECT_EQ(ui.Events(), std::vector<std::string>{"question: Erase disk? -> no"});
}

// The marker read sits in the disk options dialog and the file size dialog's path: whatever a foreign or
// damaged file holds, it must answer "not this set" without reading more than a few kilobytes.
TEST_F(SameDiskRules, ReadSetMarkerTakesOnlyAnIntactMarkerOfThisRun) {
    ScriptedRunUi ui;
    DiskSetBackup engine(*m_lists, ui, ui, vw::Run());
    // WriteSetMarker stores the stamp and disk number 7, then advances NextDiskNumber to 8.
    vw::Run().RunStamp = "Sunday, December 14, 2025 at 2:05:09 pm";
    vw::Run().NextDiskNumber = 7;
    engine.WriteSetMarker();
    EXPECT_EQ(vw::Run().NextDiskNumber, 8);
    const std::string marker = m_drive + "/john SecondQX.qxb";
    ASSERT_TRUE(engine.ReadSetMarker());
    EXPECT_EQ(vw::Run().MarkerDiskNumber, 7);

    struct Case {
        const char* what;
        std::string contents;
        std::uintmax_t sparseSize; // 0: as written
    };
    const std::string stamp = vw::Run().RunStamp;
    // Each case breaks the stamp-then-number layout in one way: binary bytes, a word for the
    // number, an extra line, a stamp one second later, or a valid marker followed by zeros.
    const Case cases[] = {
        {"binary", std::string("\x00\x01\xfe\r\n7\r\n", 8), 0},
        {"number damaged", stamp + "\r\nseven\r\n", 0},
        {"a third line", stamp + "\r\n7\r\nmore\r\n", 0},
        {"another run", "Sunday, December 14, 2025 at 2:05:10 pm\r\n7\r\n", 0},
        {"enormous", stamp + "\r\n7\r\n", 64u << 20},
    };
    for (const Case& c : cases) {
        std::ofstream(marker, std::ios::binary | std::ios::trunc) << c.contents;
        // resize_file extends the file with zero bytes after the two valid lines.
        if (c.sparseSize != 0)
            std::filesystem::resize_file(marker, c.sparseSize);
        EXPECT_FALSE(engine.ReadSetMarker()) << c.what;
        // Any rejected marker leaves MarkerDiskNumber at -1, not at the 7 read before.
        EXPECT_EQ(vw::Run().MarkerDiskNumber, -1) << c.what;
    }
    std::filesystem::remove(marker);
    // A missing marker file also reads as false.
    EXPECT_FALSE(engine.ReadSetMarker());
}

} // namespace
} // namespace vw::test
