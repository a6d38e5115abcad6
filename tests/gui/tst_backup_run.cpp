// Backups through the program's own windows: the Backup button, the progress window, the disk prompts, the
// completion dialog and its Details, with the real engine copying a temporary tree to a fixed drive or onto
// removable disks that the rig inserts.

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/AppWindows.h"
#include "app/Backup.h"
#include "app/QtPromptUi.h"
#include "app/QtRunUi.h"
#include "dialogs/complete.h"
#include "dialogs/diskfull.h"
#include "dialogs/error.h"
#include "dialogs/progress.h"
#include "platform/Registry.h"
#include "support/ACL.h"
#include "support/DiskSpaceKludge.h"
#include "support/RemovableRig.h"
#include "support/ScriptedRunUi.h"
#include "support/TempTree.h"
#include "support/funlib.h"

using namespace vw;
namespace fs = std::filesystem;

namespace {

// What the user saw at the end of a run: the count, and the details text after pressing Details.
struct Summary {
    QString count;
    QString details;
    bool progressWasClosed = false;
    bool mainWindowEnabled = false;
};

// Presses Details in the completion dialog as soon as it is up, then Close in the details window.
void ReadSummaryWhenShown(Summary& summary)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, &summary] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == fmcomplete && fmcomplete->isVisible() && summary.count.isEmpty()) {
            summary.count = fmcomplete->lblnumber->text();
            summary.progressWasClosed = !fmprogress->isVisible();
            summary.mainWindowEnabled = FmBackup->isEnabled();
            // Pressed after this slot returns: a timer is not run again while its own slot runs a modal loop.
            QTimer::singleShot(0, fmcomplete->BitBtn1, &QPushButton::click);
        } else if (modal == FmDetails && FmDetails->isVisible()) {
            summary.details = FmDetails->memerror2->toPlainText();
            poll->stop();
            poll->deleteLater();
            FmDetails->BitBtn1->click();
        }
    });
    poll->start(10);
}

// Answers the disk full dialog as a user does: takes the full disk out, puts a new one in, presses Continue.
void ChangeDiskWhenFull(test::RemovableRig& rig, int kilobytes, int& prompts)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, &rig, kilobytes, &prompts] {
        if (QApplication::activeModalWidget() != fmdiskfull || !fmdiskfull->isVisible())
            return;
        ++prompts;
        poll->stop();
        poll->deleteLater();
        rig.InsertNew(kilobytes);
        QTimer::singleShot(0, fmdiskfull->BitBtn2, &QPushButton::click);
    });
    poll->start(10);
}

} // namespace

class TestBackupRun : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void aMainBackupCopiesTheListAndReportsNoErrors();
    void aFileThatCannotBeReadIsListedInTheDetails();
    void aSecondBackupGoesOnToANewDiskWhenTheFirstIsFull();

private:
    void UseDriveE(platform::DriveType type);
    void StoreList(int listMode, const std::string& folder);
    void StartProgram();

    std::unique_ptr<test::TempTree> m_tree;
    std::unique_ptr<platform::Platform> m_platform;
    std::unique_ptr<test::ScriptedRunUi> m_boxes;
    std::unique_ptr<QtRunUi> m_runUi;
    std::unique_ptr<QtPromptUi> m_promptUi;
    std::unique_ptr<test::RemovableRig> m_rig;
    std::string m_destination;
};

void TestBackupRun::init()
{
    m_tree = std::make_unique<test::TempTree>();
}

void TestBackupRun::UseDriveE(platform::DriveType type)
{
    platform::PosixConfig config = test::MakeTestConfig(*m_tree);
    m_destination = fs::canonical(m_tree->MakeOutsideFolder("e")).string();
    test::MapDrive(config, 'e', type, m_destination);
    config.programPath = m_tree->MakeFile("Program/vaultwick");
    m_platform = platform::MakePosixPlatform(config);
    platform::Install(m_platform.get());
    InitAcl();
    InitDiskSpaceKludge();
    InitFunlib();
    UserName = "john";
    m_boxes = std::make_unique<test::ScriptedRunUi>();
}

void TestBackupRun::cleanup()
{
    m_promptUi.reset();
    m_runUi.reset();
    DestroyAppWindows();
    m_boxes.reset();
    ClearFunlib();
    ClearAcl();
    platform::Install(nullptr);
    m_platform.reset();
    m_rig.reset(); // every disk unmounted before the tree goes
    m_tree.reset();
}

void TestBackupRun::StoreList(int listMode, const std::string& folder)
{
    platform::Current().UserRegistry().Transact([&](platform::RegistryEdit& edit) {
        const std::string key = ListKeyOf(listMode) + "\\list";
        edit.CreateKey(key);
        edit.WriteString(key, "drive", "e");
        edit.WriteString(key, "count", "1");
        edit.WriteString(key, "0", folder);
    });
}

