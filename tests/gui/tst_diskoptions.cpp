// The disk options dialog: its two set-ups, its keys, the close rule on Continue and Abort, the erase view
// and the file list it opens.

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "DialogScript.h"
#include "app/AppWindows.h"
#include "app/QtPromptUi.h"
#include "backup/RunState.h"
#include "dialogs/direrror.h"
#include "dialogs/diskfull.h"
#include "dialogs/diskused.h"
#include "dialogs/size.h"
#include "dialogs/view.h"
#include "dialogs/writeerror.h"
#include "platform/Platform.h"
#include "support/DiskSpaceKludge.h"
#include "support/TempTree.h"

using namespace vw;

namespace {

using vw::test::ExecWith;

// Drives the disk options dialog in two ways: through ExecWith, which runs a callback while the
// dialog is open and returns its result, and through QtPromptUi::ShowDiskOptions. FakeRules
// supplies the dialog's rules. SetUpDiskOptions decides on each showing which choices are enabled
// and whether the message or the notice is shown, and DiskOptionsMayClose is asked on each
// Continue or Abort and may refuse the close or rewrite the result. init installs a test platform
// over a temporary tree holding one file and creates the file list window, so View files has a
// window to open; cleanup removes them again. Widget state is read inside the callbacks, while the
// dialog is still open.
const char* const kNotice = "NOTICE: This disk is already disk #2 in your current backup set! You may only use a "
                            "disk once in each set! You must insert a new disk now to continue!";

// Sets the dialog up and refuses or allows each close as the test says, and keeps every call.
class FakeRules : public DiskPromptRules {
public:
    DiskOptionsSetUp setUp;
    std::deque<bool> answers;                 // for the next close attempts; none left: allow
    std::optional<ModalResult> changedResult; // what an allowed close turns the result into
    // Called with the dialog's erase view during each close attempt, before the answer is taken,
    // so a test can drive the erase display in the middle of a close.
    std::function<void(EraseView&)> duringClose;
    // Each close attempt's selected option and its result as it stood on entry, before
    // changedResult is applied.
    std::vector<std::pair<DiskOption, ModalResult>> calls;
    // Counts SetUpDiskOptions calls, one per showing.
    int setUps = 0;

    // Other prompts always close.
    bool PromptMayClose(PromptKind, ModalResult&) override { return true; }
    DiskOptionsSetUp SetUpDiskOptions() override {
        ++setUps;
        return setUp;
    }
    bool DiskOptionsMayClose(DiskOption selected, ModalResult& result, EraseView& view) override {
        calls.emplace_back(selected, result);
        if (duringClose)
            duringClose(view);
        // An empty queue or a true front allows the close. The front is used up either way, so
        // {false, true} refuses the first attempt and allows the second.
        const bool allow = answers.empty() || answers.front();
        if (!answers.empty())
            answers.pop_front();
        // Only an allowed close rewrites the result; a refused one leaves it as it was.
        if (allow && changedResult)
            result = *changedResult;
        return allow;
    }
};

DiskOptionsSetUp CurrentSetDisk() {
    // Set-up for a disk already in the current set: the notice text is shown and Use new is
    // preselected.
    return {.currentSet = true, .notice = kNotice, .selected = DiskOption::UseNew, .blankBackupEnabled = true};
}

// Flags in the order current, blank all, blank backup, new, the same order as the expected vectors
// in the tests.
std::vector<bool> ChoicesEnabled(const Tfmdiskused& dialog) {
    return {dialog.rbcurrent->isEnabled(), dialog.rbblankall->isEnabled(), dialog.rbblankbackup->isEnabled(),
            dialog.Rbnew->isEnabled()};
}

} // namespace

class TestDiskOptions : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InitDiskSpaceKludge(); }
    void init();
    void cleanup();

    void designedTexts();
    void foreignDiskSetUp_data();
    void foreignDiskSetUp();
    void currentSetDiskSetUp();
    void setUpRunsOnEveryShow();
    void focusAndTabOrder();
    void enterPressesFocusedButtonOrContinue_data();
    void enterPressesFocusedButtonOrContinue();
    void escapeDoesNothing();
    void refusedCloseKeepsChoiceUntilAllowed();
    void abortPassesAbort();
    void eraseViewShowsAndHidesTheErase();
    void viewFilesOpensFileList();

