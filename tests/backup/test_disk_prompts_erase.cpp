// The disk options dialog offered at the start for a disk that is not blank: using it, erasing it wholly or
// only the user's old backup, and the limits of an erase.

#include "test_disk_set_fixture.h"

#include <fstream>

namespace vw::test {
namespace {

namespace fs = std::filesystem;

// Runs each backup against a disk that already holds files of its own, so every run here opens the
// disk options dialog first.
class DiskOptions : public DiskSetFixture {
protected:
    // A disk holding old things, and one file to back up.
    int UsedDisk() {
        m_tree.MakeFile("docs/a.txt", "alpha");
        ListFolder("docs");
        // Nothing on this disk belongs to this user's backup, so erasing only that backup is not
        // offered.
        const int disk = Rig().InsertNew(512);
        // The nested folder checks that an erase reaches below the top level.
        Put(disk, "old/x.txt", "x");
        Put(disk, "old/deep/y.txt", "y");
        Put(disk, ".hidden", "h");
        return disk;
    }
    void Put(int disk, const std::string& relative, const std::string& contents) {
        const fs::path path = Rig().DiskPath(disk, relative);
        fs::create_directories(path.parent_path());
        // Binary mode keeps "\r\n" in marker contents byte for byte.
        std::ofstream(path, std::ios::binary) << contents;
    }
    std::vector<std::string> Contents(int disk) {
        std::vector<std::string> names;
        // Every file and folder is listed relative to the disk root and sorted, so comparisons do
        // not depend on listing order.
        for (const auto& entry : fs::recursive_directory_iterator(Rig().DiskPath(disk)))
            names.push_back(fs::relative(entry.path(), Rig().DiskPath(disk)).string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // What a disk holds after a full erase and one run: the backup folder, its copied file and the
    // marker file, each folder listed as an entry of its own.
    const std::vector<std::string> kBackedUpOnly = {"john Second backup", "john Second backup/docs",
                                                    "john Second backup/docs/a.txt", "john SecondQX.qxb"};
};

TEST_F(DiskOptions, UseCurrentKeepsEverythingOnTheDisk) {
    VW_WITH_MOUNTS();
    const int disk = UsedDisk();
    const auto ui = Backup([](ScriptedRunUi& script) { script.PressDiskOption(DiskOption::UseCurrent); });
    EXPECT_EQ(ui->Events(), (std::vector<std::string>{"disk options", "progress shown", "progress closed",
                                                      "completion: 0", "focus main window"}));
    ASSERT_EQ(ui->DiskOptionsShown().size(), 1u);
    const DiskOptionsSetUp& shown = ui->DiskOptionsShown().front();
    EXPECT_FALSE(shown.currentSet);
    EXPECT_EQ(shown.selected, DiskOption::UseCurrent);
    EXPECT_FALSE(shown.blankBackupEnabled) << "no backup directory of john's to erase";
    // The old tree and the new copy sit side by side on the same disk.
    EXPECT_TRUE(Rig().DiskHas(disk, "old/deep/y.txt"));
    EXPECT_EQ(Rig().ReadDiskFile(disk, Backed("docs/a.txt")), "alpha");
}

TEST_F(DiskOptions, BlankAllErasesEverythingButNeverFollowsALink) {
    VW_WITH_MOUNTS();
    const int disk = UsedDisk();
    const std::string elsewhere = m_tree.MakeOutsideFolder("precious");
    std::ofstream(elsewhere + "/keep.txt") << "keep";
    // The link inside the disk points at a folder outside it; the erase must remove the link and
    // leave the file behind it.
    fs::create_directory_symlink(elsewhere, Rig().DiskPath(disk, "link"));
    const auto ui = Backup([](ScriptedRunUi& script) {
        // The one scripted answer, yes, confirms "Erase disk?".
        script.AnswerQuestions({true});
        script.PressDiskOption(DiskOption::BlankAll);
    });
    EXPECT_EQ(ui->Events(),
              (std::vector<std::string>{"disk options", "question: Erase disk? -> yes", "erasing", "erase done",
                                        "progress shown", "progress closed", "completion: 0", "focus main window"}));
    // The old tree, ".hidden" and the link are all gone; only what the run wrote remains.
    EXPECT_EQ(Contents(disk), kBackedUpOnly);
    EXPECT_TRUE(fs::exists(elsewhere + "/keep.txt"));
}

TEST_F(DiskOptions, AnEraseStopsAtAnotherMountedFileSystemAndTheDialogStays) {
    VW_WITH_MOUNTS();
    const int disk = UsedDisk();
    // The disk is taken out while a second file system is mounted at "mnt/inner", then inserted
    // again; inner.txt is written after the mount, so it lives on the inner file system.
    Rig().Eject();
    Rig().MountInside(disk, "mnt/inner");
    Put(disk, "mnt/inner/inner.txt", "inner");
    Rig().Insert(disk);
    const auto ui = Backup([](ScriptedRunUi& script) {
        script.AnswerQuestions({true});
        script.PressDiskOption(DiskOption::BlankAll);
        // The failed erase leaves the dialog open, so a second press is needed to go on with the
        // disk as it is.
        script.PressDiskOption(DiskOption::UseCurrent);
    });
    EXPECT_EQ(ui->Events(), (std::vector<std::string>{"disk options", "question: Erase disk? -> yes", "erasing",
                                                      "warning: Disk error", "erase done", "progress shown",
                                                      "progress closed", "completion: 0", "focus main window"}));
    EXPECT_EQ(ui->WarningTexts().front(), "This disk could not be fully erased! It is \nhighly recomended that you "
                                          "change this disk  \nbefore continuing and that you do not include\nthis "
                                          "disk in your backup set.");
    // The erase removed the outer tree but stopped at the mount, leaving the inner file.
    EXPECT_EQ(Rig().ReadDiskFile(disk, "mnt/inner/inner.txt"), "inner");
    EXPECT_FALSE(Rig().DiskHas(disk, "old"));
}

TEST_F(DiskOptions, BlankBackupErasesOnlyThisUsersBackupAndMarker) {
    VW_WITH_MOUNTS();
    const int disk = UsedDisk();
    // A file inside this user's backup folder and an old marker, both to be erased; another user's
    // folder and marker follow, which must stay.
    Put(disk, Backed("old/gone.txt"), "g");
    Put(disk, MarkerName(), "Monday, January 5, 2026 at 9:00:00 am\r\n3\r\n");
    Put(disk, "mary Second backup/m.txt", "m");
    Put(disk, "mary SecondQX.qxb", "marker");
    const auto ui = Backup([](ScriptedRunUi& script) {
        // Answers are used in order: No for the first "Erase backup?", yes for the second.
        script.AnswerQuestions({false, true});
        script.PressDiskOption(DiskOption::BlankBackup); // No: nothing erased, the dialog stays
        script.PressDiskOption(DiskOption::BlankBackup);
    });
    ASSERT_EQ(ui->DiskOptionsShown().size(), 1u);
    // Enabled because the disk now holds this user's backup folder.
    EXPECT_TRUE(ui->DiskOptionsShown().front().blankBackupEnabled);
    EXPECT_EQ(ui->Events(),
              (std::vector<std::string>{"disk options", "question: Erase backup? -> no",
                                        "question: Erase backup? -> yes", "erasing", "erase done", "progress shown",
                                        "progress closed", "completion: 0", "focus main window"}));
    EXPECT_FALSE(Rig().DiskHas(disk, Backed("old")));
    EXPECT_EQ(Rig().ReadDiskFile(disk, MarkerName()), MarkerFor(1)); // the old one went; the run wrote its own
    EXPECT_TRUE(Rig().DiskHas(disk, "mary Second backup/m.txt"));
    EXPECT_TRUE(Rig().DiskHas(disk, "mary SecondQX.qxb"));
    // The other user's files and the unrelated tree survive.
    EXPECT_TRUE(Rig().DiskHas(disk, "old/deep/y.txt"));
}

TEST_F(DiskOptions, AnEraseChosenAfterASwapErasesNothingAndExaminesTheNewDisk) {
    VW_WITH_MOUNTS();
    const int disk = UsedDisk();
    const auto ui = Backup(
        [&](ScriptedRunUi& script) { script.PressDiskOption(DiskOption::BlankAll, [&] { Rig().InsertNew(512); }); });
    EXPECT_EQ(ui->Events(), (std::vector<std::string>{"disk options", "warning: Disk changed", "progress shown",
                                                      "progress closed", "completion: 0", "focus main window"}));
    EXPECT_EQ(ui->WarningTexts().front(), "The disk was changed even though <New disk> was\nnot selected! If this "
                                          "disk is blank, 'Vaultwick' will\ncontinue your backup set on this disk. If "
                                          "it is not,\nyour options will be given.");
    // The first disk keeps its old tree, and the copy lands on disk 2, the one the callback
    // inserted.
    EXPECT_TRUE(Rig().DiskHas(disk, "old/deep/y.txt"));
    EXPECT_EQ(Rig().ReadDiskFile(2, Backed("docs/a.txt")), "alpha");
}

TEST_F(DiskOptions, AbortAtTheStartStopsBeforeAnythingIsShown) {
    VW_WITH_MOUNTS();
    const int disk = UsedDisk();
    const auto ui = Backup([](ScriptedRunUi& script) {
        // The first Abort gets No to "Stop backup?" and the dialog stays; the second gets yes.
        script.AnswerQuestions({false, true});
        script.PressDiskOptionsAbort();
        script.PressDiskOptionsAbort();
    });
    EXPECT_EQ(ui->Events(), (std::vector<std::string>{"disk options", "question: Stop backup? -> no",
                                                      "question: Stop backup? -> yes", "warning: Backup stopped!"}));
    EXPECT_EQ(ui->WarningTexts().front(), kStoppedText);
    // The stop sets the run's abort flag, and no marker was written to the disk.
    EXPECT_TRUE(vw::Run().AbortRequested);
    EXPECT_FALSE(Rig().DiskHas(disk, MarkerName()));
}

} // namespace
} // namespace vw::test
