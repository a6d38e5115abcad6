// Write errors and files too big for the disks, settled with the user through the scripted dialogs.

#include "test_disk_set_fixture.h"

namespace vw::test {
namespace {

namespace fs = std::filesystem;

// The size in KB of every new disk unless a test asks for another; 512 KB is 524288 bytes.
constexpr int kDiskKb = 512;

class DiskSetErrors : public DiskSetFixture {
protected:
    // One source file, and on the first disk a folder where its copy must go, so that writing it fails.
    int DiskWithObstacle() {
        m_tree.MakeFile("docs/a.txt", "alpha");
        ListFolder("docs");
        const int disk = Rig().InsertNew(kDiskKb);
        // A folder at the path where a.txt's copy must go makes writing that file fail on disk 1,
        // which opens the write error prompt.
        fs::create_directories(Rig().DiskPath(disk, Backed("docs/a.txt")));
        return disk;
    }
    std::function<void()> InsertNewDisk(int kilobytes = kDiskKb) {
        // A callback for a prompt button that inserts a fresh disk of the given size as the button
        // is pressed.
        return [this, kilobytes] { Rig().InsertNew(kilobytes); };
    }
};

TEST_F(DiskSetErrors, RemoveDropsTheFileAndLogsIt) {
    VW_WITH_MOUNTS();
    DiskWithObstacle();
    m_tree.MakeFile("docs/b.txt", "beta");
    // No drops a.txt: it is logged, b.txt is still copied, and the completion event carries 1, as
    // in the other run here that logs one file.
    const auto ui = Backup([](ScriptedRunUi& script) { script.PressPrompt(PromptKind::WriteError, ModalResult::No); });
    EXPECT_EQ(ui->Events(), (std::vector<std::string>{"progress shown", "prompt: write error", "progress closed",
                                                      "completion: 1", "focus main window"}));
    EXPECT_EQ(ui->WriteErrorNames(), std::vector<std::string>{"a.txt"});
    EXPECT_EQ(vw::Run().ErrorLog,
              std::vector<std::string>{"<<COULD NOT WRITE FILE TO DISK...>> " + Source("docs\\a.txt")});
    EXPECT_EQ(Rig().ReadDiskFile(1, Backed("docs/b.txt")), "beta");
}

TEST_F(DiskSetErrors, RetryKeepsTheFileForTheNextDisk) {
    VW_WITH_MOUNTS();
    DiskWithObstacle();
    const auto ui = Backup([&](ScriptedRunUi& script) {
        // Retry keeps a.txt queued; a disk full prompt follows, and Ok there with a new disk
        // inserted copies it to disk 2, which also gets its marker.
        script.PressPrompt(PromptKind::WriteError, ModalResult::Retry);
        script.PressPrompt(PromptKind::DiskFull, ModalResult::Ok, InsertNewDisk());
    });
    EXPECT_EQ(ui->Events(), (std::vector<std::string>{"progress shown", "prompt: write error", "prompt: disk full",
                                                      "progress closed", "completion: 0", "focus main window"}));
    EXPECT_EQ(Rig().ReadDiskFile(2, Backed("docs/a.txt")), "alpha");
    EXPECT_EQ(Rig().ReadDiskFile(2, MarkerName()), MarkerFor(2));
}

TEST_F(DiskSetErrors, ChangeNeedsAnotherDiskThenPreparesItAndCopiesThere) {
    VW_WITH_MOUNTS();
    DiskWithObstacle();
    const auto ui = Backup([&](ScriptedRunUi& script) {
        // Ok with the same disk still in is refused with a warning and the prompt stays, since no
        // second prompt event is recorded; Ok after a new disk is inserted is accepted.
        script.PressPrompt(PromptKind::WriteError, ModalResult::Ok); // same disk still in
        script.PressPrompt(PromptKind::WriteError, ModalResult::Ok, InsertNewDisk());
    });
    EXPECT_EQ(ui->Events(), (std::vector<std::string>{"progress shown", "prompt: write error", "warning: Disk error",
                                                      "progress closed", "completion: 0", "focus main window"}));
    EXPECT_EQ(ui->WarningTexts(),
              std::vector<std::string>{"The disk was not changed! Please make your selection again."});
    EXPECT_EQ(Rig().ReadDiskFile(2, Backed("docs/a.txt")), "alpha");
    EXPECT_EQ(Rig().ReadDiskFile(2, MarkerName()), MarkerFor(2));
}

TEST_F(DiskSetErrors, RetryWithoutADiskIsRefusedAndADiskChangedAnywayIsOffered) {
    VW_WITH_MOUNTS();
    DiskWithObstacle();
    const auto ui = Backup([&](ScriptedRunUi& script) {
        // Retry after an eject is refused with the no-disk warning; Retry with a new disk inserted
        // is let through, but with the disk changed warning.
        script.PressPrompt(PromptKind::WriteError, ModalResult::Retry, [&] { Rig().Eject(); });
        script.PressPrompt(PromptKind::WriteError, ModalResult::Retry, InsertNewDisk());
        // The new disk is now the disk in use but was never prepared; the pass ends and asks for another.
        script.PressPrompt(PromptKind::DiskFull, ModalResult::Ok, InsertNewDisk());
    });
    EXPECT_EQ(ui->Events(), (std::vector<std::string>{"progress shown", "prompt: write error", "warning: Disk error",
                                                      "warning: Disk changed", "prompt: disk full", "progress closed",
                                                      "completion: 0", "focus main window"}));
    EXPECT_EQ(ui->WarningTexts(),
              (std::vector<std::string>{"You must have a disk inserted to continue!",
                                        "The disk was changed even though <Change> was\nnot selected! If this disk is "
                                        "blank, 'Vaultwick' will\ncontinue your backup set on this disk. If it is "
                                        "not,\nyour options will be given."}));
    // Disk 2 holds no marker, while disk 3, inserted at the disk full prompt, holds the copy and
    // the marker for the set's second disk.
    EXPECT_FALSE(Rig().DiskHas(2, MarkerName()));
    EXPECT_EQ(Rig().ReadDiskFile(3, Backed("docs/a.txt")), "alpha");
    EXPECT_EQ(Rig().ReadDiskFile(3, MarkerName()), MarkerFor(2));
}

TEST_F(DiskSetErrors, StopInTheWriteErrorDialogLogsTheFileAndEndsWithoutSummary) {
    VW_WITH_MOUNTS();
    DiskWithObstacle();
    const auto ui = Backup([](ScriptedRunUi& script) {
        // The first Abort is answered No and the write error prompt is shown again; the second is
        // answered yes.
        script.AnswerQuestions({false, true});
        script.PressPrompt(PromptKind::WriteError, ModalResult::Abort);
        script.PressPrompt(PromptKind::WriteError, ModalResult::Abort);
    });
    // A stopped run records no completion or main window focus events.
    EXPECT_EQ(ui->Events(),
              (std::vector<std::string>{"progress shown", "prompt: write error", "question: Stop backup? -> no",
                                        "prompt: write error", "question: Stop backup? -> yes",
                                        "warning: Backup stopped!", "progress closed"}));
    EXPECT_EQ(ui->WarningTexts().back(), kStoppedText);
    // The file being written when the stop came is logged and counted as one error, yet CopyFailed
    // stays false.
    EXPECT_EQ(vw::Run().ErrorLog,
              std::vector<std::string>{"<<COULD NOT WRITE FILE TO DISK...>> " + Source("docs\\a.txt")});
    EXPECT_EQ(vw::Run().ErrorCount, 1);
    EXPECT_FALSE(vw::Run().CopyFailed);
}

// 600000 bytes never fit a 512 KB disk; 300000 bytes are too big to be promised an empty disk of that size,
// yet are copied because they fit the room left.
class Oversize : public DiskSetErrors {
protected:
    void MakeOversizeFiles() {
        // With no fill given, MakeSource fills with 'x', as the last test reads back.
        MakeSource("docs/big.bin", 600000);
        MakeSource("docs/fits.bin", 300000, 'f');
        MakeSource("docs/small.bin", 1000, 's');
        ListFolder("docs");
    }
};

TEST_F(Oversize, FinishGivesUpWhatNoDiskCanTake) {
    VW_WITH_MOUNTS();
    MakeOversizeFiles();
    Rig().InsertNew(kDiskKb);
    // Abort in the file size prompt finishes the run without big.bin: it is logged as too big, the
    // other two files are copied to disk 1 and nothing is left to copy.
    const auto ui = Backup([](ScriptedRunUi& script) { script.PressPrompt(PromptKind::FileSize, ModalResult::Abort); });
    EXPECT_EQ(ui->Events(), (std::vector<std::string>{"progress shown", "prompt: file size", "progress closed",
                                                      "completion: 1", "focus main window"}));
    EXPECT_EQ(vw::Run().ErrorLog, std::vector<std::string>{"<<FILE TO BIG FOR DRIVE...>> " + Source("docs\\big.bin")});
    EXPECT_EQ(Rig().ReadDiskFile(1, Backed("docs/fits.bin")), std::string(300000, 'f'));
    EXPECT_EQ(Rig().ReadDiskFile(1, Backed("docs/small.bin")), std::string(1000, 's'));
    EXPECT_FALSE(Rig().DiskHas(1, Backed("docs/big.bin")));
    EXPECT_TRUE(vw::Run().FilesToCopy.empty());
}

TEST_F(Oversize, OnlyABigEnoughNewDiskIsTaken) {
    VW_WITH_MOUNTS();
    MakeOversizeFiles();
    const int first = Rig().InsertNew(kDiskKb);
    const auto ui = Backup([&](ScriptedRunUi& script) {
        // Four presses: the same disk, a 256 KB disk (262144 bytes, under 600000), disk 1 again,
        // and a 1024 KB disk. Each of the first three is refused with its own warning, and after
        // the second and third the prompt is shown again.
        script.PressPrompt(PromptKind::FileSize, ModalResult::Ok);                               // same disk
        script.PressPrompt(PromptKind::FileSize, ModalResult::Ok, InsertNewDisk(256));           // too small
        script.PressPrompt(PromptKind::FileSize, ModalResult::Ok, [&] { Rig().Insert(first); }); // used
        // This disk is the rig's disk 3 yet becomes disk 2 of the set, as its marker shows.
        script.PressPrompt(PromptKind::FileSize, ModalResult::Ok, InsertNewDisk(1024));
    });
    EXPECT_EQ(ui->Events(),
              (std::vector<std::string>{"progress shown", "prompt: file size", "warning: Disk error",
                                        "warning: Disk size error!", "prompt: file size", "warning: Disk used",
                                        "prompt: file size", "progress closed", "completion: 0", "focus main window"}));
    EXPECT_EQ(ui->WarningTexts(),
              (std::vector<std::string>{
                  "You must change the disk to continue!",
                  "The disk inserted is not large enough for the remaining files!\n\nDO NOT INCLUDE THIS DISK IN YOUR "
                  "BACKUP SET!",
                  "NOTICE: This disk is already disk #1 in your current\nbackup set! You may only use a disk once in "
                  "each set!\nYou must insert a new disk now to continue!"}));
    // The too-small disk was never prepared, so it holds no marker.
    EXPECT_FALSE(Rig().DiskHas(2, MarkerName()));
    EXPECT_EQ(Rig().ReadDiskFile(3, MarkerName()), MarkerFor(2));
    EXPECT_EQ(Rig().ReadDiskFile(3, Backed("docs/big.bin")), std::string(600000, 'x'));
}

} // namespace
} // namespace vw::test
