// The completion dialog and the error details window: the count, the list rebuilt from the run's error log,
// leaving both windows at once, and the details window's sizing.

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/QtRunUi.h"
#include "backup/RunState.h"
#include "components/Frmszlmt.h"
#include "dialogs/complete.h"
#include "dialogs/error.h"
#include "dialogs/progress.h"

using namespace vw;

// Registers the vector type so it can be a QTest data column in detailsText.
Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {

// Expected in the details text when no error is reported.
const char* const kNoErrors = "VAULTWICK DID NOT ENCOUNTER ANY ERRORS.";
// Expected above the logged lines when errors are reported.
const char* const kErrorsHeading = "VAULTWICK COULD NOT BACKUP THE FOLLOWING FILES:";

// Splits on newlines only: an empty memo gives one empty string, and text that starts with a
// newline gives a leading empty entry, as every expected list here does.
QStringList Lines(const QPlainTextEdit& memo) {
    return memo.toPlainText().split('\n');
}

} // namespace

// Every test gets new windows from init and a cleared error state, because Run() is shared by the
// whole process.
class TestSummary : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void completionDialogTexts();
    void sentenceFitsTheDialog();
    void countLabel();
    void focusStartsOnDetails();
    void closeButtonEndsDialog();
    void detailsText_data();
    void detailsText();
    void detailsPressedTwiceShowsSameText();
    void visibleListIsReadOnlyAndUnwrapped();
    void leavingDetailsEndsCompletion_data();
    void leavingDetailsEndsCompletion();
    void detailsWindowDesign();
    void detailsCannotShrinkBelowDesignSize();
    void closeButtonStaysCentred_data();
    void closeButtonStaysCentred();

private:
    // Runs the completion dialog modally, presses Details and runs `whileDetailsOpen` inside the details
    // window's modal loop. False when the dialogs did not end on their own.
    bool RunCompletionThroughDetails(const std::function<void()>& whileDetailsOpen);
    // Reads the details window's text as the Details button fills it.
    QStringList PressDetails();

    // Stands in for the program's main window; it is passed to both the progress window and
    // QtRunUi.
    std::unique_ptr<QWidget> m_mainWindow;
    std::unique_ptr<TFmDetails> m_details;
    std::unique_ptr<Tfmcomplete> m_complete;
    std::unique_ptr<Tfmprogress> m_progress;
    std::unique_ptr<QtRunUi> m_ui;
};

// The error count and log live in the shared Run() state, so they are reset before the windows are
// built.
void TestSummary::init() {
    Run().ErrorCount = 0;
    Run().ErrorLog.clear();
    m_mainWindow = std::make_unique<QWidget>();
    m_details = std::make_unique<TFmDetails>();
    // The completion dialog is given the details window to open when Details is pressed.
    m_complete = std::make_unique<Tfmcomplete>(*m_details);
    m_progress = std::make_unique<Tfmprogress>(m_mainWindow.get());
    m_ui = std::make_unique<QtRunUi>(*m_mainWindow, *m_progress, *m_complete);
}

// Destroys in reverse order of construction, each object before those passed to its constructor,
// then clears the shared error state for later tests.
void TestSummary::cleanup() {
    m_ui.reset();
    m_progress.reset();
    m_complete.reset();
    m_details.reset();
    m_mainWindow.reset();
    Run().ErrorCount = 0;
    Run().ErrorLog.clear();
}

// The outer zero timer fires once the completion dialog's loop runs; it schedules the inner timer
// and then clicks Details, so the inner timer fires inside the details window's loop. Each timer
// has a dialog as context and is dropped if that dialog is destroyed first.
bool TestSummary::RunCompletionThroughDetails(const std::function<void()>& whileDetailsOpen) {
    bool detailsOpened = false;
    bool rescued = false;
    QTimer::singleShot(0, m_complete.get(), [&] {
        QTimer::singleShot(0, m_details.get(), [&] {
            detailsOpened = m_details->isVisible();
            whileDetailsOpen();
        });
        m_complete->BitBtn1->click();
    });
    // Ends both loops should the dialogs fail to, so that a fault fails the test instead of hanging it.
    QTimer rescue;
    rescue.setSingleShot(true);
    // Closing the details window first lets the completion dialog's loop end as well.
    connect(&rescue, &QTimer::timeout, [&] {
        rescued = true;
        m_details->done(0);
        m_complete->done(0);
    });
    // Ten seconds is far longer than any dialog normally stays open here.
    rescue.start(10000);
    // Blocks until both dialogs have closed, on their own or through the rescue timer.
    m_ui->ShowCompletion();
    // True only if the details window was really open when the callback ran and the rescue timer
    // never fired.
    return detailsOpened && !rescued;
}

