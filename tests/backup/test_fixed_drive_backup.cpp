// The Backup button's run to a fixed drive, driven through the scripted run UI over real temporary trees.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/lists/BackupLists.h"
#include "backup/BeginBackup.h"
#include "backup/FixedDriveBackup.h"
#include "backup/RunState.h"
#include "platform/Registry.h"
#include "support/ACL.h"
#include "support/ScriptedRunUi.h"
#include "support/TempTree.h"

namespace fs = std::filesystem;

namespace vw {
namespace {

using test::ScriptedRunUi;

// Each test maps d: as a fixed drive onto a new folder outside the tree and installs the POSIX
// platform through ScopedPlatform. It starts from a default RunState for user john with the list
// mode left at its default, whose copies go under "john Main backup".
class FixedDriveBackupTest : public ::testing::Test {
protected:
    FixedDriveBackupTest()
    {
        auto config = test::MakeTestConfig(m_tree);
        m_destination = m_tree.MakeOutsideFolder("dest");
        test::MapDrive(config, 'd', platform::DriveType::Fixed, m_destination);
        m_platform = platform::MakePosixPlatform(config);
        // Tests that swap the platform reset m_scoped before replacing m_platform and then make a
        // new one from the new platform.
        m_scoped = std::make_unique<test::ScopedPlatform>(*m_platform);
        UserName = "john";
        vw::Run() = RunState{};
        m_lists = std::make_unique<BackupLists>(m_platform->UserRegistry());
        m_lists->SetDrive('d');
    }

    // Runs the Backup button with a fresh scripted UI and returns it for inspection.
    std::unique_ptr<ScriptedRunUi> Backup(const std::function<void(ScriptedRunUi&)>& script = {})
    {
        auto ui = std::make_unique<ScriptedRunUi>();
        if (script)
            script(*ui);
        // Unlike the disk-set fixture, this calls BeginBackup with a single UI argument and does
        // not check that the script was used up.
        BeginBackup(*m_lists, *ui);
        return ui;
    }

    std::string Copy(const std::string& relative) const { return test::ReadFileBytes(CopyPath(relative)); }
    // A copy's path is the destination, then the list's backup folder, then the source's path
    // under c:.
    std::string CopyPath(const std::string& relative) const { return m_destination + "/john Main backup/" + relative; }
    // Scans the whole destination tree, and any entry whose file name starts with
    // ".vaultwick-partial-" counts.
    bool HasPartialCopies() const
    {
        for (const auto& entry : fs::recursive_directory_iterator(m_destination))
            if (entry.path().filename().string().starts_with(".vaultwick-partial-"))
                return true;
        return false;
    }