void TestBackupRun::StartProgram()
{
    CreateAppWindows();
    m_runUi = std::make_unique<QtRunUi>(*FmBackup, *fmprogress, *fmcomplete);
    FmBackup->SetRunUi(m_runUi.get());
    m_promptUi = std::make_unique<QtPromptUi>(*fmwriteerror, *fmdiskfull, *fmdirerror, *fmsize, *fmdiskused);
    FmBackup->SetPromptUi(m_promptUi.get());
    FmBackup->show();
}

void TestBackupRun::aMainBackupCopiesTheListAndReportsNoErrors()
{
    UseDriveE(platform::DriveType::Fixed);
    m_tree->MakeFile("docs/letter.txt", "dear john");
    m_tree->MakeFile("docs/old/note.txt", "remember");
    StoreList(kMainList, m_tree->WindowsPath("docs"));
    StartProgram();

    Summary summary;
    ReadSummaryWhenShown(summary);
    FmBackup->btnBegin->click();

    QCOMPARE(summary.count, QString("0"));
    QVERIFY(summary.progressWasClosed);
    QVERIFY(summary.mainWindowEnabled);
    QCOMPARE(summary.details, QString("\nVAULTWICK DID NOT ENCOUNTER ANY ERRORS."));
    QVERIFY(!fmcomplete->isVisible() && !FmDetails->isVisible());
    std::ifstream copy(m_destination + "/john Main backup/docs/old/note.txt");
    QCOMPARE(std::string(std::istreambuf_iterator<char>(copy), {}), std::string("remember"));
}

void TestBackupRun::aFileThatCannotBeReadIsListedInTheDetails()
{
    UseDriveE(platform::DriveType::Fixed);
    m_tree->MakeFolder("docs");
    fs::create_symlink(m_tree->Path("docs/nowhere"), m_tree->Path("docs/broken"));
    StoreList(kMainList, m_tree->WindowsPath("docs"));
    StartProgram();

    Summary summary;
    ReadSummaryWhenShown(summary);
    FmBackup->btnBegin->click();

    QCOMPARE(summary.count, QString("1"));
    const QString expected = "\nVAULTWICK COULD NOT BACKUP THE FOLLOWING FILES:\n\n<<COULD NOT OPEN FILE...>> " +
                             QString::fromStdString(m_tree->WindowsPath("docs\\broken"));
    QCOMPARE(summary.details, expected);
}

// Four files of which a disk takes two: the first disk fills, the disk full dialog asks for the next one,
// and the run ends with both disks numbered and every file on one of them.
void TestBackupRun::aSecondBackupGoesOnToANewDiskWhenTheFirstIsFull()
{
    const test::MountAccess access = test::PrepareMountAccessFor(QTest::currentTestFunction());
    if (access.skipReason)
        QSKIP(access.skipReason->c_str());
    if (access.ranInNamespace) {
        QVERIFY2(access.childPassed, "the test failed inside its user and mount namespace");
        return;
    }
    UseDriveE(platform::DriveType::Removable);
    m_rig = std::make_unique<test::RemovableRig>(m_destination, m_tree->MakeOutsideFolder("disks"));
    constexpr int kDiskKb = 512;
    const std::vector<std::string> names = {"a.bin", "b.bin", "c.bin", "d.bin"};
    for (const std::string& name : names)
        m_tree->MakeFile("docs/" + name, std::string(200 * 1024, name[0]));
    StoreList(kSecondList, m_tree->WindowsPath("docs"));
    m_rig->InsertNew(kDiskKb);
    StartProgram();
    FmBackup->btnsecond->click();

    int diskFullPrompts = 0;
    ChangeDiskWhenFull(*m_rig, kDiskKb, diskFullPrompts);
    Summary summary;
    ReadSummaryWhenShown(summary);
    FmBackup->btnBegin->click();

    QCOMPARE(diskFullPrompts, 1);
    QCOMPARE(summary.count, QString("0"));
    QCOMPARE(summary.details, QString("\nVAULTWICK DID NOT ENCOUNTER ANY ERRORS."));
    const std::string stamp = Run().RunStamp;
    QCOMPARE(m_rig->ReadDiskFile(1, "john SecondQX.qxb"), stamp + "\r\n1\r\n");
    QCOMPARE(m_rig->ReadDiskFile(2, "john SecondQX.qxb"), stamp + "\r\n2\r\n");
    const std::string folder = "john Second backup/docs";
    int onFirst = 0;
    for (const std::string& name : names) {
        const int disk = m_rig->DiskHas(1, folder + "/" + name) ? 1 : 2;
        onFirst += disk == 1;
        QCOMPARE(m_rig->ReadDiskFile(disk, folder + "/" + name), std::string(200 * 1024, name[0]));
    }
    QCOMPARE(onFirst, 2);
}

QTEST_MAIN(TestBackupRun)
#include "tst_backup_run.moc"
