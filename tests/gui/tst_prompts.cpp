// The four disk prompt dialogs: their texts, buttons and keys, and how every close goes through the rules.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "DialogScript.h"
#include "app/QtPromptUi.h"
#include "dialogs/direrror.h"
#include "dialogs/diskfull.h"
#include "dialogs/diskused.h"
#include "dialogs/size.h"
#include "dialogs/writeerror.h"
#include "platform/Platform.h"
#include "support/TempTree.h"
#include "support/funlib.h"

using namespace vw;

// Registers PromptKind with Qt's meta-type system, which the QTest data columns of type PromptKind
// and their QFETCH reads need.
Q_DECLARE_METATYPE(vw::PromptKind)

namespace {

using vw::test::ExecWith;

// Refuses or allows each close attempt as the test says, may change the result, and keeps every call.
class FakeRules : public DiskPromptRules {
public:
    // Each close attempt pops the front entry: with {false, true} the first attempt is refused,
    // the second allowed, and every later one allowed because the queue is empty.
    std::deque<bool> answers;                 // for the next close attempts; none left: allow
    // Applied only when the close is allowed; a refused close leaves the dialog's result
    // untouched.
    std::optional<ModalResult> changedResult; // what an allowed close turns the result into
    // Each entry holds the kind and the result as they came in, before changedResult rewrites it,
    // so tests can see which button started the close.
    std::vector<std::pair<PromptKind, ModalResult>> calls;

    // Records the call first, then consumes one answer, then rewrites the result only for an
    // allowed close; the dialog learns the final result through the reference.
    bool PromptMayClose(PromptKind kind, ModalResult& result) override {
        calls.emplace_back(kind, result);
        const bool allow = answers.empty() || answers.front();
        if (!answers.empty())
            answers.pop_front();
        if (allow && changedResult)
            result = *changedResult;
        return allow;
    }
    // Returns an empty set-up; none of these tests uses it.
    DiskOptionsSetUp SetUpDiskOptions() override { return {}; }
    // Allows every disk options close unchanged.
    bool DiskOptionsMayClose(DiskOption, ModalResult&, EraseView&) override { return true; }
};

// PromptKind::FileSize breaks out of the switch and so gets Tfmsize, as would any value the switch
// does not list.
std::unique_ptr<PromptFrame> MakePrompt(PromptKind kind) {
    switch (kind) {
    case PromptKind::WriteError:
        return std::make_unique<Tfmwriteerror>();
    case PromptKind::DiskFull:
        return std::make_unique<Tfmdiskfull>();
    case PromptKind::DirectoryError:
        return std::make_unique<Tfmdirerror>();
    case PromptKind::FileSize:
        break;
    }
    return std::make_unique<Tfmsize>();
}

// Top to bottom, then left to right.
template <typename Widget> std::vector<Widget*> InPlaceOrder(const QWidget& dialog) {
    // Collects every widget of the given type below the dialog, however deeply nested.
    std::vector<Widget*> widgets;
    for (Widget* widget : dialog.findChildren<Widget*>())
        widgets.push_back(widget);
    // Sorting by the (y, x) pair puts rows first: a label at y 10, x 200 follows one at y 10, x 8
    // and precedes any at y 11; std::sort does not keep the order of widgets at the same spot.
    std::sort(widgets.begin(), widgets.end(), [](const QWidget* left, const QWidget* right) {
        return std::pair(left->y(), left->x()) < std::pair(right->y(), right->x());
    });
    return widgets;
}

// Returns the first button whose text equals the caption exactly, or nullptr; callers dereference
// the result, so the caption has to exist on the dialog.
QPushButton* ButtonCaptioned(const QWidget& dialog, const QString& caption) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == caption)
            return button;
    return nullptr;
}

// Empty when focus is on something other than a push button, or on nothing.
QString FocusedCaption(const QWidget& dialog) {
    const auto* button = qobject_cast<const QPushButton*>(dialog.focusWidget());
    return button != nullptr ? button->text() : QString();
}

// The buttons in tab order, starting at the one focused on opening.
QStringList TabOrder(const QWidget& dialog) {
    // Labels and other widgets in the chain are skipped; only push button captions are kept.
    QStringList captions;
    // Needs the dialog to be shown with a focused widget, so it is called from inside ExecWith.
    QWidget* first = dialog.focusWidget();
    QWidget* widget = first;
    do {
        if (auto* button = qobject_cast<QPushButton*>(widget))
            captions << button->text();
        // The walk ends when it comes back round to the starting widget, or at a null link.
        widget = widget->nextInFocusChain();
    } while (widget != first && widget != nullptr);
    return captions;
}

} // namespace

