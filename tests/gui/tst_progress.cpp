// The progress window: its show and close handlers, the Abort question, and how the run UI writes its lines.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/QtRunUi.h"
#include "backup/RunState.h"
#include "dialogs/CopyAnimation.h"
#include "dialogs/complete.h"
#include "dialogs/error.h"
#include "dialogs/progress.h"
#include "support/Messages.h"

using namespace vw;

namespace {

// The action text ShowProgress writes; it differs from the designed "Checking drive..." so the
// comparisons can show that ShowProgress rewrote the line.
const char* const kOpeningAction = "Checking drive and files...";
// Used both as the designed file-line text and as the line ShowProgress writes, so both must
// change together.
const char* const kPleaseWait = "This may take a few minuets. Please wait.";
// The Abort question text, including its line breaks and leading spaces, since
// abortAnsweredNoChangesNothing compares it character for character.
const char* const kStopText = "Backup is in progress. Your backup set is not complete.\n"
                              " If you quit now one or more files will not be copied.\n"
                              " Are you sure you want to abort?";

// Answers the message boxes as the test says and keeps every question asked.
class ScriptedMessages : public MessageSink {
public:
    // Answers are handed out front first, one per question. When the queue is empty, Question
    // returns false, so a test that sets no answer has every question declined.
    std::deque<bool> answers;
    // Each question's title and text in the order asked, so tests can count the questions and
    // check their wording.
    std::vector<std::pair<std::string, std::string>> questions;
    int warnings = 0;

    void Warning(const std::string&, const std::string&) override { ++warnings; }
    bool Question(const std::string& title, const std::string& text) override {
        questions.emplace_back(title, text);
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// Counts paint events reaching whatever object it filters, so tests can tell whether a label
// change caused a repaint.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets each paint reach the label, so counting never changes what is
        // drawn.
        return false;
    }
};

} // namespace

// QTEST_MAIN runs each private slot as a test, calling init before it and cleanup after it.
class TestProgress : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void designedWindow();
    void onlyAbortTakesFocus();
    void showWritesOpeningLinesAndDisablesMainWindow();
    void closeEnablesMainWindowAndStopsAnimation();
    void escapeDoesNotClose();
    void abortAnsweredNoChangesNothing();
    void abortAnsweredYesStopsRun();
    void sameActionTextIsNotRepainted();
    void fileLineKeepsTextLiterally_data();
    void fileLineKeepsTextLiterally();
    void fileLineBurstPaintsLatestName();
    void longFileNameIsClippedNotWrapped();
    void animationRunsAndStopsOnLastFrame();

private:
    // The window that QtRunUi disables while progress is shown and enables again on close.
    std::unique_ptr<QWidget> m_mainWindow;
    std::unique_ptr<TFmDetails> m_details;
    std::unique_ptr<Tfmcomplete> m_complete;
    std::unique_ptr<Tfmprogress> m_progress;
    std::unique_ptr<QtRunUi> m_ui;
    // Lives as long as the test object, so init clears its queues and counter before each test.
    ScriptedMessages m_messages;
};

// Builds fresh windows for every test. AbortRequested is cleared first because a Yes answer in an
// earlier test sets it.
void TestProgress::init() {
    Run().AbortRequested = false;
    m_messages.answers.clear();
    m_messages.questions.clear();
    m_messages.warnings = 0;
    InstallMessageSink(&m_messages);
    m_mainWindow = std::make_unique<QWidget>();
    m_mainWindow->resize(300, 200);
    m_mainWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_mainWindow.get()));
    m_details = std::make_unique<TFmDetails>();
    // Tfmcomplete is given the details window by reference, so m_details is made first and, in
    // cleanup, destroyed after it.
    m_complete = std::make_unique<Tfmcomplete>(*m_details);
    m_progress = std::make_unique<Tfmprogress>(m_mainWindow.get());
    // QtRunUi is given all three windows by reference, so it is made last and reset first.
    m_ui = std::make_unique<QtRunUi>(*m_mainWindow, *m_progress, *m_complete);
}

void TestProgress::cleanup() {
    m_ui.reset();
    m_progress.reset();
    m_complete.reset();
    m_details.reset();
    m_mainWindow.reset();
    // Uninstalls the sink before m_messages can go away and clears AbortRequested for the next
    // test.
    InstallMessageSink(nullptr);
    Run().AbortRequested = false;
}

