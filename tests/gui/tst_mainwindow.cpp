// The main window: its caption, the list switch and what it stores, Add and Remove, the drive box, the hint
// switch, the layout and the Backup button.

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/Backup.h"
#include "app/DriveBox.h"
#include "components/FolderDialog.h"
#include "components/Frmszlmt.h"
#include "platform/Registry.h"
#include "support/ACL.h"
#include "support/Messages.h"
#include "support/ScriptedRunUi.h"
#include "support/TempTree.h"
#include "support/funlib.h"

using namespace vw;

namespace {

// The drive letter is the only part that varies; the user name set in init is part of the folder
// name.
QString MainCaption(char drive) {
    return QString("Vaultwick          Backup directory  '%1:\\john Main backup'").arg(drive);
}
QString SecondCaption(char drive) {
    return QString("Vaultwick          Backup directory  '%1:\\john Second backup'").arg(drive);
}

QStringList Items(const QListWidget& list) {
    QStringList items;
    for (int row = 0; row < list.count(); ++row)
        items << list.item(row)->text();
    return items;
}

// The hint a control shows when the mouse rests on it; empty when it shows none.
QString HintShownFor(QWidget* control) {
    // A hidden hint fades out; wait until it is gone, so that a hint still fading never reads as shown.
    QToolTip::hideText();
    // Waits at most 100 × 20 ms, two seconds, for the tooltip to go.
    for (int wait = 0; wait < 100 && QToolTip::isVisible(); ++wait)
        QTest::qWait(20);
    const QPoint centre = control->rect().center();
    // A ToolTip help event at the control's centre is what Qt sends when the mouse rests there, so
    // the control's own tooltip handling decides what is shown.
    QHelpEvent rest(QEvent::ToolTip, centre, control->mapToGlobal(centre));
    QApplication::sendEvent(control, &rest);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Closes the next message box as soon as it is up, keeping what it showed.
void DismissNextBox(SeenBox& seen) {
    // Polling is needed because the message box runs its own modal loop and blocks the caller
    // until it closes; the timer is created on the heap and deletes itself once it has closed a
    // box. seen is held by reference, so it must outlive the box.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, &seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        // The title, text and icon are copied before done() closes the box.
        seen = {box->windowTitle(), box->text(), box->icon()};
        poll->stop();
        poll->deleteLater();
        box->done(QMessageBox::Ok);
    });
    poll->start(10);
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void captionAfterStartNamesTheMainListAndItsDrive_data();
    void captionAfterStartNamesTheMainListAndItsDrive();
    void switchingListsStoresTheListSwitchedFrom();
    void pressingTheActiveListsButtonStoresNothing_data();
    void pressingTheActiveListsButtonStoresNothing();
    void closingStoresTheActiveList_data();
    void closingStoresTheActiveList();
    void hintsAreOffAtStartAndFollowTheHintButton();
    void addTakesTheChosenFolder_data();
    void addTakesTheChosenFolder();
    void removeTakesTheSelectedFolderOnly_data();
    void removeTakesTheSelectedFolderOnly();
    void pickingADriveChangesCaptionAndHintAtOnce();
    void switchingBetweenListsOnOneDriveKeepsTheDriveHint();
    void controlsSitWhereDesigned_data();
    void controlsSitWhereDesigned();
    void panelsAreDockedAroundTheList();
    void sizeLimitKeepsTheSmallestSizeAndAllowsTheScreen();
    void tabOrderStartsAtTheList();
    void backupButtonHandsTheListToTheEngines();
    void aStoreThatFailsEndsTheSwitchInTheErrorBox();
    void aStoreThatFailsAtCloseKeepsTheWindowOpen();
    void browseFlagsFollowTheOptions_data();
    void browseFlagsFollowTheOptions();
    void folderDialogHandsBackTheWindowsForm();

private:
    void StoreList(int listMode, const std::string& drive, const std::vector<std::string>& folders);
    std::vector<std::string> StoredList(int listMode);
    std::string RegistryFileContents() const;
    void DamageRegistryFile();
    void StartWindow();
    void AnswerChooser(const std::string& nativeFolder);