private:
    std::unique_ptr<test::TempTree> m_tree;
    std::unique_ptr<platform::Platform> m_platform;
    std::unique_ptr<Tfmview> m_view;
    std::unique_ptr<Tfmdiskused> m_dialog;
    FakeRules m_rules;
};

void TestDiskOptions::init() {
    m_tree = std::make_unique<test::TempTree>();
    m_tree->MakeFile("notes.txt", "n");
    m_platform = test::MakeTestPlatform(*m_tree);
    platform::Install(m_platform.get());
    Run().DestinationRoot = "C:\\";
    m_view = std::make_unique<Tfmview>();
    // The dialog's View files button opens the file list through this global; cleanup clears it
    // before the window is destroyed.
    fmview = m_view.get();
    m_dialog = std::make_unique<Tfmdiskused>();
    // Each test starts with an empty queue and no recorded calls. The dialog keeps a pointer to
    // m_rules, which is assigned in place and so keeps its address.
    m_rules = FakeRules();
    m_dialog->SetRules(&m_rules);
}

void TestDiskOptions::cleanup() {
    // Torn down in reverse order of creation: the dialog goes first because it points at m_rules
    // and may open fmview, and the platform is uninstalled before it is destroyed, and that
    // happens before the tree it reads.
    m_dialog.reset();
    fmview = nullptr;
    m_view.reset();
    platform::Install(nullptr);
    m_platform.reset();
    m_tree.reset();
    Run().DestinationRoot.clear();
}

void TestDiskOptions::designedTexts() {
    Tfmdiskused& dialog = *m_dialog;
    QCOMPARE(dialog.windowTitle(), "Disk options");
    QCOMPARE(dialog.size(), QSize(531, 386));
    // With no system menu and no close button, only Continue or Abort can end the dialog.
    QVERIFY(!(dialog.windowFlags() & (Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)));
    QCOMPARE(dialog.lblmessage->text(), "The disk inserted  is not a blank disk. It already contains files and "
                                        "folders. Please select  the disk option you would like to use to continue "
                                        "your backup set.");
    QCOMPARE(dialog.lblmessage->size(), QSize(487, 37));
    QCOMPARE(dialog.lblnotice->size(), QSize(437, 45));
    // The notice sits where the message sits; the set-up tests show that only one of the two is
    // visible at a time.
    QCOMPARE(dialog.lblnotice->pos(), dialog.lblmessage->pos());
    QVERIFY(dialog.lblnotice->font().bold());
    QCOMPARE(dialog.lblnotice->font().pointSize(), 10);
    QCOMPARE(dialog.GroupBox1->title(), "Disk options:");
    QCOMPARE(dialog.rbcurrent->text(), "Use current disk as is.");
    QCOMPARE(dialog.rbblankall->text(),
             "Blank and use currently inserted disk. {All files on this disk will be erased!}");
    QCOMPARE(dialog.rbblankbackup->text(),
             "Erase backup set on currently inserted disk. {All file other than backup sets will not be erased!}");
    QCOMPARE(dialog.Rbnew->text(), "Use new disk. {Insert new disk now and click <Continue> }");
    QCOMPARE(dialog.Label3->text(), "Deleting files and folders.");
    QCOMPARE(dialog.Label4->text(), "This may take a few minuets. Please wait.");
    QCOMPARE(dialog.andelete->size(), QSize(304, 60));
    QCOMPARE(dialog.andelete->CurrentFrame(), DeleteAnimation::StopFrame);
    // The delete animation rests on frame 24 while it is stopped.
    QCOMPARE(DeleteAnimation::StopFrame, 24);
    QCOMPARE(dialog.BitBtn2->text(), "View files");
    QCOMPARE(dialog.BitBtn1->text(), "Continue");
    QCOMPARE(dialog.btnabort->text(), "Abort");
    QVERIFY(dialog.BitBtn1->isDefault());
    QVERIFY(dialog.BitBtn2->y() < dialog.BitBtn1->y() && dialog.BitBtn1->y() < dialog.btnabort->y());
    QVERIFY(dialog.BitBtn1->x() > dialog.GroupBox1->geometry().right());
    for (QWidget* hidden : std::vector<QWidget*>{dialog.lblnotice, dialog.Label3, dialog.Label4, dialog.andelete})
        QVERIFY(hidden->isHidden());
    // Every direct child must lie inside the dialog; children of group boxes are skipped by the
    // parent test.
    for (const QWidget* child : dialog.findChildren<QWidget*>())
        QVERIFY2(dialog.rect().contains(child->geometry()) || child->parentWidget() != &dialog,
                 qPrintable(child->objectName()));
}