    test::TempTree m_tree;
    std::string m_destination;
    std::unique_ptr<platform::Platform> m_platform;
    std::unique_ptr<test::ScopedPlatform> m_scoped;
    std::unique_ptr<BackupLists> m_lists;
};

// A Main run copies only files it sees as changed, so a second run over an unchanged tree copies
// nothing.
TEST_F(FixedDriveBackupTest, MainRunsCopyOnlyWhatChanged)
{
    m_tree.MakeFile("docs/a.txt", "alpha");
    m_tree.MakeFile("docs/sub/b.txt", "beta");
    m_tree.MakeFile("docs/.hidden", "h");
    m_lists->AddFolder(m_tree.WindowsPath("docs"));

    auto first = Backup();
    EXPECT_EQ(first->Events(), (std::vector<std::string>{"progress shown", "progress closed", "completion: 0",
                                                         "focus main window"}));
    EXPECT_EQ(Copy("docs/a.txt"), "alpha");
    EXPECT_EQ(Copy("docs/sub/b.txt"), "beta");
    EXPECT_EQ(Copy("docs/.hidden"), "h");

    // Nothing changed: nothing is copied, so a copy altered in the backup stays as it is.
    std::ofstream(CopyPath("docs/a.txt")) << "tampered";
    Backup();
    EXPECT_EQ(Copy("docs/a.txt"), "tampered");
    EXPECT_EQ(vw::Run().ErrorCount, 0);

    // A modified file and a file whose copy was deleted are copied again.
    m_tree.MakeFile("docs/a.txt", "alpha 2");
    fs::remove(CopyPath("docs/sub/b.txt"));
    Backup();
    EXPECT_EQ(Copy("docs/a.txt"), "alpha 2");
    EXPECT_EQ(Copy("docs/sub/b.txt"), "beta");
}

TEST_F(FixedDriveBackupTest, ADamagedArchiveStoreIsStartedAfresh)
{
    m_tree.MakeFile("docs/a.txt", "alpha");
    m_lists->AddFolder(m_tree.WindowsPath("docs"));
    // A config made again from the same tree names the same archive store file the platform uses.
    // Here that file is overwritten with 8192 bytes of a single filler byte before the first run.
    std::ofstream(test::MakeTestConfig(m_tree).archiveStoreFile) << std::string(8192, '\x5a');
    Backup();
    EXPECT_EQ(Copy("docs/a.txt"), "alpha");
    // The marks of the first run were kept in the new store: nothing is copied again.
    std::ofstream(CopyPath("docs/a.txt")) << "tampered";
    Backup();
    EXPECT_EQ(Copy("docs/a.txt"), "tampered");
}

// With the Second list, copies go under "john Second backup" and are written again on every run,
// so the tampered copy returns to "alpha".
TEST_F(FixedDriveBackupTest, SecondRunsCopyEverythingEveryTime)
{
    m_tree.MakeFile("docs/a.txt", "alpha");
    m_lists->SetListMode(kSecondList);
    m_lists->AddFolder(m_tree.WindowsPath("docs"));
    Backup();
    const std::string copy = m_destination + "/john Second backup/docs/a.txt";
    std::ofstream(copy) << "tampered";
    Backup();
    std::ifstream in(copy);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "alpha");
    // The Second list leaves the archive attribute alone: a later Main run still sees the file as changed.
    EXPECT_TRUE(m_platform->EntryOf(m_tree.WindowsPath("docs\\a.txt"))->isArchive);
}

TEST_F(FixedDriveBackupTest, RefusalsShowOneWarningAndStoreNothing)
{
    struct Case {
        char drive;
        int listMode;
        bool emptyList;
        std::vector<std::string> events;
    };
    // The platform is rebuilt with an extra removable drive r: beside d:, and the old
    // ScopedPlatform is dropped before the platform it was made from is replaced.
    auto config = test::MakeTestConfig(m_tree);
    const auto removable = m_tree.MakeOutsideFolder("stick");
    test::MapDrive(config, 'd', platform::DriveType::Fixed, m_destination);
    test::MapDrive(config, 'r', platform::DriveType::Removable, removable);
    m_scoped.reset();
    m_platform = platform::MakePosixPlatform(config);
    m_scoped = std::make_unique<test::ScopedPlatform>(*m_platform);
    const std::vector<Case> cases = {
        {'q', kMainList, false, {"warning: Drive error"}},              // no drive behind the letter
        {'r', kMainList, false, {"warning: Invlid drive selection."}}, // removable drive with the Main list
        {'d', kMainList, true, {}},                                    // empty list: nothing at all
    };
    // Each case gets its own BackupLists and UI, so no case sees state left by another.
    for (const auto& c : cases) {
        BackupLists lists(m_platform->UserRegistry());
        lists.SetListMode(c.listMode);
        lists.SetDrive(c.drive);
        if (!c.emptyList)
            lists.AddFolder(m_tree.WindowsPath("docs"));
        ScriptedRunUi ui;
        BeginBackup(lists, ui);
        EXPECT_EQ(ui.Events(), c.events) << c.drive;
        // ListKeyOf(mode) + "\\list" is where a list is stored in the registry, and its absence
        // shows each refusal came before the list was stored.
        EXPECT_FALSE(m_platform->UserRegistry().KeyExists(ListKeyOf(c.listMode) + "\\list")) << c.drive;
    }
}

TEST_F(FixedDriveBackupTest, AbortEndsTheRunWithoutSummaryAndLeavesTheRestMarkedChanged)
{
    for (int i = 0; i < 20; ++i)
        m_tree.MakeFile("docs/f" + std::to_string(i) + ".txt", "x");
    m_lists->AddFolder(m_tree.WindowsPath("docs"));
    int filesReached = 0;
    auto ui = Backup([&](ScriptedRunUi& script) {
        script.AnswerQuestions({true});
        // Counts pumps during which the action line shows copying and the file line starts with
        // "f". At the tenth such pump, Abort is scheduled for the next pump, and the single Yes
        // answers the stop question that follows.
        script.OnPump([&](int pump) {
            if (script.ActionLine() == "Files being copied:" && script.FileLine().starts_with("f") &&
                ++filesReached == 10)
                script.PressAbortAtPump(pump + 1);
        });
    });
    // A stopped run closes progress with no completion event, and some but not all of the twenty
    // files were copied.
    EXPECT_EQ(ui->Events(), (std::vector<std::string>{"progress shown", "question: Stop backup -> yes",
                                                      "progress closed", "focus main window"}));
    int copied = 0;
    for (int i = 0; i < 20; ++i)
        copied += fs::exists(CopyPath("docs/f" + std::to_string(i) + ".txt"));
    EXPECT_GT(copied, 0);
    EXPECT_LT(copied, 20);

    // The next run starts with the flag cleared and copies what the stopped run did not reach.
    auto next = Backup();
    EXPECT_EQ(next->Events().back(), "focus main window");
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(fs::exists(CopyPath("docs/f" + std::to_string(i) + ".txt"))) << i;
}

TEST_F(FixedDriveBackupTest, AbortInsideALargeFileKeepsTheEarlierCopyAndTheArchiveAttribute)
{
    // The file is first backed up as "old" and then grown to 12 MiB, so its copy spans several
    // pumps. Abort is pressed at the pump after the second one showing big.bin.
    const std::string big(12 * 1024 * 1024, 'n');
    m_tree.MakeFile("docs/big.bin", "old");
    m_lists->AddFolder(m_tree.WindowsPath("docs"));
    Backup();
    m_tree.MakeFile("docs/big.bin", big);
    int pumpsInBigFile = 0;
    Backup([&](ScriptedRunUi& script) {
        script.AnswerQuestions({true});
        script.OnPump([&](int pump) {
            if (script.FileLine() == "big.bin" && ++pumpsInBigFile == 2)
                script.PressAbortAtPump(pump + 1);
        });
    });
    EXPECT_EQ(Copy("docs/big.bin"), "old");
    EXPECT_FALSE(HasPartialCopies());
    // The source keeps its archive attribute after the abort, so the next run copies the large
    // file in full.
    EXPECT_TRUE(m_platform->EntryOf(m_tree.WindowsPath("docs\\big.bin"))->isArchive);
    Backup();
    EXPECT_EQ(Copy("docs/big.bin"), big);
}

TEST_F(FixedDriveBackupTest, EachFailedFileIsLoggedWithItsPrefixAndTheRunGoesOn)
{
    // Three failures are set up: a dangling link cannot be opened, vanishing.txt is removed after
    // its folder is listed, and blocked.txt collides with a folder in the destination.
    m_tree.MakeFile("docs/ok.txt", "fine");
    m_tree.MakeFile("docs/blocked.txt", "x");
    m_tree.MakeFile("docs/vanishing.txt", "gone soon");
    fs::create_symlink(m_tree.Path("docs/missing-target"), m_tree.Path("docs/dangling"));
    // A folder standing where the copy of a file must go makes that copy fail.
    fs::create_directories(CopyPath("docs/blocked.txt/inner"));
    m_lists->AddFolder(m_tree.WindowsPath("docs"));
    auto ui = Backup([&](ScriptedRunUi& script) {
        script.OnPump([&](int) {
            // The folder has been listed once its name shows; its files are not reached yet.
            if (script.ActionLine() == "Files being copied:" && script.FileLine() == "docs")
                fs::remove(m_tree.Path("docs/vanishing.txt"));
        });
    });
    const std::string docs = m_tree.WindowsPath("docs\\");
    std::vector<std::string> log = vw::Run().ErrorLog;
    // Sorted, so the check does not depend on the order in which failures are logged.
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (std::vector<std::string>{"<<COULD NOT OPEN FILE...>> " + docs + "dangling",
                                             "<<COULD NOT OPEN FILE...>> " + docs + "vanishing.txt",
                                             "<<COULD NOT WRITE TO DISK...>> " + docs + "blocked.txt"}));
    EXPECT_EQ(vw::Run().ErrorCount, 3);
    // Events are "progress shown", "progress closed", then the completion event carrying the error
    // count.
    EXPECT_EQ(ui->Events().at(2), "completion: 3");
    EXPECT_EQ(Copy("docs/ok.txt"), "fine");
}

