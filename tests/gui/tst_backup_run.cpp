// A backup through the program's own windows: the Backup button, the progress window, the completion dialog
// and its Details, with the real engine copying a temporary tree to a fixed drive.

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/AppWindows.h"
#include "app/Backup.h"
#include "app/QtRunUi.h"
#include "dialogs/complete.h"
#include "dialogs/error.h"
#include "dialogs/progress.h"
#include "platform/Registry.h"
#include "support/ACL.h"
#include "support/DiskSpaceKludge.h"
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

} // namespace

class TestBackupRun : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void aMainBackupCopiesTheListAndReportsNoErrors();
    void aFileThatCannotBeReadIsListedInTheDetails();

private:
    void StoreMainList(const std::string& folder);
    void StartProgram();

    std::unique_ptr<test::TempTree> m_tree;
    std::unique_ptr<platform::Platform> m_platform;
    std::unique_ptr<test::ScriptedRunUi> m_boxes;
    std::unique_ptr<QtRunUi> m_runUi;
    std::string m_destination;
};

void TestBackupRun::init()
{
    m_tree = std::make_unique<test::TempTree>();
    platform::PosixConfig config = test::MakeTestConfig(*m_tree);
    m_destination = m_tree->MakeOutsideFolder("e");
    test::MapDrive(config, 'e', platform::DriveType::Fixed, m_destination);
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
    m_runUi.reset();
    DestroyAppWindows();
    m_boxes.reset();
    ClearFunlib();
    ClearAcl();
    platform::Install(nullptr);
    m_platform.reset();
    m_tree.reset();
}

void TestBackupRun::StoreMainList(const std::string& folder)
{
    platform::Current().UserRegistry().Transact([&](platform::RegistryEdit& edit) {
        const std::string key = ListKeyOf(kMainList) + "\\list";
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
    FmBackup->show();
}

void TestBackupRun::aMainBackupCopiesTheListAndReportsNoErrors()
{
    m_tree->MakeFile("docs/letter.txt", "dear john");
    m_tree->MakeFile("docs/old/note.txt", "remember");
    StoreMainList(m_tree->WindowsPath("docs"));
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
    m_tree->MakeFolder("docs");
    fs::create_symlink(m_tree->Path("docs/nowhere"), m_tree->Path("docs/broken"));
    StoreMainList(m_tree->WindowsPath("docs"));
    StartProgram();

    Summary summary;
    ReadSummaryWhenShown(summary);
    FmBackup->btnBegin->click();

    QCOMPARE(summary.count, QString("1"));
    const QString expected = "\nVAULTWICK COULD NOT BACKUP THE FOLLOWING FILES:\n\n<<COULD NOT OPEN FILE...>> " +
                             QString::fromStdString(m_tree->WindowsPath("docs\\broken"));
    QCOMPARE(summary.details, expected);
}

QTEST_MAIN(TestBackupRun)
#include "tst_backup_run.moc"