    std::unique_ptr<test::TempTree> m_tree;
    std::unique_ptr<platform::Platform> m_platform;
    std::unique_ptr<test::ScriptedRunUi> m_boxes;
    std::unique_ptr<TFmBackup> m_window;
};

void TestMainWindow::init() {
    m_tree = std::make_unique<test::TempTree>();
    platform::PosixConfig config = test::MakeTestConfig(*m_tree);
    // Drive e: is fixed and f: removable, each mapped to a folder outside the tree's C: folder.
    test::MapDrive(config, 'e', platform::DriveType::Fixed, m_tree->MakeOutsideFolder("e"));
    test::MapDrive(config, 'f', platform::DriveType::Removable, m_tree->MakeOutsideFolder("f"));
    config.programPath = m_tree->MakeFile("Program/vaultwick");
    m_platform = platform::MakePosixPlatform(config);
    platform::Install(m_platform.get());
    // The current directory decides the drive used on a first start, so with no stored list the
    // window picks c:.
    QVERIFY(platform::Current().SetCurrentDirectory("C:\\"));
    // The ACL and function-library state are set up after the platform is installed, and cleanup
    // takes them down before the platform goes.
    InitAcl();
    InitFunlib();
    UserName = "john";
    m_boxes = std::make_unique<test::ScriptedRunUi>();
    InstallMessageSink(m_boxes.get());
}

// Teardown runs in reverse order of init: the window goes first, then the message sink, the
// library state and finally the platform and its folders.
void TestMainWindow::cleanup() {
    m_window.reset();
    InstallMessageSink(nullptr);
    m_boxes.reset();
    ClearFunlib();
    ClearAcl();
    platform::Install(nullptr);
    m_platform.reset();
    m_tree.reset();
}

void TestMainWindow::StoreList(int listMode, const std::string& drive, const std::vector<std::string>& folders) {
    // All values go in one transaction: the drive, the folder count, then one value per folder
    // named by its index from 0.
    platform::Current().UserRegistry().Transact([&](platform::RegistryEdit& edit) {
        const std::string key = ListKeyOf(listMode) + "\\list";
        edit.CreateKey(key);
        edit.WriteString(key, "drive", drive);
        edit.WriteString(key, "count", std::to_string(folders.size()));
        for (std::size_t i = 0; i < folders.size(); ++i)
            edit.WriteString(key, std::to_string(i), folders[i]);
    });
}

// The stored drive, then the stored folders in order.
std::vector<std::string> TestMainWindow::StoredList(int listMode) {
    const auto values = platform::Current().UserRegistry().ReadKey(ListKeyOf(listMode) + "\\list");
    // An absent key yields an empty vector; a present key missing any value makes at() throw.
    if (!values)
        return {};
    std::vector<std::string> stored{values->at("drive")};
    const int count = std::stoi(values->at("count"));
    for (int i = 0; i < count; ++i)
        stored.push_back(values->at(std::to_string(i)));
    return stored;
}

