// Disk-set runs over real removable media from the rig: where the files land, how the disks are numbered,
// and which dialogs the user meets on the way.

#include "test_disk_set_fixture.h"

namespace vw::test {
namespace {

namespace fs = std::filesystem;

// On a 512 KB disk that holds a marker, five files of 100000 bytes (25 clusters each) fit and a sixth does not.
constexpr int kDiskKb = 512;
// 100000 bytes needs 25 clusters of 4096 bytes, since 24 clusters hold only 98304.
constexpr std::size_t kFileBytes = 100000;

class DiskSetRun : public DiskSetFixture {
protected:
    // Files are named f1 to fcount, and file i is filled with the character 'a' + i, so each
    // file's contents identify it (f1 is all 'b').
    void MakeFiles(int count) {
        for (int i = 1; i <= count; ++i)
            MakeSource("docs/f" + std::to_string(i) + ".bin", kFileBytes, static_cast<char>('a' + i));
        ListFolder("docs");
    }

    // How many of the source files landed on each disk, each checked against its contents. Unless the run
    // was stopped, every file must be on exactly one disk.
    std::vector<int> FilesPerDisk(int files, int disks, bool stopped = false) {
        // counts[d - 1] ends up as the number of source files found on disk d.
        std::vector<int> counts(static_cast<std::size_t>(disks), 0);
        for (int i = 1; i <= files; ++i) {
            const std::string name = Backed("docs/f" + std::to_string(i) + ".bin");
            int found = 0;
            for (int disk = 1; disk <= disks; ++disk) {
                if (!Rig().DiskHas(disk, name))
                    continue;
                ++found;
                ++counts[static_cast<std::size_t>(disk - 1)];
                EXPECT_EQ(Rig().ReadDiskFile(disk, name), std::string(kFileBytes, static_cast<char>('a' + i)));
            }
            // For a stopped run a file may be on no disk, so found is compared with min(found, 1):
            // 0 or 1 passes and 2 or more fails. Otherwise the file must be on exactly one disk.
            EXPECT_EQ(found, stopped ? std::min(found, 1) : 1) << name << " must be on exactly one disk";
        }
        return counts;
    }

