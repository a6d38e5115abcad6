// The file list window: what it shows of the destination disk, opening folders, and reading the disk afresh
// on every showing.

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <memory>

#include "backup/RunState.h"
#include "dialogs/view.h"
#include "platform/Platform.h"
#include "support/DiskSpaceKludge.h"
#include "support/TempTree.h"

using namespace vw;

namespace {

QStringList Texts(const QListWidget& list) {
    QStringList texts;
    for (int row = 0; row < list.count(); ++row)
        texts << list.item(row)->text();
    return texts;
}

void MakeFile(const std::filesystem::path& path) {
    // Creates the parent folders first, so a nested file such as Beta/inner/deep.txt takes one
    // call.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

} // namespace

class TestFileView : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InitDiskSpaceKludge(); }
    void init();
    void cleanup();

    void designedWindow();
    void showsTheDiskRoot();
    void openingAFolderShowsItsPathAndFiles();
    void closeResetsToTheRoot();
    void showingAgainFollowsASwappedDisk();
    void unreadableDriveShowsEmptyLists();

private:
    void OpenFolder(const QString& text);

    std::unique_ptr<test::TempTree> m_tree;
    std::filesystem::path m_disk; // what e: maps to
    std::unique_ptr<platform::Platform> m_platform;
    std::unique_ptr<Tfmview> m_view;
};

void TestFileView::init() {
    m_tree = std::make_unique<test::TempTree>();
    m_disk = m_tree->MakeOutsideFolder("disk");
    MakeFile(m_disk / "b.txt");
    MakeFile(m_disk / "A.doc");
    // Beta holds only a subfolder, which gives a folder with no files.
    MakeFile(m_disk / "Beta" / "inner" / "deep.txt");
    MakeFile(m_disk / "alpha" / "x.txt");
    platform::PosixConfig config = test::MakeTestConfig(*m_tree);
    test::MapDrive(config, 'e', platform::DriveType::Fixed, m_disk.string());
    m_platform = platform::MakePosixPlatform(config);
    platform::Install(m_platform.get());
    Run().DestinationRoot = "E:\\";
    m_view = std::make_unique<Tfmview>();
}

void TestFileView::cleanup() {
    m_view.reset();
    platform::Install(nullptr);
    m_platform.reset();
    m_tree.reset();
    Run().DestinationRoot.clear();
}