QStringList TestSummary::PressDetails() {
    QStringList lines;
    const bool ended = RunCompletionThroughDetails([&] {
        lines = Lines(*m_details->memerror2);
        m_details->BitBtn1->click();
    });
    // A sentinel line makes the QCOMPARE in the caller fail with a readable value.
    if (!ended)
        return {"<dialogs did not end>"};
    return lines;
}

void TestSummary::completionDialogTexts() {
    QCOMPARE(m_complete->windowTitle(), QString("Backup complete"));
    QCOMPARE(m_complete->size(), QSize(356, 141));
    // Equal minimum and maximum sizes mean the completion dialog cannot be resized.
    QCOMPARE(m_complete->minimumSize(), m_complete->maximumSize());
    const Qt::WindowFlags flags = m_complete->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));

    QCOMPARE(m_complete->Label1->text(), QString("Backup has finished  making your backup set.  Durring this process"));
    QCOMPARE(m_complete->Label2->text(), QString("there were"));
    QCOMPARE(m_complete->lblnumber->text(), QString("0"));
    QCOMPARE(m_complete->Label4->text(), QString("errors encountered.  Click <Details> below to "));
    QCOMPARE(m_complete->Label5->text(), QString("view these error messages."));
    // A fixed 33-pixel centred field keeps the count between "there were" and the rest of line
    // two.
    QCOMPARE(m_complete->lblnumber->width(), 33);
    QVERIFY(m_complete->lblnumber->alignment().testFlag(Qt::AlignHCenter));

    QCOMPARE(m_complete->BitBtn1->text(), QString("Details"));
    QCOMPARE(m_complete->BitBtn2->text(), QString("Close"));
    QCOMPARE(m_complete->BitBtn1->size(), QSize(75, 25));
    QCOMPARE(m_complete->BitBtn2->size(), QSize(75, 25));
    QCOMPARE(m_complete->BitBtn1->y(), m_complete->BitBtn2->y());
    QVERIFY(m_complete->BitBtn1->geometry().right() < m_complete->BitBtn2->x());
    // Both buttons sit in the bottom-right corner, less than 16 pixels from the edges.
    QVERIFY(m_complete->rect().right() - m_complete->BitBtn2->geometry().right() < 16);
    QVERIFY(m_complete->rect().bottom() - m_complete->BitBtn2->geometry().bottom() < 16);
}

// Every word of the sentence is visible: no label runs past the dialog, none is read as markup, and the three
// lines stack in order with the count between "there were" and the rest of line two.
void TestSummary::sentenceFitsTheDialog() {
    const std::vector<QLabel*> labels = {m_complete->Label1, m_complete->Label2, m_complete->lblnumber,
                                         m_complete->Label4, m_complete->Label5};
    for (QLabel* label : labels) {
        // Plain text format stops a label's text from being read as markup.
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QVERIFY2(label->geometry().right() < m_complete->width(), qPrintable(label->objectName()));
        // A label at least as wide as its text does not clip it.
        QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));
    }
    QCOMPARE(m_complete->Label2->y(), m_complete->lblnumber->y());
    QCOMPARE(m_complete->Label4->y(), m_complete->lblnumber->y());
    QVERIFY(m_complete->Label2->geometry().right() < m_complete->lblnumber->x());
    QVERIFY(m_complete->lblnumber->geometry().right() < m_complete->Label4->x());
    QVERIFY(m_complete->Label1->geometry().bottom() < m_complete->Label2->y());
    QVERIFY(m_complete->Label2->geometry().bottom() < m_complete->Label5->y());
    QVERIFY(m_complete->Label5->geometry().bottom() < m_complete->BitBtn1->y());
}

void TestSummary::countLabel() {
    // The count is shown exactly as given, with no reformatting.
    m_ui->SetCompletionCount("1234");
    QCOMPARE(m_complete->lblnumber->text(), QString("1234"));
}

void TestSummary::focusStartsOnDetails() {
    QWidget* focused = nullptr;
    QTimer::singleShot(0, m_complete.get(), [&] {
        focused = m_complete->focusWidget();
        // Clicking Close ends the dialog so that ShowCompletion returns.
        m_complete->BitBtn2->click();
    });
    m_ui->ShowCompletion();
    QCOMPARE(focused, m_complete->BitBtn1);
}