    // Returned as a callback for a scripted prompt, so the new disk goes in only when that dialog
    // is pressed.
    std::function<void()> InsertNewDisk(int kilobytes = kDiskKb) {
        return [this, kilobytes] { Rig().InsertNew(kilobytes); };
    }
};

// The events of a run that needs no further disk: the completion count shown is the run's error
// count, 0 here.
const std::vector<std::string> kCompleted = {"progress shown", "progress closed", "completion: 0", "focus main window"};

TEST_F(DiskSetRun, EveryFileFitsOnTheFirstDisk) {
    VW_WITH_MOUNTS();
    m_tree.MakeFile("docs/a.txt", "alpha");
    m_tree.MakeFile("docs/sub/b.txt", "beta");
    m_tree.MakeFile("docs/.hidden", "h");
    m_tree.MakeFolder("docs/empty");
    ListFolder("docs");
    ListFolder("gone"); // no longer there: its directory is still made, and it adds no files
    const int disk = Rig().InsertNew(kDiskKb);

    const auto ui = Backup();

    EXPECT_EQ(ui->Events(), kCompleted);
    // The first disk of the run carries marker number 1, and NextDiskNumber has moved on to 2 once
    // it is written.
    EXPECT_EQ(Rig().ReadDiskFile(disk, MarkerName()), MarkerFor(1));
    EXPECT_EQ(Rig().ReadDiskFile(disk, Backed("docs/a.txt")), "alpha");
    EXPECT_EQ(Rig().ReadDiskFile(disk, Backed("docs/sub/b.txt")), "beta");
    EXPECT_EQ(Rig().ReadDiskFile(disk, Backed("docs/.hidden")), "h");
    EXPECT_TRUE(fs::is_directory(Rig().DiskPath(disk, Backed("docs/empty"))));
    EXPECT_TRUE(fs::is_directory(Rig().DiskPath(disk, Backed("gone"))));
    EXPECT_EQ(vw::Run().ErrorCount, 0);
    // Nothing is left waiting in FilesToCopy after a run in which every file was written.
    EXPECT_TRUE(vw::Run().FilesToCopy.empty());
    EXPECT_EQ(vw::Run().NextDiskNumber, 2);
}

TEST_F(DiskSetRun, FilesSpreadOverThreeDisksNumberedInOrder) {
    VW_WITH_MOUNTS();
    MakeFiles(12);
    Rig().InsertNew(kDiskKb);

    const auto ui = Backup([&](ScriptedRunUi& script) {
        script.PressPrompt(PromptKind::DiskFull, ModalResult::Ok, InsertNewDisk());
        script.PressPrompt(PromptKind::DiskFull, ModalResult::Ok, InsertNewDisk());
    });

    EXPECT_EQ(ui->Events(), (std::vector<std::string>{"progress shown", "prompt: disk full", "prompt: disk full",
                                                      "progress closed", "completion: 0", "focus main window"}));
    // Twelve files at five per disk give 5, 5 and 2 over three disks, and each new disk is asked
    // for by one disk-full prompt.
    EXPECT_EQ(FilesPerDisk(12, 3), (std::vector<int>{5, 5, 2}));
    for (int disk = 1; disk <= 3; ++disk) {
        EXPECT_EQ(Rig().ReadDiskFile(disk, MarkerName()), MarkerFor(disk));
        EXPECT_TRUE(fs::is_directory(Rig().DiskPath(disk, Backed("docs")))) << "every disk gets the whole tree";
    }
}

// With no mounts and no disk inserted, the drive cannot be written, so the run ends with a single
// warning, no progress window and no error counted.
TEST_F(DiskSetRun, NoDiskAtTheStartEndsWithADiskErrorAfterStoringTheList) {
    ListFolder("docs");
    const auto ui = Backup();
    EXPECT_EQ(ui->Events(), std::vector<std::string>{"warning: Disk error"});
    EXPECT_EQ(ui->WarningTexts().front(), "'Vaultwick' could not write to this drive! Please\nmake sure that you have "
                                          "a disk inserted and that it\nis not write protected then start your backup "
                                          "again.");
    EXPECT_EQ(vw::Run().ErrorCount, 0);
    // A fresh BackupLists read from the same registry gets the same choices, which shows the list
    // was stored before the drive was refused.
    BackupLists stored(m_platform->UserRegistry());
    stored.SetListMode(kSecondList);
    stored.LoadList("C:\\");
    EXPECT_EQ(stored.Choices(), m_lists->Choices());
}

// A write-protected first disk fails when its directory is made. The run shows the directory
// warning, closes progress without a completion summary and sets AbortRequested.
TEST_F(DiskSetRun, AWriteProtectedFirstDiskEndsTheRun) {
    VW_WITH_MOUNTS();
    MakeFiles(1);
    Rig().WriteProtect(Rig().InsertNew(kDiskKb));
    const auto ui = Backup();
    EXPECT_EQ(ui->Events(),
              (std::vector<std::string>{"progress shown", "warning: Directory error!", "progress closed"}));
    EXPECT_EQ(ui->WarningTexts().front(), "'Vaultwick' was unable to create the directory on \nthis drive. This disk "
                                          "may not have enough free space. \nPlease insert a new disk and start backup "
                                          "again.");
    EXPECT_TRUE(vw::Run().AbortRequested);
}

// The locked disk is made but not inserted until the first disk-full prompt. Its refusal brings a
// directory-error prompt, and the disk inserted then is the rig's third disk.
TEST_F(DiskSetRun, AWriteProtectedLaterDiskIsRefusedAndUsesNoNumber) {
    VW_WITH_MOUNTS();
    MakeFiles(6);
    Rig().InsertNew(kDiskKb);
    const int locked = Rig().MakeDisk(kDiskKb);
    Rig().WriteProtect(locked);

    const auto ui = Backup([&](ScriptedRunUi& script) {
        script.PressPrompt(PromptKind::DiskFull, ModalResult::Ok, [&] { Rig().Insert(locked); });
        script.PressPrompt(PromptKind::DirectoryError, ModalResult::Ok, InsertNewDisk());
    });

    EXPECT_EQ(ui->Events(), (std::vector<std::string>{"progress shown", "prompt: disk full", "prompt: directory error",
                                                      "progress closed", "completion: 0", "focus main window"}));
    EXPECT_FALSE(Rig().DiskHas(locked, MarkerName()));
    // Rig disk 3 carries set number 2, because the refused disk was given no number and no marker.
    EXPECT_EQ(Rig().ReadDiskFile(3, MarkerName()), MarkerFor(2));
    EXPECT_EQ(FilesPerDisk(6, 3), (std::vector<int>{5, 0, 1}));
}

// Eleven files are used, and the first disk is put back after the second one fills. The
// disk-options dialog then opens on a disk of the current set with UseNew preselected and a
// notice. Pressing UseNew without changing the disk gives a warning and the dialog again, and only
// a fresh disk lets the run go on as set disk 3.
TEST_F(DiskSetRun, ADiskOfThisSetOfferedAgainMayOnlyBeReplaced) {
    VW_WITH_MOUNTS();
    MakeFiles(11);
    const int first = Rig().InsertNew(kDiskKb);

    const auto ui = Backup([&](ScriptedRunUi& script) {
        script.PressPrompt(PromptKind::DiskFull, ModalResult::Ok, InsertNewDisk());
        script.PressPrompt(PromptKind::DiskFull, ModalResult::Ok, [&] { Rig().Insert(first); });
        script.PressDiskOption(DiskOption::UseNew);                  // but the same disk stays in
        script.PressDiskOption(DiskOption::UseNew, InsertNewDisk()); // now a new one
    });

    EXPECT_EQ(ui->Events(), (std::vector<std::string>{"progress shown", "prompt: disk full", "prompt: disk full",
                                                      "disk options", "warning: Disk error", "disk options",
                                                      "progress closed", "completion: 0", "focus main window"}));
    EXPECT_EQ(ui->WarningTexts(),
              std::vector<std::string>{"The disk was not changed! Please make your selection again."});
    ASSERT_EQ(ui->DiskOptionsShown().size(), 2u);
    const DiskOptionsSetUp& notice = ui->DiskOptionsShown().front();
    EXPECT_TRUE(notice.currentSet);
    EXPECT_EQ(notice.selected, DiskOption::UseNew);
    EXPECT_EQ(notice.notice, "NOTICE: This disk is already disk #1 in your current backup set! You may only use a "
                             "disk once in each set! You must insert a new disk now to continue!");
    EXPECT_EQ(FilesPerDisk(11, 3), (std::vector<int>{5, 5, 1}));
    EXPECT_EQ(Rig().ReadDiskFile(3, MarkerName()), MarkerFor(3));
}

// Each dialog that can stop the run asks first; No shows the same dialog again, Yes stops without a summary.
TEST_F(DiskSetRun, StopQuestionsInTheDiskFullAndDirectoryErrorDialogs) {
    VW_WITH_MOUNTS();
    MakeFiles(6);
    Rig().InsertNew(kDiskKb);
    const int locked = Rig().MakeDisk(kDiskKb);
    Rig().WriteProtect(locked);

    const auto ui = Backup([&](ScriptedRunUi& script) {
        // Answers are used in order. The first No answers the disk-full Abort, the second answers
        // the first directory-error Abort, and the final Yes answers the second one.
        script.AnswerQuestions({false, false, true});
        script.PressPrompt(PromptKind::DiskFull, ModalResult::Abort);
        script.PressPrompt(PromptKind::DiskFull, ModalResult::Ok, [&] { Rig().Insert(locked); });
        script.PressPrompt(PromptKind::DirectoryError, ModalResult::Abort);
        script.PressPrompt(PromptKind::DirectoryError, ModalResult::Abort);
    });

    EXPECT_EQ(ui->Events(),
              (std::vector<std::string>{"progress shown", "prompt: disk full", "question: Stop backup? -> no",
                                        "prompt: disk full", "prompt: directory error", "question: Stop backup? -> no",
                                        "prompt: directory error", "question: Stop backup? -> yes",
                                        "warning: Backup stopped!", "progress closed"}));
    EXPECT_EQ(ui->WarningTexts().back(), kStoppedText);
    EXPECT_TRUE(vw::Run().AbortRequested);
    // The run stopped with f6 on no disk, and the locked disk, rig disk 2, holds none of the
    // files.
    EXPECT_EQ(FilesPerDisk(6, 2, true), (std::vector<int>{5, 0}));
}

// Yes on the first disk-full dialog stops the run with the disk-full variant of the stopped text,
// and the sixth file is still listed in FilesToCopy.
TEST_F(DiskSetRun, StopConfirmedInTheDiskFullDialogUsesItsOwnText) {
    VW_WITH_MOUNTS();
    MakeFiles(6);
    Rig().InsertNew(kDiskKb);
    const auto ui = Backup([&](ScriptedRunUi& script) {
        script.AnswerQuestions({true});
        script.PressPrompt(PromptKind::DiskFull, ModalResult::Abort);
    });
    EXPECT_EQ(ui->Events(),
              (std::vector<std::string>{"progress shown", "prompt: disk full", "question: Stop backup? -> yes",
                                        "warning: Backup stopped!", "progress closed"}));
    EXPECT_EQ(ui->WarningTexts().back(), kStoppedTextDiskFull);
    EXPECT_EQ(vw::Run().FilesToCopy.size(), 1u);
}

TEST_F(DiskSetRun, ADiskPulledMidRunIsAskedForAgainAndNothingIsLost) {
    VW_WITH_MOUNTS();
    MakeFiles(4);
    const int first = Rig().InsertNew(kDiskKb);
    const auto ui = Backup([&](ScriptedRunUi& script) {
        // Called at each pump of the scripted UI. The condition holds only while disk 1 is in the
        // drive, so disk 1 is ejected once, as soon as its docs folder has two entries.
        script.OnPump([&](int) {
            // Pulled as soon as two files are on it.
            const std::string copies = Rig().DiskPath(first, Backed("docs"));
            if (Rig().InsertedDisk() == first && fs::exists(copies) &&
                std::distance(fs::directory_iterator(copies), fs::directory_iterator()) >= 2)
                Rig().Eject();
        });
        // The first press comes with the drive empty and brings the disk-error warning. The second
        // inserts a fresh disk, which receives the remaining two files as set disk 2.
        script.PressPrompt(PromptKind::FileSize, ModalResult::Ok); // an empty drive is refused
        script.PressPrompt(PromptKind::FileSize, ModalResult::Ok, InsertNewDisk());
    });
    EXPECT_EQ(ui->Events(), (std::vector<std::string>{"progress shown", "prompt: file size", "warning: Disk error",
                                                      "progress closed", "completion: 0", "focus main window"}));
    EXPECT_EQ(FilesPerDisk(4, 2), (std::vector<int>{2, 2}));
    EXPECT_EQ(Rig().ReadDiskFile(2, MarkerName()), MarkerFor(2));
}

} // namespace
} // namespace vw::test