void TestDiskOptions::foreignDiskSetUp_data() {
    QTest::addColumn<bool>("blankBackupEnabled");
    // Only the blank backup choice follows the set-up flag; the other three stay enabled for a
    // foreign disk.
    QTest::newRow("backup directory writable") << true;
    QTest::newRow("no backup directory") << false;
}

void TestDiskOptions::foreignDiskSetUp() {
    QFETCH(bool, blankBackupEnabled);
    m_rules.setUp.blankBackupEnabled = blankBackupEnabled;
    std::vector<bool> enabled;
    bool messageShown = false;
    // These start at the opposite of the expected values, so a callback that never ran fails the
    // checks.
    bool noticeShown = true;
    DiskOption selected = DiskOption::UseNew;
    ExecWith(*m_dialog, [&] {
        enabled = ChoicesEnabled(*m_dialog);
        messageShown = m_dialog->lblmessage->isVisible();
        noticeShown = m_dialog->lblnotice->isVisible();
        selected = m_dialog->SelectedOption();
        m_dialog->btnabort->click();
    });
    QCOMPARE(m_rules.setUps, 1);
    QCOMPARE(enabled, (std::vector<bool>{true, true, blankBackupEnabled, true}));
    QVERIFY(messageShown);
    QVERIFY(!noticeShown);
    // A foreign disk starts with Use current selected.
    QCOMPARE(selected, DiskOption::UseCurrent);
}

void TestDiskOptions::currentSetDiskSetUp() {
    m_rules.setUp = CurrentSetDisk();
    std::vector<bool> enabled;
    bool messageShown = true;
    bool noticeShown = false;
    ExecWith(*m_dialog, [&] {
        enabled = ChoicesEnabled(*m_dialog);
        messageShown = m_dialog->lblmessage->isVisible();
        noticeShown = m_dialog->lblnotice->isVisible();
        m_dialog->BitBtn1->click();
    });
    // Only Use new is enabled; Abort stays available as well.
    QCOMPARE(enabled, (std::vector<bool>{false, false, false, true}));
    QVERIFY(!messageShown);
    QVERIFY(noticeShown);
    QCOMPARE(m_dialog->lblnotice->text(), kNotice);
    QVERIFY(m_dialog->Rbnew->isChecked());
    QVERIFY(m_dialog->btnabort->isEnabled());
    QCOMPARE(m_rules.calls.size(), std::size_t(1));
    // Continue asks the rules with the preselected Use new and a result of None.
    QCOMPARE(m_rules.calls[0], std::pair(DiskOption::UseNew, ModalResult::None));
}

// The mode is decided afresh on every showing: a foreign disk after a current-set disk gets its choices back.
void TestDiskOptions::setUpRunsOnEveryShow() {
    Tfmwriteerror writeError;
    Tfmdiskfull diskFull;
    Tfmdirerror dirError;
    Tfmsize size;
    QtPromptUi ui(writeError, diskFull, dirError, size, *m_dialog);
    m_rules.setUp = CurrentSetDisk();
    m_rules.changedResult = ModalResult::Ok;
    // The timer is queued before ShowDiskOptions opens the dialog, so it fires inside the modal
    // loop. changedResult turns the allowed Continue into Ok, which ShowDiskOptions returns.
    QTimer::singleShot(0, m_dialog.get(), [&] { m_dialog->BitBtn1->click(); });
    QCOMPARE(ui.ShowDiskOptions(m_rules), ModalResult::Ok);

    // The default set-up is a foreign disk. The checks below show the earlier current-set state
    // was undone: all four choices are enabled, Use current is selected and the notice is hidden.
    m_rules.setUp = DiskOptionsSetUp();
    m_rules.changedResult = ModalResult::Retry;
    std::vector<bool> enabled;
    QTimer::singleShot(0, m_dialog.get(), [&] {
        enabled = ChoicesEnabled(*m_dialog);
        m_dialog->BitBtn1->click();
    });
    QCOMPARE(ui.ShowDiskOptions(m_rules), ModalResult::Retry);
    QCOMPARE(m_rules.setUps, 2);
    QCOMPARE(enabled, (std::vector<bool>{true, true, true, true}));
    QCOMPARE(m_rules.calls.back(), std::pair(DiskOption::UseCurrent, ModalResult::None));
    QVERIFY(!m_dialog->lblnotice->isVisible());
}