void TestFileView::OpenFolder(const QString& text) {
    const QList<QListWidgetItem*> found = m_view->lbdirectory->findItems(text, Qt::MatchExactly);
    // Exactly one entry must match, or the test stops before clicking anything.
    QCOMPARE(found.size(), 1);
    const QPoint centre = m_view->lbdirectory->visualItemRect(found.front()).center();
    // A double click starts with a press of its own, as the user's does.
    QTest::mouseClick(m_view->lbdirectory->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(m_view->lbdirectory->viewport(), Qt::LeftButton, {}, centre);
}

void TestFileView::designedWindow() {
    QCOMPARE(m_view->windowTitle(), "File list");
    QCOMPARE(m_view->size(), QSize(631, 452));
    QVERIFY(m_view->windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(m_view->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(m_view->Label1->text(), "Folders on current disk:");
    QCOMPARE(m_view->Label2->text(), "Files in selected folder:");
    QCOMPARE(m_view->lbdirectory->size(), QSize(269, 389));
    QCOMPARE(m_view->FileListBox1->size(), QSize(341, 389));
    QCOMPARE(m_view->FileListBox1->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(m_view->BitBtn1->text(), "Close");
    QVERIFY(m_view->Label1->x() < m_view->Label2->x());
    QVERIFY(m_view->lbdirectory->geometry().right() < m_view->FileListBox1->x());
    for (const QWidget* child : {static_cast<QWidget*>(m_view->lbdirectory), static_cast<QWidget*>(m_view->BitBtn1),
                                 static_cast<QWidget*>(m_view->FileListBox1)})
        QVERIFY(m_view->rect().contains(child->geometry()));
}

void TestFileView::showsTheDiskRoot() {
    m_view->show();
    // The root entry comes first, then the subfolders in case-insensitive order, so "alpha" comes
    // before "Beta" and "A.doc" before "b.txt".
    QCOMPARE(Texts(*m_view->lbdirectory), (QStringList{"E:\\", "alpha", "Beta"}));
    QCOMPARE(Texts(*m_view->FileListBox1), (QStringList{"A.doc", "b.txt"}));
    QCOMPARE(m_view->CurrentFolder(), "E:\\");
    // The platform's current directory follows the shown folder; it is upper-cased before
    // comparing, so only the letters count.
    QCOMPARE(QString::fromStdString(m_platform->CurrentDirectory()).toUpper(), "E:\\");
    QVERIFY(!m_view->FileListBox1->item(0)->icon().isNull());
    // Row 0 is the root entry, so row 1 is the first subfolder.
    QVERIFY(!m_view->lbdirectory->item(1)->icon().isNull());
}

void TestFileView::openingAFolderShowsItsPathAndFiles() {
    m_view->show();
    OpenFolder("Beta");
    // The path entries come first, then Beta's only subfolder.
    QCOMPARE(Texts(*m_view->lbdirectory), (QStringList{"E:\\", "Beta", "inner"}));
    QVERIFY(Texts(*m_view->FileListBox1).isEmpty());
    OpenFolder("inner");
    // inner has no subfolders, so the list is just the path down to it.
    QCOMPARE(Texts(*m_view->lbdirectory), (QStringList{"E:\\", "Beta", "inner"}));
    QCOMPARE(Texts(*m_view->FileListBox1), QStringList{"deep.txt"});
    QCOMPARE(m_view->CurrentFolder(), "E:\\Beta\\inner");
    QCOMPARE(QString::fromStdString(m_platform->CurrentDirectory()).toUpper(), "E:\\BETA\\INNER");

    // Opening an entry of the path goes back up.
    OpenFolder("E:\\");
    QCOMPARE(Texts(*m_view->lbdirectory), (QStringList{"E:\\", "alpha", "Beta"}));
    QCOMPARE(m_view->CurrentFolder(), "E:\\");
}

void TestFileView::closeResetsToTheRoot() {
    m_view->show();
    OpenFolder("alpha");
    QCOMPARE(m_view->CurrentFolder(), "E:\\alpha");
    m_view->BitBtn1->click();
    QVERIFY(!m_view->isVisible());
    // Closing empties the folder list and goes back to the root even before the next showing.
    QCOMPARE(m_view->lbdirectory->count(), 0);
    QCOMPARE(m_view->CurrentFolder(), "E:\\");

    m_view->show();
    QCOMPARE(Texts(*m_view->lbdirectory), (QStringList{"E:\\", "alpha", "Beta"}));
}

void TestFileView::showingAgainFollowsASwappedDisk() {
    m_view->show();
    OpenFolder("alpha");
    m_view->BitBtn1->click();

    // Moves the first disk's folder away and builds a different one at the same path, so the next
    // showing finds "alpha" gone and only the new contents.
    std::filesystem::rename(m_disk, m_disk.string() + "-first");
    MakeFile(m_disk / "second disk.txt");
    std::filesystem::create_directory(m_disk / "Photos");
    m_view->show();
    QCOMPARE(Texts(*m_view->lbdirectory), (QStringList{"E:\\", "Photos"}));
    QCOMPARE(Texts(*m_view->FileListBox1), QStringList{"second disk.txt"});
}

void TestFileView::unreadableDriveShowsEmptyLists() {
    // With the mapped folder gone, showing leaves both lists empty instead of failing.
    std::filesystem::rename(m_disk, m_disk.string() + "-gone");
    m_view->show();
    QCOMPARE(m_view->lbdirectory->count(), 0);
    QCOMPARE(m_view->FileListBox1->count(), 0);
}

QTEST_MAIN(TestFileView)
#include "tst_fileview.moc"