TEST_F(FixedDriveBackupTest, LinksAndUnusualNames)
{
    // A link to a file is followed and its contents copied, while the directory links to outside
    // the tree and back into docs are not copied. The link loop logs no error.
    const auto outside = m_tree.MakeOutsideFolder("elsewhere");
    std::ofstream(outside + "/secret.txt") << "outside";
    m_tree.MakeFile("docs/target.txt", "linked contents");
    fs::create_symlink(m_tree.Path("docs/target.txt"), m_tree.Path("docs/link.txt"));
    fs::create_directory_symlink(outside, m_tree.Path("docs/outside-link"));
    fs::create_directory_symlink(m_tree.Path("docs"), m_tree.Path("docs/loop"));
    // The name holds a space, a non-ASCII letter and a literal backslash, and the copy keeps it
    // unchanged.
    m_tree.MakeFile("docs/with space é/back\\slash.txt", "odd");
    m_lists->AddFolder(m_tree.WindowsPath("docs"));
    Backup();
    EXPECT_EQ(vw::Run().ErrorLog, std::vector<std::string>{});
    EXPECT_EQ(Copy("docs/link.txt"), "linked contents");
    EXPECT_FALSE(fs::exists(CopyPath("docs/outside-link")));
    EXPECT_FALSE(fs::exists(CopyPath("docs/loop")));
    EXPECT_EQ(Copy("docs/with space é/back\\slash.txt"), "odd");
}