std::string TestMainWindow::RegistryFileContents() const {
    // Reads the raw store file so that a test can check byte for byte that nothing was written.
    std::ifstream in(m_tree->StateFolder() + "/registry", std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

// A store that is not in this program's format: every later read or write of it fails.
void TestMainWindow::DamageRegistryFile() {
    std::ofstream(m_tree->StateFolder() + "/registry", std::ios::binary | std::ios::trunc) << "not a list store\n";
}

void TestMainWindow::StartWindow() {
    m_window = std::make_unique<TFmBackup>();
}

void TestMainWindow::AnswerChooser(const std::string& nativeFolder) {
    // An empty nativeFolder makes the chooser cancel.
    m_window->fdSource->SetFolderChooser([this, nativeFolder](QWidget* owner, const QString& title) {
        // The chooser is modal to the main window and has no title.
        if (owner != m_window.get() || !title.isEmpty())
            return QString("wrong owner or title");
        return QString::fromStdString(nativeFolder);
    });
}

void TestMainWindow::captionAfterStartNamesTheMainListAndItsDrive_data() {
    QTest::addColumn<QString>("storedDrive"); // empty: nothing stored yet
    QTest::addColumn<QChar>("drive");
    QTest::addColumn<bool>("driveListed");
    QTest::newRow("stored drive") << "e" << QChar('e') << true;
    // A drive stored as "E" is shown and selected as 'e'.
    QTest::newRow("stored in upper case") << "E" << QChar('e') << true;
    QTest::newRow("first start: drive of the current directory") << "" << QChar('c') << true;
    // A stored drive that is not present still names the caption, but the drive box selects no
    // entry, so its index is -1.
    QTest::newRow("stored drive not present") << "q" << QChar('q') << false;
}

void TestMainWindow::captionAfterStartNamesTheMainListAndItsDrive() {
    QFETCH(QString, storedDrive);
    QFETCH(QChar, drive);
    QFETCH(bool, driveListed);
    if (!storedDrive.isEmpty())
        StoreList(kMainList, storedDrive.toStdString(), {"C:\\b", "C:\\A", "C:\\c"});
    StartWindow();
    QCOMPARE(m_window->windowTitle(), MainCaption(drive.toLatin1()));
    QCOMPARE(m_window->cbdrive->Drive(), drive.toLatin1());
    QCOMPARE(m_window->cbdrive->currentIndex() >= 0, driveListed);
    QCOMPARE(m_window->cbdrive->toolTip(), QString("Drive selected for <Main> backup set."));
    QVERIFY(m_window->btnmain->isChecked());
    QVERIFY(!m_window->btnsecond->isChecked());
    // The stored order b, A, c comes back sorted without regard to case as A, b, c.
    const QStringList expected = storedDrive.isEmpty() ? QStringList{} : QStringList{"C:\\A", "C:\\b", "C:\\c"};
    QCOMPARE(Items(*m_window->lbchoices), expected);
}

void TestMainWindow::switchingListsStoresTheListSwitchedFrom() {
    StoreList(kMainList, "e", {"C:\\A"});
    StoreList(kSecondList, "q", {"C:\\S"});
    StartWindow();
    AnswerChooser(m_tree->MakeFolder("B"));
    m_window->btnSource->click();

    m_window->btnsecond->click();
    // The folder added before the switch, never saved, is stored with the Main list at the moment
    // of switching.
    QCOMPARE(StoredList(kMainList), (std::vector<std::string>{"e", "C:\\A", "C:\\B"}));
    QCOMPARE(Items(*m_window->lbchoices), QStringList{"C:\\S"});
    QCOMPARE(m_window->windowTitle(), SecondCaption('q'));
    QCOMPARE(m_window->cbdrive->toolTip(), QString("Drive selected for <Second> backup set."));
    QVERIFY(m_window->btnsecond->isChecked() && !m_window->btnmain->isChecked());

    m_window->btnRemove->click(); // nothing selected: the Second list stays whole
    m_window->btnmain->click();
    QCOMPARE(StoredList(kSecondList), (std::vector<std::string>{"q", "C:\\S"}));
    QCOMPARE(Items(*m_window->lbchoices), (QStringList{"C:\\A", "C:\\B"}));
    QCOMPARE(m_window->windowTitle(), MainCaption('e'));
    QCOMPARE(m_window->cbdrive->toolTip(), QString("Drive selected for <Main> backup set."));
}

void TestMainWindow::pressingTheActiveListsButtonStoresNothing_data() {
    QTest::addColumn<bool>("secondActive");
    QTest::newRow("Main pressed while Main is active") << false;
    QTest::newRow("Second pressed while Second is active") << true;
}

void TestMainWindow::pressingTheActiveListsButtonStoresNothing() {
    QFETCH(bool, secondActive);
    StoreList(kMainList, "e", {"C:\\A"});
    StartWindow();
    if (secondActive)
        m_window->btnsecond->click();
    QToolButton* active = secondActive ? m_window->btnsecond : m_window->btnmain;
    AnswerChooser(m_tree->MakeFolder("Unsaved"));
    m_window->btnSource->click();
    const std::string before = RegistryFileContents();
    const QString caption = m_window->windowTitle();

    active->click();
    // Clicking the already active list's button writes nothing, and the unsaved folder stays in
    // the list.
    QCOMPARE(RegistryFileContents(), before);
    QVERIFY(Items(*m_window->lbchoices).contains("C:\\Unsaved"));
    QVERIFY(active->isChecked());
    QCOMPARE(m_window->windowTitle(), caption);
}

void TestMainWindow::closingStoresTheActiveList_data() {
    QTest::addColumn<bool>("closeButton");
    QTest::newRow("close box") << false;
    QTest::newRow("Close button") << true;
}

void TestMainWindow::closingStoresTheActiveList() {
    QFETCH(bool, closeButton);
    StartWindow();
    m_window->btnsecond->click();
    AnswerChooser(m_tree->MakeFolder("Docs"));
    m_window->btnSource->click();
    m_window->show();
    QSignalSpy closed(m_window.get(), &TFmBackup::Closed);
    if (closeButton)
        m_window->btnclose->click();
    else
        QVERIFY(m_window->close());
    // The Second list is stored with drive "c", taken from the current directory since nothing was
    // stored before.
    QCOMPARE(StoredList(kSecondList), (std::vector<std::string>{"c", "C:\\Docs"}));
    QCOMPARE(closed.count(), 1);
    QVERIFY(!m_window->isVisible());
}

void TestMainWindow::hintsAreOffAtStartAndFollowTheHintButton() {
    StartWindow();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY(!m_window->HintsShown());
    QCOMPARE(HintShownFor(m_window->btnSource), QString());
    QCOMPARE(HintShownFor(m_window->cbdrive), QString());
    QCOMPARE(HintShownFor(m_window->btnhint), QString("Click to turn hints on."));

    m_window->btnhint->click();
    QVERIFY(m_window->btnhint->isChecked());
    QCOMPARE(HintShownFor(m_window->btnSource), QString("Add new folder to list."));
    QCOMPARE(HintShownFor(m_window->cbdrive), QString("Drive selected for <Main> backup set."));
    QCOMPARE(HintShownFor(m_window->btnhint), QString("Click to turn hints off."));
    // imon and imoff are 32 by 16 strips; the button's glyph must equal their leftmost 16 by 16
    // square.
    const QImage onGlyph = m_window->imon.copy(0, 0, 16, 16).toImage();
    QCOMPARE(m_window->btnhint->icon().pixmap(16, 16).toImage().convertToFormat(onGlyph.format()), onGlyph);

    m_window->btnhint->click();
    QVERIFY(!m_window->btnhint->isChecked());
    QCOMPARE(HintShownFor(m_window->btnBegin), QString());
    QCOMPARE(HintShownFor(m_window->btnhint), QString("Click to turn hints on."));
    const QImage offGlyph = m_window->imoff.copy(0, 0, 16, 16).toImage();
    QCOMPARE(m_window->btnhint->icon().pixmap(16, 16).toImage().convertToFormat(offGlyph.format()), offGlyph);
    QToolTip::hideText();
}

void TestMainWindow::addTakesTheChosenFolder_data() {
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("chosen"); // relative to c:'s folder; "-" cancels
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("cancelled") << QStringList{"C:\\A"} << "-" << QStringList{"C:\\A"};
    QTest::newRow("sorted without regard to case")
        << QStringList{"C:\\a", "C:\\C"} << "B" << QStringList{"C:\\a", "C:\\B", "C:\\C"};
    // A folder already listed in another case is not added a second time.
    QTest::newRow("listed in another case") << QStringList{"C:\\Docs"} << "docs" << QStringList{"C:\\Docs"};
    // An empty relative name chooses the folder of c: itself, shown as "C:\", which sorts before
    // "C:\A".
    QTest::newRow("drive root keeps its backslash") << QStringList{"C:\\A"} << "" << QStringList{"C:\\", "C:\\A"};
}

void TestMainWindow::addTakesTheChosenFolder() {
    QFETCH(QStringList, stored);
    QFETCH(QString, chosen);
    QFETCH(QStringList, expected);
    std::vector<std::string> folders;
    for (const QString& folder : stored)
        folders.push_back(folder.toStdString());
    StoreList(kMainList, "c", folders);
    StartWindow();
    AnswerChooser(chosen == "-" ? std::string() : m_tree->MakeFolder(chosen.toStdString()));
    m_window->btnSource->click();
    QCOMPARE(Items(*m_window->lbchoices), expected);
    // The window's list model must hold as many folders as the list box shows.
    QCOMPARE(m_window->Lists().Choices().size(), static_cast<std::size_t>(expected.size()));
}

void TestMainWindow::removeTakesTheSelectedFolderOnly_data() {
    QTest::addColumn<int>("selectedRow"); // -1: nothing selected
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("nothing selected") << -1 << QStringList{"C:\\A", "C:\\B", "C:\\C"};
    QTest::newRow("middle item") << 1 << QStringList{"C:\\A", "C:\\C"};
    QTest::newRow("last item") << 2 << QStringList{"C:\\A", "C:\\B"};
}

void TestMainWindow::removeTakesTheSelectedFolderOnly() {
    QFETCH(int, selectedRow);
    QFETCH(QStringList, expected);
    StoreList(kMainList, "c", {"C:\\A", "C:\\B", "C:\\C"});
    StartWindow();
    if (selectedRow >= 0)
        m_window->lbchoices->item(selectedRow)->setSelected(true);
    m_window->btnRemove->click();
    QCOMPARE(Items(*m_window->lbchoices), expected);
    // btnsave is hidden (see panelsAreDockedAroundTheList), but click() still stores the list, so
    // the test can read back what Remove left.
    m_window->btnsave->click();
    std::vector<std::string> stored{"c"};
    for (const QString& folder : expected)
        stored.push_back(folder.toStdString());
    QCOMPARE(StoredList(kMainList), stored);
}

void TestMainWindow::pickingADriveChangesCaptionAndHintAtOnce() {
    StoreList(kMainList, "c", {});
    StoreList(kSecondList, "c", {});
    StartWindow();
    m_window->btnsecond->click();
    QVERIFY(m_window->cbdrive->count() >= 3);
    QVERIFY(m_window->cbdrive->itemText(0).startsWith("c:"));
    m_window->cbdrive->setFocus();
    // The drive box lists c: first and e: next, so one Down key selects e:.
    QTest::keyClick(m_window->cbdrive, Qt::Key_Down); // c: to e:
    QCOMPARE(m_window->cbdrive->Drive(), 'e');
    QCOMPARE(m_window->windowTitle(), SecondCaption('e'));
    QCOMPARE(m_window->cbdrive->toolTip(), QString("Drive selected for <Second> backup set."));
    // Picking a drive changes the caption and hint at once, but the store learns the new drive
    // only when the next switch stores the list.
    QCOMPARE(StoredList(kSecondList), std::vector<std::string>{"c"}); // learnt only at the next store
    m_window->btnmain->click();
    QCOMPARE(StoredList(kSecondList), std::vector<std::string>{"e"});
    QCOMPARE(m_window->windowTitle(), MainCaption('c'));
    QCOMPARE(m_window->cbdrive->toolTip(), QString("Drive selected for <Main> backup set."));
}

void TestMainWindow::switchingBetweenListsOnOneDriveKeepsTheDriveHint() {
    StoreList(kMainList, "e", {});
    StoreList(kSecondList, "e", {});
    StartWindow();
    m_window->btnsecond->click();
    QCOMPARE(m_window->windowTitle(), SecondCaption('e'));
    // Both lists use e:, so the drive never changes on the switch and the drive hint still names
    // the Main set.
    QCOMPARE(m_window->cbdrive->toolTip(), QString("Drive selected for <Main> backup set."));
}

void TestMainWindow::controlsSitWhereDesigned_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::newRow("Hint") << "btnhint" << QRect(38, 60, 75, 25) << "Hint +/-"
                          << "Click to turn hints on.";
    QTest::newRow("About") << "btninstructions" << QRect(38, 92, 75, 25) << "About"
                           << "Show about box and access instructions.";
    QTest::newRow("Main") << "btnmain" << QRect(38, 136, 75, 25) << "Main"
                          << "Select <Main> backup list.";
    QTest::newRow("Second") << "btnsecond" << QRect(38, 168, 75, 25) << "Second"
                            << "Select <Second> backup list.";
    QTest::newRow("Add") << "btnSource" << QRect(38, 212, 75, 25) << "Add"
                         << "Add new folder to list.";
    QTest::newRow("Remove") << "btnRemove" << QRect(38, 244, 75, 25) << "Remove"
                            << "Removes folder from list.";
    QTest::newRow("Backup") << "btnBegin" << QRect(38, 294, 75, 25) << "Backup"
                            << "Begin backup.";
    QTest::newRow("Close") << "btnclose" << QRect(38, 354, 75, 25) << "Close"
                           << "";
}

void TestMainWindow::controlsSitWhereDesigned() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    StartWindow();
    const std::map<QString, QAbstractButton*> buttons{
        {"btnhint", m_window->btnhint},     {"btninstructions", m_window->btninstructions},
        {"btnmain", m_window->btnmain},     {"btnsecond", m_window->btnsecond},
        {"btnSource", m_window->btnSource}, {"btnRemove", m_window->btnRemove},
        {"btnBegin", m_window->btnBegin},   {"btnclose", m_window->btnclose}};
    QAbstractButton* button = buttons.at(name);
    // Every listed button belongs to Panel1, so the geometries are relative to that panel.
    QCOMPARE(button->parentWidget(), m_window->Panel1);
    QCOMPARE(button->geometry(), geometry);
    QCOMPARE(button->text(), caption);
    QCOMPARE(button->toolTip(), hint);
}