// Checks the window as built, before any ShowProgress call. It has a fixed 414 by 118 size and a
// title bar without close, menu, minimize or maximize buttons. It is not modal, shows the designed
// texts and its animation is idle.
void TestProgress::designedWindow() {
    QCOMPARE(m_progress->windowTitle(), QString("Backup in progress"));
    QCOMPARE(m_progress->size(), QSize(414, 118));
    // Equal minimum and maximum sizes keep the user from resizing the window.
    QCOMPARE(m_progress->minimumSize(), m_progress->maximumSize());
    const Qt::WindowFlags flags = m_progress->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    // The window is not modal; the main window is kept from input by being disabled, as later
    // tests check.
    QCOMPARE(m_progress->windowModality(), Qt::NonModal);
    QCOMPARE(m_progress->lblaction->text(), QString("Checking drive..."));
    QCOMPARE(m_progress->lblfilename->text(), QString(kPleaseWait));
    QCOMPARE(m_progress->lblaction->width(), 393);
    QCOMPARE(m_progress->lblfilename->width(), 393);
    QCOMPARE(m_progress->BitBtn1->text(), QString("Abort"));
    // Abort at the bottom right, the animation under the two lines.
    const QRect client = m_progress->rect();
    // Allows a margin of under 16 pixels from the right and bottom edges.
    QVERIFY(client.right() - m_progress->BitBtn1->geometry().right() < 16);
    QVERIFY(client.bottom() - m_progress->BitBtn1->geometry().bottom() < 16);
    QVERIFY(m_progress->anprogress->y() > m_progress->lblfilename->geometry().bottom());
    QVERIFY(!m_progress->anprogress->Active());
    QVERIFY(!m_progress->anprogress->geometry().intersects(m_progress->BitBtn1->geometry()));
}

// Only BitBtn1 may take Tab focus and every other child has NoFocus, so focus lands on Abort when
// the window is shown.
void TestProgress::onlyAbortTakesFocus() {
    for (QWidget* child : m_progress->findChildren<QWidget*>()) {
        if (child == m_progress->BitBtn1)
            QVERIFY(child->focusPolicy() & Qt::TabFocus);
        else
            QCOMPARE(child->focusPolicy(), Qt::NoFocus);
    }
    m_ui->ShowProgress();
    QVERIFY(QTest::qWaitForWindowActive(m_progress.get()));
    // Focus moves after activation, so QTRY_COMPARE polls the event loop until it settles.
    QTRY_COMPARE(QApplication::focusWidget(), m_progress->BitBtn1);
    // Enter, sent to the window as the user types it, presses the focused Abort button.
    m_messages.answers = {false};
    QTest::keyClick(m_progress->windowHandle(), Qt::Key_Return);
    QCOMPARE(m_messages.questions.size(), std::size_t(1));
}

void TestProgress::showWritesOpeningLinesAndDisablesMainWindow() {
    // Leftover text is written first, so the checks show that ShowProgress rewrites both lines.
    m_progress->lblaction->setText("Files being copied:");
    m_progress->lblfilename->setText("left over from the last run.txt");

    m_ui->ShowProgress();

    QVERIFY(m_progress->isVisible());
    QVERIFY(!m_mainWindow->isEnabled());
    // Disabling the main window must not disable the progress window and its Abort button.
    QVERIFY(m_progress->isEnabled());
    QVERIFY(m_progress->BitBtn1->isEnabled());
    QCOMPARE(m_ui->ActionLine(), std::string(kOpeningAction));
    QCOMPARE(m_ui->FileLine(), std::string(kPleaseWait));
    // ShowProgress also starts the animation.
    QVERIFY(m_progress->anprogress->Active());
}

void TestProgress::closeEnablesMainWindowAndStopsAnimation() {
    m_ui->ShowProgress();
    m_ui->CloseProgress();

    QVERIFY(!m_progress->isVisible());
    QVERIFY(m_mainWindow->isEnabled());
    QVERIFY(!m_progress->anprogress->Active());
    // Closing leaves the animation on StopFrame, the same frame SetAnimation(false) shows.
    QCOMPARE(m_progress->anprogress->CurrentFrame(), CopyAnimation::StopFrame);

    // The next run shows it again with fresh lines.
    m_ui->SetActionLine("Files being copied:");
    m_ui->ShowProgress();
    QVERIFY(m_progress->isVisible());
    QVERIFY(!m_mainWindow->isEnabled());
    QCOMPARE(m_ui->ActionLine(), std::string(kOpeningAction));
}