void TestDiskOptions::focusAndTabOrder() {
    QWidget* focused = nullptr;
    std::vector<QWidget*> chain;
    ExecWith(*m_dialog, [&] {
        focused = m_dialog->focusWidget();
        // Walks the focus chain from the focused widget and keeps the first seven widgets that
        // accept Tab.
        for (QWidget* widget = focused; chain.size() < 7; widget = widget->nextInFocusChain())
            if (widget->focusPolicy() & Qt::TabFocus)
                chain.push_back(widget);
        m_dialog->btnabort->click();
    });
    QCOMPARE(focused, m_dialog->BitBtn1);
    const std::vector<QWidget*> expected{m_dialog->BitBtn1,    m_dialog->BitBtn2,       m_dialog->rbcurrent,
                                         m_dialog->rbblankall, m_dialog->rbblankbackup, m_dialog->Rbnew,
                                         m_dialog->btnabort};
    QVERIFY(chain == expected);
}

void TestDiskOptions::enterPressesFocusedButtonOrContinue_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("passedResult");
    // An empty name leaves the focus where the dialog put it on opening, which is on Continue.
    QTest::newRow("on opening") << "" << 0;
    QTest::newRow("on a choice") << "rbblankall" << 0;
    QTest::newRow("on Abort") << "btnabort" << 3;
}

void TestDiskOptions::enterPressesFocusedButtonOrContinue() {
    QFETCH(QString, focus);
    QFETCH(int, passedResult);
    const int result = ExecWith(*m_dialog, [&] {
        if (!focus.isEmpty())
            m_dialog->findChild<QWidget*>(focus)->setFocus();
        // Return goes to whatever has focus: on Continue or on a choice it passes result 0, and on
        // Abort it passes the Abort button's result 3.
        QTest::keyClick(m_dialog->focusWidget(), Qt::Key_Return);
    });
    QCOMPARE(result, passedResult);
    QCOMPARE(m_rules.calls.size(), std::size_t(1));
    QCOMPARE(static_cast<int>(m_rules.calls[0].second), passedResult);
    // No choice was clicked, so the starting Use current is passed.
    QCOMPARE(m_rules.calls[0].first, DiskOption::UseCurrent);
}

void TestDiskOptions::escapeDoesNothing() {
    bool openAfterEscape = false;
    ExecWith(*m_dialog, [&] {
        m_dialog->rbblankall->setFocus();
        // Escape is sent both on a choice and on Continue; the dialog stays open and the rules are
        // not asked, so the only recorded call comes from the Abort click.
        QTest::keyClick(m_dialog->focusWidget(), Qt::Key_Escape);
        m_dialog->BitBtn1->setFocus();
        QTest::keyClick(m_dialog->focusWidget(), Qt::Key_Escape);
        openAfterEscape = m_dialog->isVisible();
        m_dialog->btnabort->click();
    });
    QVERIFY(openAfterEscape);
    QCOMPARE(m_rules.calls.size(), std::size_t(1));
    QCOMPARE(m_rules.calls[0].second, ModalResult::Abort);
}

void TestDiskOptions::refusedCloseKeepsChoiceUntilAllowed() {
    // The first Continue is refused and the second is allowed, and Retry is applied only to the
    // allowed one.
    m_rules.answers = {false, true};
    m_rules.changedResult = ModalResult::Retry;
    bool openAfterRefusal = false;
    int resultAfterRefusal = -1;
    const int result = ExecWith(*m_dialog, [&] {
        m_dialog->rbblankall->click();
        m_dialog->BitBtn1->click();
        openAfterRefusal = m_dialog->isVisible();
        // A refused close leaves the dialog's result at 0.
        resultAfterRefusal = m_dialog->result();
        m_dialog->BitBtn1->click();
    });
    QVERIFY(openAfterRefusal);
    QCOMPARE(resultAfterRefusal, 0);
    QCOMPARE(result, static_cast<int>(ModalResult::Retry));
    QCOMPARE(m_rules.calls.size(), std::size_t(2));
    // The second attempt still carries Blank all, so the choice survived the refusal.
    QCOMPARE(m_rules.calls[1], std::pair(DiskOption::BlankAll, ModalResult::None));
}