void TestMainWindow::panelsAreDockedAroundTheList() {
    StartWindow();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    const QSize client = m_window->size();
    QCOMPARE(client.height(), 445);
    // Panel2 takes 31 pixels at the top, Panel3 9 at the bottom, Panel4 9 on the left and Panel1
    // 141 on the right; the list fills the rest, so its width is client width - 9 - 141 = width -
    // 150 and its height is client height - 31 - 9 = height - 40.
    QCOMPARE(m_window->Panel2->geometry(), QRect(0, 0, client.width(), 31));
    QCOMPARE(m_window->Label3->pos(), QPoint(12, 12));
    QCOMPARE(m_window->Label3->text(), QString("Folders to backup.  {All sub folders will also be backed up}"));
    QCOMPARE(m_window->Panel3->geometry(), QRect(0, client.height() - 9, client.width(), 9));
    QCOMPARE(m_window->Panel4->geometry(), QRect(0, 31, 9, client.height() - 40));
    QCOMPARE(m_window->Panel1->geometry(), QRect(client.width() - 141, 31, 141, client.height() - 40));
    QCOMPARE(m_window->lbchoices->geometry(), QRect(9, 31, client.width() - 150, client.height() - 40));
    QCOMPARE(m_window->lbchoices->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(m_window->Label1->pos(), QPoint(24, 8));
    QCOMPARE(m_window->Label1->text(), QString("Destination drive:"));
    QCOMPARE(m_window->cbdrive->pos(), QPoint(24, 24));
    QCOMPARE(m_window->cbdrive->width(), 105);
    QVERIFY(!m_window->btnsave->isVisible());
    QCOMPARE(m_window->btnsave->text(), QString("Save list"));
    QCOMPARE(m_window->imon.size(), QSize(32, 16));
    QCOMPARE(m_window->imoff.size(), QSize(32, 16));
}

void TestMainWindow::sizeLimitKeepsTheSmallestSizeAndAllowsTheScreen() {
    StartWindow();
    const QSize screen = m_window->screen()->geometry().size();
    QVERIFY(m_window->FsBackup->Active());
    QCOMPARE(m_window->FsBackup->MinWidth(), 639);
    QCOMPARE(m_window->FsBackup->MinHeight(), 239);
    QCOMPARE(int(m_window->FsBackup->MaxWidth()), screen.width());
    QCOMPARE(int(m_window->FsBackup->MaxHeight()), screen.height());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    const QSize frame = m_window->frameGeometry().size() - m_window->size();
    m_window->resize(100, 100);
    // A request of 100 by 100 is raised so that the outer frame reaches the 639 by 239 minimum.
    QCOMPARE(m_window->size() + frame, QSize(639, 239));
}

void TestMainWindow::tabOrderStartsAtTheList() {
    StartWindow();
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QCOMPARE(QApplication::focusWidget(), m_window->lbchoices);
    // The order runs from the list through these six controls and back to the list; btnhint,
    // btnmain and btnsecond are not reached by Tab.
    const std::vector<QWidget*> expected{m_window->btnBegin, m_window->btnSource, m_window->btnRemove,
                                         m_window->cbdrive,  m_window->btnclose,  m_window->btninstructions,
                                         m_window->lbchoices};
    for (QWidget* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
}

void TestMainWindow::backupButtonHandsTheListToTheEngines() {
    StoreList(kMainList, "f", {"C:\\A"});
    StartWindow();
    // With no run UI set, a click records no event.
    m_window->btnBegin->click(); // no run UI yet: nothing happens
    QVERIFY(m_boxes->Events().empty());

    m_window->SetRunUi(m_boxes.get());
    m_window->btnBegin->click();
    // Once the run UI is set, the same click reaches the engine, which reports exactly one warning
    // through it.
    QCOMPARE(m_boxes->Events(), std::vector<std::string>{"warning: Invlid drive selection."});
}

void TestMainWindow::aStoreThatFailsEndsTheSwitchInTheErrorBox() {
    StoreList(kMainList, "e", {"C:\\A"});
    StartWindow();
    // The store is damaged only after the window has loaded it, so loading succeeds and only the
    // store made by the switch fails.
    DamageRegistryFile();
    SeenBox seen;
    DismissNextBox(seen);
    m_window->btnsecond->click();
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.title, QCoreApplication::applicationName());
    QVERIFY(!seen.text.isEmpty());
    // After the failed store and the critical box, the window stays on the Main list with its
    // items, button states and caption unchanged.
    QCOMPARE(m_window->Lists().ListMode(), kMainList);
    QVERIFY(m_window->btnmain->isChecked() && !m_window->btnsecond->isChecked());
    QCOMPARE(Items(*m_window->lbchoices), QStringList{"C:\\A"});
    QCOMPARE(m_window->windowTitle(), MainCaption('e'));
}

void TestMainWindow::aStoreThatFailsAtCloseKeepsTheWindowOpen() {
    StartWindow();
    m_window->show();
    QSignalSpy closed(m_window.get(), &TFmBackup::Closed);
    DamageRegistryFile();
    SeenBox seen;
    DismissNextBox(seen);
    // close() returns false when the store fails, the window stays visible and Closed is not
    // emitted.
    QVERIFY(!m_window->close());
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QVERIFY(m_window->isVisible());
    QCOMPARE(closed.count(), 0);
}

void TestMainWindow::browseFlagsFollowTheOptions_data() {
    using Option = TBrowseForFolderDialogOption;
    QTest::addColumn<std::vector<Option>>("options");
    QTest::addColumn<unsigned>("flags");
    QTest::newRow("none") << std::vector<Option>{} << 0u;
    QTest::newRow("drive only and status text")
        << std::vector<Option>{Option::bfoDriveOnly, Option::bfoStatusText} << 5u;
    QTest::newRow("drive or server") << std::vector<Option>{Option::bfoDriveServerOnly} << 8u;
    QTest::newRow("not below the domain") << std::vector<Option>{Option::bfoDontGoBelowDomain} << 2u;
    QTest::newRow("computers") << std::vector<Option>{Option::bfoComputerOnly} << 0x1000u;
    QTest::newRow("printers") << std::vector<Option>{Option::bfoPrinterOnly} << 0x2000u;
    // The value for all options is the bitwise OR of the single rows: 5 | 8 | 2 | 0x1000 | 0x2000
    // = 0x300F.
    QTest::newRow("all") << std::vector<Option>{Option::bfoDriveServerOnly,   Option::bfoDriveOnly,
                                                Option::bfoDontGoBelowDomain, Option::bfoComputerOnly,
                                                Option::bfoPrinterOnly,       Option::bfoStatusText}
                         << 0x300Fu;
}

void TestMainWindow::browseFlagsFollowTheOptions() {
    QFETCH(std::vector<TBrowseForFolderDialogOption>, options);
    QFETCH(unsigned, flags);
    TBrowseForFolderDialog dialog(nullptr);
    QVERIFY(dialog.Options().empty());
    // SetOptions is given a set built from the row's vector; an empty vector yields flags 0.
    dialog.SetOptions({options.begin(), options.end()});
    QCOMPARE(BrowseFlagsOf(dialog.Options()), flags);
}

void TestMainWindow::folderDialogHandsBackTheWindowsForm() {
    QWidget form;
    auto* panel = new QWidget(&form);
    QObject plainOwner;
    QWidget* askedOwner = panel;
    QString askedTitle;
    QString answer;
    const auto chooser = [&](QWidget* owner, const QString& title) {
        askedOwner = owner;
        askedTitle = title;
        return answer;
    };
    TBrowseForFolderDialog dialog(panel);
    dialog.SetFolderChooser(chooser);
    dialog.SetTitle("Pick one");
    answer = QString::fromStdString(m_tree->MakeFolder("Docs/Letters"));
    dialog.Execute();
    // The chooser is owned by the top-level form holding the panel, not by the panel itself.
    QCOMPARE(askedOwner, &form);
    QCOMPARE(askedTitle, QString("Pick one"));
    // The chosen native folder comes back in drive form under C:, with its last part as the
    // display name.
    QCOMPARE(dialog.Directory, std::string("C:\\Docs\\Letters"));
    QCOMPARE(dialog.DisplayName, std::string("Letters"));

    answer = QString::fromStdString(m_tree->Root());
    dialog.Execute();
    QCOMPARE(dialog.Directory, std::string("C:\\"));

    answer.clear(); // cancelled
    dialog.Execute();
    // A cancel clears both Directory and DisplayName left by the previous call.
    QCOMPARE(dialog.Directory, std::string());
    QCOMPARE(dialog.DisplayName, std::string());

    answer = QString::fromStdString(m_tree->MakeOutsideFolder("nowhere")); // on no drive
    dialog.Execute();
    // A folder on no mapped drive yields an empty Directory.
    QCOMPARE(dialog.Directory, std::string());

    TBrowseForFolderDialog unowned(&plainOwner);
    unowned.SetFolderChooser(chooser);
    unowned.Execute();
    // An owner that is not a widget gives the chooser no owner, and with no title set the title is
    // empty.
    QCOMPARE(askedOwner, nullptr);
    QCOMPARE(askedTitle, QString());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