// Escape is sent once the window is active. The window stays shown, the main window stays disabled
// and no Abort question is asked.
void TestProgress::escapeDoesNotClose() {
    m_ui->ShowProgress();
    QVERIFY(QTest::qWaitForWindowActive(m_progress.get()));
    QTest::keyClick(m_progress->windowHandle(), Qt::Key_Escape);
    QVERIFY(m_progress->isVisible());
    QVERIFY(!m_mainWindow->isEnabled());
    QVERIFY(m_messages.questions.empty());
}

// With a No answer, Abort asks "Stop backup" once and leaves everything as it was: no abort flag,
// both windows as they were, the animation running and both lines unchanged.
void TestProgress::abortAnsweredNoChangesNothing() {
    m_ui->ShowProgress();
    m_ui->SetActionLine("Files being copied:");
    m_ui->SetFileLine("letter.doc");
    m_messages.answers = {false};

    // The click goes to the button directly, so this path does not depend on focus, unlike the
    // Enter key in onlyAbortTakesFocus.
    QTest::mouseClick(m_progress->BitBtn1, Qt::LeftButton);

    QCOMPARE(m_messages.questions.size(), std::size_t(1));
    QCOMPARE(m_messages.questions[0].first, std::string("Stop backup"));
    QCOMPARE(m_messages.questions[0].second, std::string(kStopText));
    QVERIFY(!Run().AbortRequested);
    QVERIFY(m_progress->isVisible());
    QVERIFY(!m_mainWindow->isEnabled());
    QVERIFY(m_progress->anprogress->Active());
    QCOMPARE(m_ui->ActionLine(), std::string("Files being copied:"));
    QCOMPARE(m_ui->FileLine(), std::string("letter.doc"));
}

// A Yes answer sets AbortRequested, hides the window, stops the animation and re-enables the main
// window, which must become active again.
void TestProgress::abortAnsweredYesStopsRun() {
    m_ui->ShowProgress();
    QVERIFY(QTest::qWaitForWindowActive(m_progress.get()));
    m_messages.answers = {true};

    QTest::mouseClick(m_progress->BitBtn1, Qt::LeftButton);

    QCOMPARE(m_messages.questions.size(), std::size_t(1));
    QVERIFY(Run().AbortRequested);
    QVERIFY(!m_progress->isVisible());
    QVERIFY(!m_progress->anprogress->Active());
    QVERIFY(m_mainWindow->isEnabled());
    // Activation passes through the window system, so it is polled.
    QTRY_COMPARE(QApplication::activeWindow(), m_mainWindow.get());
}

// A changed action text is painted at once and the same text is skipped: "Files being copied:"
// twice gives one paint, then "Creating directories" gives two.
void TestProgress::sameActionTextIsNotRepainted() {
    m_ui->ShowProgress();
    // Only an exposed window paints, so the wait keeps the count from staying at zero.
    QVERIFY(QTest::qWaitForWindowExposed(m_progress.get()));
    PaintCounter counter;
    m_progress->lblaction->installEventFilter(&counter);

    m_ui->SetActionLine("Files being copied:");
    // A change is painted at once, without waiting for the event loop.
    QCOMPARE(counter.paints, 1);
    QCOMPARE(m_ui->ActionLine(), std::string("Files being copied:"));

    m_ui->SetActionLine("Files being copied:");
    QCOMPARE(counter.paints, 1);

    m_ui->SetActionLine("Creating directories");
    QCOMPARE(counter.paints, 2);
    m_progress->lblaction->removeEventFilter(&counter);
}

// Rows with markup, an ampersand, accented UTF-8 text and an empty name. The empty row checks that
// even an empty name is painted once and reads back empty.
void TestProgress::fileLineKeepsTextLiterally_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("markup") << "<b>draft</b>.txt";
    QTest::newRow("ampersand") << "Q&A notes.txt";
    QTest::newRow("accented") << QString::fromUtf8("Bücher – Übersicht.odt");
    QTest::newRow("empty") << "";
}