// QTest runs the private slots in declaration order, running each test once for every row its
// _data slot adds.
class TestPrompts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void designedTexts_data();
    void designedTexts();
    void keysAndFocus_data();
    void keysAndFocus();
    void refusedCloseStaysOpenUntilAllowed();
    void abortPassesAbort_data();
    void abortPassesAbort();
    void withoutRulesButtonsCloseAtOnce();
    void showPromptUsesItsDialog_data();
    void showPromptUsesItsDialog();
    void longFileNameIsClipped();
    void diskFullMakesProgramFolderCurrent();

private:
    // The disk full dialog changes the current directory on show, so every test runs on a test platform.
    std::unique_ptr<test::TempTree> m_tree;
    // Installed globally for the whole test case, so it must outlive every dialog the tests
    // create.
    std::unique_ptr<platform::Platform> m_platform;
    // The real ProgramFolder, restored in cleanupTestCase so later code in the process sees it
    // unchanged.
    std::string m_savedProgramFolder;
};

// The platform is installed before any dialog exists, and ProgramFolder is pointed into the
// temporary tree so the disk full dialog's directory change stays inside it.
void TestPrompts::initTestCase() {
    m_tree = std::make_unique<test::TempTree>();
    m_tree->MakeFolder("Program Files/Vaultwick");
    m_tree->MakeFolder("elsewhere");
    m_platform = test::MakeTestPlatform(*m_tree);
    platform::Install(m_platform.get());
    m_savedProgramFolder = ProgramFolder;
    // The trailing separator matters: diskFullMakesProgramFolderCurrent adds a backslash to the
    // current directory before comparing it with this value.
    ProgramFolder = m_tree->WindowsPath("Program Files/Vaultwick/");
}

// Undoes initTestCase in reverse: the platform is uninstalled before it is destroyed, so nothing
// is left holding a pointer to a deleted platform.
void TestPrompts::cleanupTestCase() {
    ProgramFolder = m_savedProgramFolder;
    platform::Install(nullptr);
    m_platform.reset();
    m_tree.reset();
}

// Texts are listed in place order, top to bottom then left to right, and are compared exactly,
// spacing and spelling included.
void TestPrompts::designedTexts_data() {
    QTest::addColumn<PromptKind>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("boldTexts");
    QTest::addColumn<QStringList>("buttons");

    // "labelname" is the design text of the file name label, which ShowPrompt later replaces.
    QTest::newRow("write error")
        << PromptKind::WriteError << "Write error" << QSize(493, 330)
        << QStringList{"NOTICE:",
                       "THE FOLLOWING FILE COULD NOT BE WRITTEN!",
                       "labelname",
                       "You may pick one of four options:",
                       "1. <Retry>  Leave this file in the backup list and let 'Vaultwick' try it again on a later "
                       "disk.",
                       "2. <Change>  Change disk now  then click <Change> to continue your backup on the next  disk.",
                       "{This disk will still need to be included in your backup set!}",
                       "3. <Abort>  Stop the backup process now. ",
                       "{Your backup set will not be completeed!}",
                       "4. <Remove>  Remove this file from your backup  list.",
                       "{This file will no longer be included in your backup set!}"}
        << QStringList{"NOTICE:"} << QStringList{"Retry", "Change", "Abort", "Remove"};
    // Both labels of this dialog are bold, so both are listed again as bold texts.
    QTest::newRow("disk full") << PromptKind::DiskFull << "Disk full!" << QSize(399, 112)
                               << QStringList{"DISK FULL!", "Please insert a new disk and click CONTINUE."}
                               << QStringList{"DISK FULL!", "Please insert a new disk and click CONTINUE."}
                               << QStringList{"Continue", "Abort"};
    // No label here is bold, so every label must come out at 8 points.
    QTest::newRow("directory error")
        << PromptKind::DirectoryError << "Directory error" << QSize(378, 167)
        << QStringList{"'Vaultwick' could not create the directory on this disk! This disk may be full or write "
                       "protected. Please insert a new disk to continue making your backup set.",
                       "NOTICE:  DO NOT INCLUDE THIS DISK IN YOUR BACKUP SET!!"}
        << QStringList{} << QStringList{"OK", "Abort"};
    QTest::newRow("file size")
        << PromptKind::FileSize << "File size error" << QSize(325, 199)
        << QStringList{"NOTICE:",
                       "Your backup set has files that are larger than your disk. These files can not be coppied!",
                       "If you  have a larger capacity disk please insert it now and click continue. If one is not "
                       "available please click finish and your backup set will be complete."}
        << QStringList{"NOTICE:"} << QStringList{"Continue", "Finish"};
}