TEST_F(FixedDriveBackupTest, AFileChangedDuringItsCopyIsCopiedAgainNextTime)
{
    m_tree.MakeFile("docs/moving.txt", "before");
    m_lists->AddFolder(m_tree.WindowsPath("docs"));
    bool changed = false;
    Backup([&](ScriptedRunUi& script) {
        script.OnPump([&](int) {
            // The source is rewritten at the first pump that shows its name, so it changes while
            // it is being copied; the flag keeps this to one time.
            if (!changed && script.FileLine() == "moving.txt") {
                m_tree.MakeFile("docs/moving.txt", "after, longer");
                changed = true;
            }
        });
    });
    ASSERT_TRUE(changed);
    std::ofstream(CopyPath("docs/moving.txt")) << "stale";
    // The file counts as changed again, so this run replaces the stale copy with the new contents.
    Backup();
    EXPECT_EQ(Copy("docs/moving.txt"), "after, longer");
}

TEST_F(FixedDriveBackupTest, ABackupOfTheWholeDriveLeavesItsOwnBackupDirectoryOut)
{
    m_tree.MakeFile("docs/a.txt", "alpha");
    // Backing up all of C: onto c: itself puts the backup folder inside the source. Two runs show
    // it is left out rather than copied into itself.
    m_lists->SetDrive('c');
    m_lists->AddFolder("C:\\");
    Backup();
    Backup();
    const std::string own = m_tree.Path("john Main backup");
    EXPECT_TRUE(fs::exists(own + "/docs/a.txt"));
    EXPECT_FALSE(fs::exists(own + "/john Main backup"));
}