// A file name is shown as it is: never read as markup, never dropped for its characters.
void TestProgress::fileLineKeepsTextLiterally() {
    QFETCH(QString, name);
    m_ui->ShowProgress();
    QVERIFY(QTest::qWaitForWindowExposed(m_progress.get()));
    PaintCounter counter;
    m_progress->lblfilename->installEventFilter(&counter);

    // The name goes in through toStdString and is read back with fromStdString, so the accented
    // row checks that the UTF-8 round trip keeps every character.
    m_ui->SetFileLine(name.toStdString());

    QCOMPARE(counter.paints, 1);
    QCOMPARE(QString::fromStdString(m_ui->FileLine()), name);
    QCOMPARE(m_progress->lblfilename->textFormat(), Qt::PlainText);
    // Shown as plain text, the size hint must be at least as wide as the raw characters; if the
    // markup row were read as rich text, its tags would vanish and the hint would be narrower.
    const int expectedWidth = m_progress->lblfilename->fontMetrics().horizontalAdvance(name);
    QVERIFY(m_progress->lblfilename->sizeHint().width() >= expectedWidth);
    m_progress->lblfilename->removeEventFilter(&counter);
}

// Names that follow each other faster than the screen can show them are painted at most once a frame, and
// the latest one is always painted when its frame is over.
void TestProgress::fileLineBurstPaintsLatestName() {
    m_ui->ShowProgress();
    QVERIFY(QTest::qWaitForWindowExposed(m_progress.get()));
    PaintCounter counter;
    m_progress->lblfilename->installEventFilter(&counter);

    // 500 names are set in a tight loop with no event loop run between them.
    for (int i = 0; i < 500; ++i)
        m_ui->SetFileLine("file" + std::to_string(i) + ".txt");

    QCOMPARE(m_ui->FileLine(), std::string("file499.txt"));
    // At least one paint shows the first change is drawn at once; fewer than 50 for 500 names
    // shows the rest are merged. The count goes into the failure message.
    QVERIFY2(counter.paints >= 1 && counter.paints < 50, qPrintable(QString::number(counter.paints)));
    // The last name reaches the label only when its pending frame runs, so it is polled through
    // the event loop.
    QTRY_COMPARE(m_progress->lblfilename->text(), QString("file499.txt"));
    m_progress->lblfilename->removeEventFilter(&counter);
}

void TestProgress::longFileNameIsClippedNotWrapped() {
    m_ui->ShowProgress();
    QLabel* line = m_progress->lblfilename;
    const QRect before = line->geometry();
    // 200 W's plus ".txt" measure wider than the 393-pixel label, so the label must keep its
    // geometry, not wrap, and cut the text at its right edge.
    const QString name = QString("W").repeated(200) + ".txt";
    QVERIFY(line->fontMetrics().horizontalAdvance(name) > 393);

    m_ui->SetFileLine(name.toStdString());

    QCOMPARE(line->geometry(), before);
    QVERIFY(!line->wordWrap());
    // The text runs to the label's right edge and is cut there: the last columns carry ink.
    const QImage image = line->grab().toImage();
    // The top-right pixel is taken as background, which assumes the glyphs never reach the label's
    // top row.
    const QRgb background = image.pixel(image.width() - 1, 0);
    bool inkAtEdge = false;
    // Scans the four rightmost columns over the full height; any pixel that differs from the
    // background counts as ink.
    for (int x = image.width() - 4; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            inkAtEdge = inkAtEdge || image.pixel(x, y) != background;
    QVERIFY(inkAtEdge);
}

// Stopping first captures the stop-frame image as a reference. Starting must begin at frame 0 with
// a different image, reach frame 2 or later and then wrap back. Stopping again must restore
// exactly the reference image.
void TestProgress::animationRunsAndStopsOnLastFrame() {
    CopyAnimation* animation = m_progress->anprogress;
    m_ui->ShowProgress();
    QVERIFY(QTest::qWaitForWindowExposed(m_progress.get()));
    m_ui->SetAnimation(false);
    const QImage stopped = animation->grab().toImage();
    QCOMPARE(animation->CurrentFrame(), CopyAnimation::StopFrame);

    m_ui->SetAnimation(true);
    QVERIFY(animation->Active());
    // Starting resets to frame 0 instead of resuming from the frame it stopped on.
    QCOMPARE(animation->CurrentFrame(), 0);
    QVERIFY(animation->grab().toImage() != stopped);
    QTRY_VERIFY(animation->CurrentFrame() >= 2);
    // Playing loops: after the last frame comes the first again.
    QTRY_VERIFY_WITH_TIMEOUT(animation->CurrentFrame() < 2, 10000);

    m_ui->SetAnimation(false);
    QVERIFY(!animation->Active());
    QCOMPARE(animation->grab().toImage(), stopped);
}

// QTEST_MAIN creates the QApplication these GUI tests need. The moc include supplies the Q_OBJECT
// code for a class defined in a .cpp file.
QTEST_MAIN(TestProgress)
#include "tst_progress.moc"