void TestPrompts::designedTexts() {
    QFETCH(PromptKind, kind);
    QFETCH(QString, caption);
    QFETCH(QSize, client);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, boldTexts);
    QFETCH(QStringList, buttons);
    // Built without rules and never shown: only the designed layout is checked.
    std::unique_ptr<PromptFrame> dialog = MakePrompt(kind);

    QCOMPARE(dialog->windowTitle(), caption);
    // size() is the client area without the window frame.
    QCOMPARE(dialog->size(), client);
    QVERIFY(dialog->windowFlags() & Qt::CustomizeWindowHint);
    // Without a system menu or close box, the buttons are the only way to close the dialog.
    QVERIFY(!(dialog->windowFlags() & (Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)));
    QStringList shown;
    for (const QLabel* label : InPlaceOrder<QLabel>(*dialog)) {
        shown << label->text();
        QVERIFY(dialog->rect().contains(label->geometry()));
        // A label is bold exactly when its text is listed in boldTexts, and bold labels are 10
        // points while the rest are 8.
        QCOMPARE(label->font().bold(), boldTexts.contains(label->text()));
        QCOMPARE(label->font().pointSize(), label->font().bold() ? 10 : 8);
    }
    QCOMPARE(shown, texts);
    // The lowest label edge, used to check that the button row sits wholly below every text.
    int textsBottom = 0;
    for (const QLabel* label : dialog->findChildren<QLabel*>())
        textsBottom = std::max(textsBottom, label->geometry().bottom());
    QStringList row;
    const std::vector<QPushButton*> placed = InPlaceOrder<QPushButton>(*dialog);
    for (const QPushButton* button : placed) {
        row << button->text();
        QCOMPARE(button->size(), QSize(75, 25));
        // Every button shares the first button's top, so the buttons form one row.
        QCOMPARE(button->y(), placed.front()->y());
        QVERIFY(button->y() > textsBottom);
        QVERIFY(dialog->rect().contains(button->geometry()));
    }
    QCOMPARE(row, buttons);
}

// Results are compared as plain ints, both as exec's return value and as the result handed to the
// rules.
void TestPrompts::keysAndFocus_data() {
    QTest::addColumn<PromptKind>("kind");
    QTest::addColumn<QStringList>("tabOrder");
    QTest::addColumn<QString>("defaultMark");
    QTest::addColumn<int>("enterResult");
    QTest::addColumn<int>("escapeResult"); // 0: Esc does nothing

    // For the write error dialog the default button (Change) differs from the button focused on
    // opening (Abort).
    QTest::newRow("write error") << PromptKind::WriteError << QStringList{"Abort", "Change", "Retry", "Remove"}
                                 << "Change" << 3 << 7;
    QTest::newRow("disk full") << PromptKind::DiskFull << QStringList{"Abort", "Continue"} << "Continue" << 3 << 0;
    QTest::newRow("directory error") << PromptKind::DirectoryError << QStringList{"OK", "Abort"} << "OK" << 1 << 0;
    QTest::newRow("file size") << PromptKind::FileSize << QStringList{"Continue", "Finish"} << "Continue" << 1 << 0;
}