void TestSummary::closeButtonEndsDialog() {
    bool shown = false;
    QTimer::singleShot(0, m_complete.get(), [&] {
        shown = m_complete->isVisible();
        // A real mouse click, not click(), so the press and release go through the button as a
        // user's would.
        QTest::mouseClick(m_complete->BitBtn2, Qt::LeftButton);
    });
    m_ui->ShowCompletion();
    QVERIFY(shown);
    QVERIFY(!m_complete->isVisible());
    QVERIFY(!m_details->isVisible());
}

void TestSummary::detailsText_data() {
    QTest::addColumn<int>("errorCount");
    QTest::addColumn<std::vector<std::string>>("log");
    QTest::addColumn<QStringList>("expected");

    // Zero and negative counts both give the no-errors text.
    QTest::newRow("no errors") << 0 << std::vector<std::string>{} << QStringList{"", kNoErrors};
    QTest::newRow("count below zero") << -1 << std::vector<std::string>{} << QStringList{"", kNoErrors};
    // The lines keep the log's order and are not sorted by path.
    QTest::newRow("errors in log order") << 3
                                         << std::vector<std::string>{"<<COULD NOT OPEN FILE...>> C:\\b\\second.txt",
                                                                     "<<COULD NOT WRITE TO DISK...>> C:\\a\\first.txt",
                                                                     "<<FILE TO BIG FOR DRIVE...>> C:\\a\\big.iso"}
                                         << QStringList{"",
                                                        kErrorsHeading,
                                                        "",
                                                        "<<COULD NOT OPEN FILE...>> C:\\b\\second.txt",
                                                        "<<COULD NOT WRITE TO DISK...>> C:\\a\\first.txt",
                                                        "<<FILE TO BIG FOR DRIVE...>> C:\\a\\big.iso"};
    // Markup-like text and non-ASCII letters appear literally; the expected line is built from
    // UTF-8.
    QTest::newRow("markup and accents kept")
        << 1 << std::vector<std::string>{"<<COULD NOT OPEN FILE...>> C:\\<b>\\Bücher.txt"}
        << QStringList{"", kErrorsHeading, "", QString::fromUtf8("<<COULD NOT OPEN FILE...>> C:\\<b>\\Bücher.txt")};
}

void TestSummary::detailsText() {
    QFETCH(int, errorCount);
    QFETCH(std::vector<std::string>, log);
    QFETCH(QStringList, expected);
    Run().ErrorCount = errorCount;
    Run().ErrorLog = log;

    // The details text is rebuilt from ErrorCount and ErrorLog each time Details is pressed.
    QCOMPARE(PressDetails(), expected);
    // The log itself is only read.
    QCOMPARE(Run().ErrorLog, log);
    QCOMPARE(Run().ErrorCount, errorCount);
}

void TestSummary::detailsPressedTwiceShowsSameText() {
    // The message and path are joined with no separator, so the message carries its own trailing
    // space.
    Run().LogError("<<COULD NOT OPEN FILE...>> ", "C:\\x\\gone.txt");
    const QStringList expected = {"", kErrorsHeading, "", "<<COULD NOT OPEN FILE...>> C:\\x\\gone.txt"};
    QCOMPARE(PressDetails(), expected);
    QCOMPARE(PressDetails(), expected);

    // A later run with no errors replaces the list rather than adding to it.
    Run().ErrorCount = 0;
    Run().ErrorLog.clear();
    // A later run with no errors gives the no-errors text.
    QCOMPARE(PressDetails(), QStringList({"", kNoErrors}));
}

void TestSummary::visibleListIsReadOnlyAndUnwrapped() {
    QPlainTextEdit* memo = m_details->memerror2;
    QVERIFY(memo->isReadOnly());
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    // A 400-letter folder name makes the line far wider than the list.
    Run().LogError("<<COULD NOT WRITE TO DISK...>> ", "C:\\" + std::string(400, 'p') + "\\long.txt");
    QStringList typedInto;
    int horizontalRange = 0;
    // Typing, Delete and Backspace must all leave the text unchanged.
    RunCompletionThroughDetails([&] {
        memo->setFocus();
        QTest::keyClicks(memo, "typed");
        QTest::keyClick(memo, Qt::Key_Delete);
        QTest::keyClick(memo, Qt::Key_Backspace);
        typedInto = Lines(*memo);
        horizontalRange = memo->horizontalScrollBar()->maximum();
        m_details->BitBtn1->click();
    });
    // Four lines: a blank line, the heading, another blank line and the one logged entry.
    QCOMPARE(typedInto.size(), 4);
    QCOMPARE(typedInto.last().toStdString(), Run().ErrorLog.back());
    // The long path stays on one line and the list scrolls sideways instead.
    QVERIFY(horizontalRange > 0);
}