void TestDiskOptions::abortPassesAbort() {
    // The first Abort is refused, and the second closes with Abort unchanged because no
    // changedResult is set.
    m_rules.answers = {false, true};
    const int result = ExecWith(*m_dialog, [&] {
        m_dialog->Rbnew->click();
        m_dialog->btnabort->click();
        m_dialog->btnabort->click();
    });
    QCOMPARE(result, static_cast<int>(ModalResult::Abort));
    QCOMPARE(m_rules.calls.size(), std::size_t(2));
    QCOMPARE(m_rules.calls[0], std::pair(DiskOption::UseNew, ModalResult::Abort));
}

void TestDiskOptions::eraseViewShowsAndHidesTheErase() {
    struct Seen {
        bool dialogEnabled, abortEnabled, label3, label4, animationShown, animationActive;
    };
    auto look = [this] {
        const Tfmdiskused& dialog = *m_dialog;
        return Seen{dialog.isEnabled(),         dialog.btnabort->isEnabled(), dialog.Label3->isVisible(),
                    dialog.Label4->isVisible(), dialog.andelete->isVisible(), dialog.andelete->Active()};
    };
    Seen erasing{};
    Seen after{};
    // The single refusal keeps the dialog open after Continue, so Abort can close it afterwards.
    m_rules.answers = {false};
    // Turns erasing on and then off inside the close, and samples the dialog after each step.
    m_rules.duringClose = [&](EraseView& view) {
        view.SetErasing(true);
        erasing = look();
        view.SetErasing(false);
        after = look();
    };
    ExecWith(*m_dialog, [&] {
        m_dialog->rbblankall->click();
        m_dialog->BitBtn1->click();
        // Cleared before Abort, so the erase view is driven only during the Continue attempt.
        m_rules.duringClose = nullptr;
        m_dialog->btnabort->click();
    });
    QVERIFY(!erasing.dialogEnabled && !erasing.abortEnabled);
    QVERIFY(erasing.label3 && erasing.label4 && erasing.animationShown && erasing.animationActive);
    QVERIFY(after.dialogEnabled && after.abortEnabled);
    QVERIFY(!after.label3 && !after.label4 && !after.animationShown && !after.animationActive);
    // Once erasing ends, the animation is back on its stop frame.
    QCOMPARE(m_dialog->andelete->CurrentFrame(), DeleteAnimation::StopFrame);
}

void TestDiskOptions::viewFilesOpensFileList() {
    bool listShown = false;
    QStringList files;
    bool openAfterList = false;
    const int result = ExecWith(*m_dialog, [&] {
        m_dialog->rbblankall->click();
        // Queued before the click, this runs inside the file list's own modal loop: it checks that
        // the list is the active modal widget, reads the files and closes it.
        QTimer::singleShot(0, m_view.get(), [&] {
            listShown = QApplication::activeModalWidget() == m_view.get();
            for (int row = 0; row < m_view->FileListBox1->count(); ++row)
                files << m_view->FileListBox1->item(row)->text();
            m_view->BitBtn1->click();
        });
        m_dialog->BitBtn2->click();
        // The dialog stays open after the list closes. View files does not ask the rules, so the
        // only recorded call is the Abort, which still carries Blank all.
        openAfterList = m_dialog->isVisible();
        m_dialog->btnabort->click();
    });
    QVERIFY(listShown);
    QCOMPARE(files, QStringList{"notes.txt"});
    QVERIFY(openAfterList);
    QCOMPARE(result, static_cast<int>(ModalResult::Abort));
    QCOMPARE(m_rules.calls.size(), std::size_t(1));
    QCOMPARE(m_rules.calls[0].first, DiskOption::BlankAll);
}

QTEST_MAIN(TestDiskOptions)
#include "tst_diskoptions.moc"