void TestPrompts::keysAndFocus() {
    QFETCH(PromptKind, kind);
    QFETCH(QStringList, tabOrder);
    QFETCH(QString, defaultMark);
    QFETCH(int, enterResult);
    QFETCH(int, escapeResult);
    std::unique_ptr<PromptFrame> dialog = MakePrompt(kind);
    FakeRules rules;
    dialog->SetRules(&rules);
    // Checked before the dialog opens, so it is the designed default and not one made by focus.
    QVERIFY(ButtonCaptioned(*dialog, defaultMark)->isDefault());

    QString focused;
    QStringList order;
    const int entered = ExecWith(*dialog, [&] {
        focused = FocusedCaption(*dialog);
        order = TabOrder(*dialog);
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    });
    QCOMPARE(focused, tabOrder.constFirst());
    QCOMPARE(order, tabOrder);
    QCOMPARE(entered, enterResult);
    // One Return press gives exactly one close attempt through the rules.
    QCOMPARE(rules.calls.size(), std::size_t(1));
    QCOMPARE(rules.calls.back().first, kind);
    QCOMPARE(static_cast<int>(rules.calls.back().second), enterResult);

    // Esc from the last button in tab order: only a cancel button answers it.
    bool openAfterEscape = false;
    // The same dialog and the same rules are used again, so calls keep counting from one. Either
    // Esc closes it (write error, result 7, one more call) or Esc is ignored and clicking the
    // first button closes it (one more call), so both paths end with two calls.
    const int escaped = ExecWith(*dialog, [&] {
        ButtonCaptioned(*dialog, tabOrder.constLast())->setFocus();
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
        openAfterEscape = dialog->isVisible();
        if (openAfterEscape)
            ButtonCaptioned(*dialog, tabOrder.constFirst())->click();
    });
    // The dialog is still open after Esc exactly when the row expects Esc to do nothing.
    QCOMPARE(openAfterEscape, escapeResult == 0);
    if (escapeResult != 0) {
        QCOMPARE(escaped, escapeResult);
        QCOMPARE(static_cast<int>(rules.calls.back().second), escapeResult);
    }
    QCOMPARE(rules.calls.size(), std::size_t(2));
}

// The first Continue click is refused and the second allowed; the allowed close is rewritten to
// Retry.
void TestPrompts::refusedCloseStaysOpenUntilAllowed() {
    Tfmdiskfull dialog;
    FakeRules rules;
    rules.answers = {false, true};
    rules.changedResult = ModalResult::Retry;
    dialog.SetRules(&rules);

    bool openAfterRefusal = false;
    int resultAfterRefusal = -1;
    const int result = ExecWith(dialog, [&] {
        dialog.BitBtn2->click();
        openAfterRefusal = dialog.isVisible();
        resultAfterRefusal = dialog.result();
        dialog.BitBtn2->click();
    });
    QVERIFY(openAfterRefusal);
    // A refused close leaves the result at 0, as for a dialog that never closed.
    QCOMPARE(resultAfterRefusal, 0);
    QCOMPARE(result, static_cast<int>(ModalResult::Retry));
    QCOMPARE(rules.calls.size(), std::size_t(2));
    // The second recorded call still shows Ok, the value Continue passes before the rules rewrote
    // it to Retry.
    QCOMPARE(rules.calls[1].second, ModalResult::Ok);
}

// The file size dialog has no Abort button; Finish is the button that passes Abort.
void TestPrompts::abortPassesAbort_data() {
    QTest::addColumn<PromptKind>("kind");
    QTest::addColumn<QString>("abortCaption");
    QTest::newRow("write error") << PromptKind::WriteError << "Abort";
    QTest::newRow("disk full") << PromptKind::DiskFull << "Abort";
    QTest::newRow("directory error") << PromptKind::DirectoryError << "Abort";
    QTest::newRow("file size") << PromptKind::FileSize << "Finish";
}

// Each dialog's abort button must pass ModalResult::Abort to the rules once and close with it
// unchanged.
void TestPrompts::abortPassesAbort() {
    QFETCH(PromptKind, kind);
    QFETCH(QString, abortCaption);
    std::unique_ptr<PromptFrame> dialog = MakePrompt(kind);
    FakeRules rules;
    dialog->SetRules(&rules);

    const int result = ExecWith(*dialog, [&] { ButtonCaptioned(*dialog, abortCaption)->click(); });
    QCOMPARE(result, static_cast<int>(ModalResult::Abort));
    QCOMPARE(rules.calls.size(), std::size_t(1));
    QCOMPARE(rules.calls[0], std::pair(kind, ModalResult::Abort));
}

// Without SetRules a click closes at once with that button's own result; the same dialog is run
// twice in a row.
void TestPrompts::withoutRulesButtonsCloseAtOnce() {
    Tfmwriteerror dialog;
    QCOMPARE(ExecWith(dialog, [&] { dialog.BitBtn3->click(); }), static_cast<int>(ModalResult::Retry));
    QCOMPARE(ExecWith(dialog, [&] { dialog.BitBtn2->click(); }), static_cast<int>(ModalResult::Ok));
}

void TestPrompts::showPromptUsesItsDialog_data() {
    QTest::addColumn<PromptKind>("kind");
    QTest::newRow("write error") << PromptKind::WriteError;
    QTest::newRow("disk full") << PromptKind::DiskFull;
    QTest::newRow("directory error") << PromptKind::DirectoryError;
    QTest::newRow("file size") << PromptKind::FileSize;
}