void TestSummary::leavingDetailsEndsCompletion_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("close button") << "button";
    QTest::newRow("close box") << "close box";
    QTest::newRow("escape") << "escape";
}

// The close button, the close box and Esc each leave the details window and end the completion
// dialog too.
void TestSummary::leavingDetailsEndsCompletion() {
    QFETCH(QString, way);
    const bool ended = RunCompletionThroughDetails([&] {
        if (way == "button")
            QTest::mouseClick(m_details->BitBtn1, Qt::LeftButton);
        else if (way == "close box")
            m_details->close();
        else
            QTest::keyClick(m_details->memerror2, Qt::Key_Escape);
    });
    QVERIFY(ended);
    QVERIFY(!m_details->isVisible());
    QVERIFY(!m_complete->isVisible());
}

void TestSummary::detailsWindowDesign() {
    QCOMPARE(m_details->windowTitle(), QString("Backup error details"));
    const Qt::WindowFlags flags = m_details->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QCOMPARE(m_details->BitBtn1->text(), QString("Close"));
    QCOMPARE(m_details->BitBtn1->size(), QSize(75, 25));
    QVERIFY(m_details->memerror2->isVisibleTo(m_details.get()));

    // The minimum size is the design size, 639 by 479.
    QCOMPARE(int(m_details->fsldetails->MinWidth()), 639);
    QCOMPARE(int(m_details->fsldetails->MinHeight()), 479);
    QVERIFY(m_details->fsldetails->Active());
    QVERIFY(m_details->fsldetails->AutoTrack());
    const QSize screen = m_details->screen()->size();
    // The maximum size follows the screen the window is on.
    QCOMPARE(int(m_details->fsldetails->MaxWidth()), screen.width());
    QCOMPARE(int(m_details->fsldetails->MaxHeight()), screen.height());

    m_details->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_details.get()));
    // frameGeometry includes the window frame, so the whole window opens at its minimum size.
    QCOMPARE(m_details->frameGeometry().size(), QSize(639, 479));
    // The list fills everything above the 45-pixel panel at the bottom.
    QCOMPARE(m_details->Panel1->geometry(), QRect(0, m_details->height() - 45, m_details->width(), 45));
    // The list and the 45-pixel panel together cover the full client width and height.
    QCOMPARE(m_details->memerror2->geometry(), QRect(0, 0, m_details->width(), m_details->height() - 45));
    m_details->hide();
}

void TestSummary::detailsCannotShrinkBelowDesignSize() {
    m_details->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_details.get()));
    // A request below the minimum size is held at 639 by 479.
    m_details->resize(300, 200);
    QCOMPARE(m_details->frameGeometry().size(), QSize(639, 479));

    const QSize screen = m_details->screen()->size();
    // Growing up to the screen size is allowed.
    m_details->resize(screen);
    QCOMPARE(m_details->frameGeometry().size(), screen);
    m_details->hide();
}

void TestSummary::closeButtonStaysCentred_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("expectedLeft");
    // expectedLeft is half the window width, truncated, minus 37 (half of the 75-pixel button,
    // truncated): 639 / 2 = 319, 319 - 37 = 282.
    QTest::newRow("design width, odd") << 639 << 282; // 319 - 37
    QTest::newRow("even") << 700 << 313;              // 350 - 37
    // 701 / 2 truncates to 350, so the button stays at 313, the same as for 700.
    QTest::newRow("odd, halves truncated") << 701 << 313;
    // 800 / 2 = 400, 400 - 37 = 363.
    QTest::newRow("wide") << 800 << 363;
}

void TestSummary::closeButtonStaysCentred() {
    QFETCH(int, width);
    QFETCH(int, expectedLeft);
    m_details->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_details.get()));
    // The frame's extra width is measured while the window is shown, so that the client resize
    // below gives the wanted frame width.
    const int frameWidth = m_details->frameGeometry().width() - m_details->width();
    // The height of 500 stays above the 479 minimum, so only the width is under test.
    m_details->resize(width - frameWidth, 500);
    QCOMPARE(m_details->frameGeometry().width(), width);
    QCOMPARE(m_details->BitBtn1->x(), expectedLeft);
    m_details->hide();
}

// QTEST_MAIN creates the QApplication that these dialogs need.
QTEST_MAIN(TestSummary)
#include "tst_summary.moc"