// A destination that runs out of room: each file that does not fit is logged and the run goes on, with no
// partial file left and the earlier copies untouched.
TEST_F(FixedDriveBackupTest, AFullDestinationLogsWhatDoesNotFit)
{
    const std::string small = m_tree.MakeOutsideFolder("small-disk");
    // Mounts a 256 KiB tmpfs as the destination; without root the mount fails and the test is
    // skipped.
    if (std::system(("mount -t tmpfs -o size=256k vwtest '" + small + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    // The destructor lazily unmounts the small file system when the test's scope ends, even after
    // a failed expectation.
    struct Unmount {
        std::string folder;
        ~Unmount() { std::system(("umount -l '" + folder + "'").c_str()); }
    } unmount{small};
    auto config = test::MakeTestConfig(m_tree);
    test::MapDrive(config, 'd', platform::DriveType::Fixed, small);
    m_scoped.reset();
    m_platform = platform::MakePosixPlatform(config);
    m_scoped = std::make_unique<test::ScopedPlatform>(*m_platform);
    m_destination = small;
    BackupLists lists(m_platform->UserRegistry());
    lists.SetDrive('d');
    lists.AddFolder(m_tree.WindowsPath("docs"));

    // The first run copies the small version of grows.bin. In the second run, the 512 KiB and 400
    // KiB files each exceed the 256 KiB file system, while fits.txt is small enough to be copied.
    m_tree.MakeFile("docs/grows.bin", "first version");
    ScriptedRunUi first;
    BeginBackup(lists, first);
    m_tree.MakeFile("docs/grows.bin", std::string(512 * 1024, 'g'));
    m_tree.MakeFile("docs/also-too-big.bin", std::string(400 * 1024, 'a'));
    m_tree.MakeFile("docs/fits.txt", "small");
    ScriptedRunUi second;
    BeginBackup(lists, second);

    std::vector<std::string> log = vw::Run().ErrorLog;
    std::sort(log.begin(), log.end());
    const std::string docs = m_tree.WindowsPath("docs\\");
    EXPECT_EQ(log, (std::vector<std::string>{"<<COULD NOT WRITE TO DISK...>> " + docs + "also-too-big.bin",
                                             "<<COULD NOT WRITE TO DISK...>> " + docs + "grows.bin"}));
    EXPECT_EQ(Copy("docs/grows.bin"), "first version");
    EXPECT_EQ(Copy("docs/fits.txt"), "small");
    EXPECT_FALSE(fs::exists(CopyPath("docs/also-too-big.bin")));
    EXPECT_FALSE(HasPartialCopies());
}

// A run killed in the middle of replacing a copy: the earlier copy stays whole, and the next run copies the
// file and leaves no partial file behind.
TEST_F(FixedDriveBackupTest, KilledMidCopyLeavesTheEarlierCopyIntact)
{
    if (const char* mode = std::getenv("VW_KILLED_CHILD")) {
        (void)mode;
        return; // the child is run from the parent test below with its own tree
    }
    m_tree.MakeFile("docs/big.bin", "old");
    m_lists->AddFolder(m_tree.WindowsPath("docs"));
    Backup();
    m_tree.MakeFile("docs/big.bin", std::string(24 * 1024 * 1024, 'k'));

    // Runs this same test binary as a child through /proc/self/exe, with only KilledChild
    // selected. The tree root and destination are passed in environment variables and the child's
    // output is discarded.
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string command = "VW_KILL_TREE='" + m_tree.Path("") + "' VW_KILL_DEST='" + m_destination + "' '" +
                                self + "' --gtest_filter=KilledChild.CopiesUntilKilled >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_NE(status, 0); // killed, not a clean exit

    // After the kill, the earlier copy is still the old contents, and the next run writes all 24
    // MiB with no partial file left.
    EXPECT_EQ(Copy("docs/big.bin"), "old");
    Backup();
    EXPECT_EQ(Copy("docs/big.bin").size(), 24u * 1024 * 1024);
    EXPECT_FALSE(HasPartialCopies());
}

// Runs only as the child of the test above: backs up its tree and kills itself inside the large file.
TEST(KilledChild, CopiesUntilKilled)
{
    const char* treeRoot = std::getenv("VW_KILL_TREE");
    const char* destination = std::getenv("VW_KILL_DEST");
    // Without both variables, as in an ordinary test run, this test is skipped.
    if (!treeRoot || !destination)
        GTEST_SKIP() << "run by KilledMidCopyLeavesTheEarlierCopyIntact";
    test::TempTree scratch;
    auto config = test::MakeTestConfig(scratch);
    // The drive map is cleared so that c: is the parent's tree and d: the parent's destination,
    // while the scratch tree only supplies the rest of the config.
    config.drives.clear();
    test::MapDrive(config, 'c', platform::DriveType::Fixed, treeRoot);
    test::MapDrive(config, 'd', platform::DriveType::Fixed, destination);
    auto platform = platform::MakePosixPlatform(config);
    test::ScopedPlatform scoped(*platform);
    UserName = "john";
    BackupLists lists(platform->UserRegistry());
    lists.SetDrive('d');
    lists.AddFolder("C:\\docs");
    ScriptedRunUi ui;
    int pumpsInBigFile = 0;
    // SIGKILL is raised at the third pump that shows big.bin, so the process dies in the middle of
    // the copy with no cleanup.
    ui.OnPump([&](int) {
        if (ui.FileLine() == "big.bin" && ++pumpsInBigFile == 3)
            std::raise(SIGKILL);
    });
    BeginBackup(lists, ui);
    // Reached only if the run finished without the kill being raised.
    FAIL() << "the child was not killed";
}

} // namespace
} // namespace vw