// ShowPrompt must pick the dialog for the kind, attach the rules while it is shown and write the
// file name only into the write error dialog.
void TestPrompts::showPromptUsesItsDialog() {
    QFETCH(PromptKind, kind);
    Tfmwriteerror writeError;
    Tfmdiskfull diskFull;
    Tfmdirerror dirError;
    Tfmsize size;
    Tfmdiskused diskOptions;
    QtPromptUi ui(writeError, diskFull, dirError, size, diskOptions);
    FakeRules rules;
    // Only the first close is refused; the empty queue then allows the second.
    rules.answers = {false};

    PromptFrame* shown = nullptr;
    bool openAfterRefusal = false;
    // A zero timer fires once the modal loop inside ShowPrompt is running, which is why the shown
    // dialog can be found as the active modal widget.
    QTimer::singleShot(0, [&] {
        shown = qobject_cast<PromptFrame*>(QApplication::activeModalWidget());
        auto* first = qobject_cast<QPushButton*>(shown->focusWidget());
        first->click();
        openAfterRefusal = shown->isVisible();
        first->click();
    });
    // Blocks until the timer's second click is allowed.
    const ModalResult result = ui.ShowPrompt(kind, "report.txt", rules);

    QVERIFY(shown != nullptr);
    QCOMPARE(shown->Kind(), kind);
    QVERIFY(openAfterRefusal);
    QCOMPARE(rules.calls.size(), std::size_t(2));
    QCOMPARE(static_cast<int>(result), static_cast<int>(rules.calls.back().second));
    // The other kinds leave the write error label at its design text.
    QCOMPARE(writeError.labelname->text(), kind == PromptKind::WriteError ? "report.txt" : "labelname");

    // The rules are attached only while the dialog is shown.
    const int later = ExecWith(*shown, [&] { qobject_cast<QPushButton*>(shown->focusWidget())->click(); });
    // Running the same dialog again after ShowPrompt returned adds no call, so the rules were
    // detached on return.
    QCOMPARE(rules.calls.size(), std::size_t(2));
    QCOMPARE(later, static_cast<int>(rules.calls.back().second));
}

void TestPrompts::longFileNameIsClipped() {
    Tfmwriteerror writeError;
    Tfmdiskfull diskFull;
    Tfmdirerror dirError;
    Tfmsize size;
    Tfmdiskused diskOptions;
    QtPromptUi ui(writeError, diskFull, dirError, size, diskOptions);
    FakeRules rules;
    // 200 letters plus the extension are far wider than the label's 459 pixels.
    const std::string name = std::string(200, 'W') + ".txt";

    QRect nameGeometry;
    QTimer::singleShot(0, [&] {
        nameGeometry = writeError.labelname->geometry();
        writeError.BitBtn1->click();
    });
    // The result Abort is ShowPrompt's return value for the BitBtn1 click made inside the timer.
    QCOMPARE(ui.ShowPrompt(PromptKind::WriteError, name, rules), ModalResult::Abort);

    // The full name is kept in the label's text; only its display is clipped.
    QCOMPARE(writeError.labelname->text().toStdString(), name);
    QCOMPARE(nameGeometry.width(), 459);
    // The text's width is greater than the label's, and the label neither grows nor wraps, so the
    // end of the name is cut off inside the dialog.
    QVERIFY(writeError.labelname->fontMetrics().horizontalAdvance(writeError.labelname->text()) > 459);
    QVERIFY(!writeError.labelname->wordWrap());
    QVERIFY(writeError.rect().contains(nameGeometry));
}

void TestPrompts::diskFullMakesProgramFolderCurrent() {
    // The current directory starts elsewhere so that a change made by the dialog can be seen.
    QVERIFY(m_platform->SetCurrentDirectory(m_tree->WindowsPath("elsewhere")));

    Tfmdiskfull dialog;
    std::string currentWhileShown;
    ExecWith(dialog, [&] {
        currentWhileShown = m_platform->CurrentDirectory();
        dialog.BitBtn1->click();
    });

    // Compared case-insensitively, with a backslash added to the current directory because
    // ProgramFolder ends with one.
    QCOMPARE(QString::fromStdString(AddBackslash(currentWhileShown)).toLower(),
             QString::fromStdString(ProgramFolder).toLower());
}

// QTEST_MAIN creates the QApplication that these widget tests need.
QTEST_MAIN(TestPrompts)
#include "tst_prompts.moc"
