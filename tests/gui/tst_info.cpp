// The about and instructions windows: their sizes and texts, where the about window's buttons lead, and the
// instructions window's size limits, centred Close button and manual.

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <string>
#include <vector>

#include "app/AppWindows.h"
#include "components/Frmszlmt.h"
#include "dialogs/About.h"
#include "dialogs/Instructions.h"
#include "support/ForwardingPlatform.h"
#include "support/TempTree.h"

// Registered and unregistered at file scope, outside any namespace, as the Qt resource macros
// require; missingManualLeavesTheViewerEmpty calls both to take the manual away and put it back.
static void UnregisterInfoResources() {
    Q_CLEANUP_RESOURCE(info);
}
static void RegisterInfoResources() {
    Q_INIT_RESOURCE(info);
}

using namespace vw;

namespace {

// Runs `step` once the running modal loop has started; a watchdog ends every loop should the step not.
void WhenModalLoopRuns(const std::function<void()>& step) {
    // A zero-delay single shot fires only once an event loop processes events, so when it is
    // queued just before exec() it runs inside that dialog's own modal loop.
    QTimer::singleShot(0, step);
}

// A block counts as a heading when its first fragment is bold at exactly 16 points, which is what
// the reader makes of \b with \fs32 (32 half points); later fragments of the block are not
// checked.
QStringList HeadingsOf(const QTextDocument& document) {
    QStringList headings;
    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
        const QTextCharFormat format = block.begin().fragment().charFormat();
        if (format.fontWeight() == QFont::Bold && format.fontPointSize() == 16.0)
            headings << block.text();
    }
    return headings;
}

QSet<QString> FontsOf(const QTextDocument& document, double pointSize) {
    QSet<QString> fonts;
    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (format.fontPointSize() != pointSize)
                continue;
            for (const QString& family : format.fontFamilies().toStringList())
                fonts.insert(family);
        }
    }
    return fonts;
}

// A desktop that cannot open anything and remembers what it was asked to open.
class RefusingDesktop : public test::ForwardingPlatform {
public:
    // Returning false reports the refusal to the caller; the address is recorded first so the test
    // can still see what was asked for.
    bool OpenInDesktop(const std::string& document) override {
        opened.push_back(document);
        return false;
    }
    std::vector<std::string> opened;
};

} // namespace

class TestInfoWindows : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void aboutWindowHasItsSizesAndTexts();
    void aboutOpensWithFocusOnCheckAndEnterPressesIt();
    void tabOrderIsCheckInstructionsOk();
    void addressesGoToTheDesktopAndTheWindowStaysOpen();
    void addressesReachThePlatformAndARefusalShowsNothing();
    void okClosesWithModalResultOk();
    void instructionsShowModallyThenCloseTheAboutWindow();
    void instructionsWindowKeepsItsMinimumAndGrowsToTheScreen();
    void closeButtonStaysCentred_data();
    void closeButtonStaysCentred();
    void manualShowsTheTenSectionsInOrder();
    void missingManualLeavesTheViewerEmpty();
};

// The instructions window is reached through the global FmInstructions; a test that points it at a
// window on its own stack must not leave it dangling for the next test.
void TestInfoWindows::cleanup() {
    FmInstructions = nullptr;
}

void TestInfoWindows::aboutWindowHasItsSizesAndTexts() {
    Tfmabout about;
    QCOMPARE(about.windowTitle(), QString("About Vaultwick"));
    QCOMPARE(about.size(), QSize(289, 224));
    QCOMPARE(about.Panel1->size(), QSize(273, 177));
    QCOMPARE(about.ProductName->text(), QString("Vaultwick"));
    QVERIFY(about.ProductName->font().bold());
    QCOMPARE(about.ProductName->font().pointSize(), 12);
    QCOMPARE(about.Version->text(), QString("Version 2.0.3"));
    QVERIFY(about.Version->font().bold());
    QCOMPARE(about.Version->font().pointSize(), 10);
    QCOMPARE(about.Label3->font().pointSize(), 10);
    QCOMPARE(about.Label4->font().pointSize(), 8);
    QVERIFY(about.Label4->text().contains("Pellmoor"));
    QVERIFY(!about.ProgramIcon->pixmap().isNull());

    const QFont link = about.Label8->font();
    QCOMPARE(link.family(), QString("Times New Roman"));
    QVERIFY(link.bold() && link.underline());
    QCOMPARE(link.pointSize(), 10);
    QCOMPARE(about.Label8->cursor().shape(), Qt::PointingHandCursor);

    QCOMPARE(about.BitBtn3->text(), QString("Check for new version"));
    QCOMPARE(about.BitBtn3->size(), QSize(141, 25));
    QCOMPARE(about.BitBtn2->text(), QString("OK"));
    QCOMPARE(about.BitBtn1->text(), QString("Instructions"));
    QCOMPARE(about.BitBtn1->size(), QSize(113, 25));
    // BitBtn1 is the default button, yet focus starts on BitBtn3, as
    // aboutOpensWithFocusOnCheckAndEnterPressesIt checks.
    QVERIFY(about.BitBtn1->isDefault());
    // Under the panel, OK on the left.
    QVERIFY(about.BitBtn2->y() >= about.Panel1->geometry().bottom());
    QVERIFY(about.BitBtn2->x() < about.BitBtn1->x());
}

void TestInfoWindows::aboutOpensWithFocusOnCheckAndEnterPressesIt() {
    Tfmabout about;
    std::vector<std::string> opened;
    about.SetDocumentOpener([&opened](const std::string& address) { opened.push_back(address); });
    about.show();
    QVERIFY(QTest::qWaitForWindowActive(&about));
    QCOMPARE(QApplication::focusWidget(), about.BitBtn3);

    // Return goes to the focused Check button and not to the default Instructions button; exactly
    // one address is opened and no instructions window appears.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(opened, std::vector<std::string>{"https://www.pellmoor.com/update.php?sw=backup&ver=02.00.03.00"});
    QVERIFY(about.isVisible());

    // Shown again later, the focus is back on the same button.
    // (The offscreen platform does not activate a window shown again, so the window's own focus is compared.)
    about.BitBtn2->setFocus();
    QCOMPARE(about.focusWidget(), about.BitBtn2);
    about.hide();
    about.show();
    QCOMPARE(about.focusWidget(), about.BitBtn3);
}

void TestInfoWindows::tabOrderIsCheckInstructionsOk() {
    Tfmabout about;
    about.show();
    QVERIFY(QTest::qWaitForWindowActive(&about));
    std::vector<QWidget*> order{QApplication::focusWidget()};
    for (int step = 0; step < 3; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.push_back(QApplication::focusWidget());
    }
    // Three Tab presses visit four widgets, and the last entry matches the first, so the order
    // wraps back to the Check button.
    const std::vector<QWidget*> expected{about.BitBtn3, about.BitBtn1, about.BitBtn2, about.BitBtn3};
    QCOMPARE(order, expected);
}

void TestInfoWindows::addressesGoToTheDesktopAndTheWindowStaysOpen() {
    Tfmabout about;
    std::vector<std::string> opened;
    about.SetDocumentOpener([&opened](const std::string& address) { opened.push_back(address); });
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));

    QTest::mouseClick(about.BitBtn3, Qt::LeftButton);
    QTest::mouseClick(about.Label8, Qt::LeftButton);
    // The right click opens nothing: the expected list holds only the two left-click addresses.
    QTest::mouseClick(about.Label8, Qt::RightButton);

    const std::vector<std::string> expected{"https://www.pellmoor.com/update.php?sw=backup&ver=02.00.03.00",
                                            "https://www.pellmoor.com/"};
    QCOMPARE(opened, expected);
    QVERIFY(about.isVisible());
}

void TestInfoWindows::addressesReachThePlatformAndARefusalShowsNothing() {
    RefusingDesktop desktop;
    test::ScopedPlatform installed(desktop);
    Tfmabout about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));

    QTest::mouseClick(about.BitBtn3, Qt::LeftButton);
    QTest::mouseClick(about.Label8, Qt::LeftButton);

    const std::vector<std::string> expected{"https://www.pellmoor.com/update.php?sw=backup&ver=02.00.03.00",
                                            "https://www.pellmoor.com/"};
    QCOMPARE(desktop.opened, expected);
    QVERIFY(about.isVisible());
    // Exactly one visible top-level window, the about window itself, means the refused open raised
    // no message box.
    int visibleWindows = 0;
    for (const QWidget* window : QApplication::topLevelWidgets())
        visibleWindows += window->isVisible() ? 1 : 0;
    QCOMPARE(visibleWindows, 1);
}

void TestInfoWindows::okClosesWithModalResultOk() {
    Tfmabout about;
    WhenModalLoopRuns([&about] { about.BitBtn2->click(); });
    // exec() returns 1, the accepted result, when OK is clicked from inside the modal loop.
    QCOMPARE(about.exec(), 1);
    QVERIFY(!about.isVisible());
}

void TestInfoWindows::instructionsShowModallyThenCloseTheAboutWindow() {
    TFmInstructions instructions;
    FmInstructions = &instructions;
    Tfmabout about;
    bool instructionsShownModally = false;
    bool aboutOpenMeanwhile = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // If a step never runs, the watchdog rejects both dialogs after 10 seconds so that every
    // exec() returns and the test fails instead of hanging.
    connect(&watchdog, &QTimer::timeout, [&] {
        instructions.reject();
        about.reject();
    });
    watchdog.start(10000);

    // The inner step is queued before BitBtn1 is clicked, because that click does not return until
    // the instructions window's own exec() ends; the inner step therefore runs inside that nested
    // loop, while both windows are up.
    WhenModalLoopRuns([&] {
        WhenModalLoopRuns([&] {
            instructionsShownModally = instructions.isVisible() && instructions.isModal();
            aboutOpenMeanwhile = about.isVisible();
            instructions.btnclose->click();
        });
        about.BitBtn1->click();
    });
    about.exec();

    // A watchdog that is still active shows that the windows closed through their buttons and not
    // through its timeout.
    QVERIFY(watchdog.isActive());
    QVERIFY(instructionsShownModally);
    QVERIFY(aboutOpenMeanwhile);
    QVERIFY(!instructions.isVisible());
    QVERIFY(!about.isVisible());
}

void TestInfoWindows::instructionsWindowKeepsItsMinimumAndGrowsToTheScreen() {
    TFmInstructions instructions;
    const QSize screen = QGuiApplication::primaryScreen()->size();
    QCOMPARE(instructions.windowTitle(), QString("Vaultwick (instructions)"));
    QVERIFY(instructions.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(instructions.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(instructions.fslinstructions->Active());
    QCOMPARE(int(instructions.fslinstructions->MinWidth()), 639);
    QCOMPARE(int(instructions.fslinstructions->MinHeight()), 478);
    QCOMPARE(int(instructions.fslinstructions->MaxWidth()), screen.width());
    QCOMPARE(int(instructions.fslinstructions->MaxHeight()), screen.height());

    instructions.show();
    QVERIFY(QTest::qWaitForWindowExposed(&instructions));
    // The size limits apply to the outer frame, so the frame's extra width and height are measured
    // once and used to check the client size.
    const QSize frame = instructions.frameGeometry().size() - instructions.size();
    instructions.resize(100, 100);
    // A request of 100 by 100 is raised to the 639 by 478 minimum; a request twice the screen's
    // size is cut to the screen.
    QCOMPARE(instructions.frameGeometry().size(), QSize(639, 478));
    instructions.resize(screen * 2);
    QCOMPARE(instructions.frameGeometry().size(), screen);
    QCOMPARE(instructions.size() + frame, screen);

    QVERIFY(instructions.rtinstructions->isReadOnly());
    QCOMPARE(instructions.rtinstructions->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(instructions.rtinstructions->lineWrapMode(), QTextEdit::WidgetWidth);
    QCOMPARE(instructions.Panel1->height(), 41);
    // The 41-pixel button panel sits against the bottom edge of the client area.
    QCOMPARE(instructions.Panel1->geometry().bottom(), instructions.rect().bottom());
    QCOMPARE(instructions.btnclose->text(), QString("&Close"));
    QCOMPARE(instructions.btnclose->size(), QSize(75, 25));
}

void TestInfoWindows::closeButtonStaysCentred_data() {
    QTest::addColumn<int>("outerWidth");
    QTest::addColumn<int>("left");
    // The expected left edge is half the outer width minus half of the 75-pixel button, each half
    // rounded toward zero; for 639 that is 319 - 37 = 282.
    QTest::newRow("minimum") << 639 << 282; // 319 - 37
    QTest::newRow("even") << 700 << 313;    // 350 - 37
    QTest::newRow("odd") << 701 << 313;     // 350 - 37: each half rounds toward zero
    QTest::newRow("wider") << 777 << 351;   // 388 - 37
}

void TestInfoWindows::closeButtonStaysCentred() {
    QFETCH(int, outerWidth);
    QFETCH(int, left);
    TFmInstructions instructions;
    instructions.show();
    QVERIFY(QTest::qWaitForWindowExposed(&instructions));
    const int frameWidth = instructions.frameGeometry().width() - instructions.width();
    // resize() sets the client size, so the frame width is subtracted to get the outer width the
    // row asks for; QTRY_COMPARE waits for the platform to apply it.
    instructions.resize(outerWidth - frameWidth, 500);
    QTRY_COMPARE(instructions.frameGeometry().width(), outerWidth);
    QCOMPARE(instructions.btnclose->x(), left);
}

void TestInfoWindows::manualShowsTheTenSectionsInOrder() {
    TFmInstructions instructions;
    const QTextDocument& manual = *instructions.rtinstructions->document();
    const QStringList expected{
        "OVERVIEW",   "DESTINATION DRIVE", "HINT BUTTON",   "ABOUT BUTTON", "MAIN AND SECOND BUTTONS",
        "ADD BUTTON", "REMOVE BUTTON",     "BACKUP BUTTON", "CLOSE BUTTON", "FINAL NOTES"};
    // The ten headings are found by HeadingsOf, so each must be bold at 16 points; body text at 12
    // points uses both Arial and Times New Roman.
    QCOMPARE(HeadingsOf(manual), expected);
    const QSet<QString> bodyFonts = FontsOf(manual, 12.0);
    QVERIFY(bodyFonts.contains("Arial"));
    QVERIFY(bodyFonts.contains("Times New Roman"));
    QVERIFY(manual.toPlainText().contains("/media/"));
    QVERIFY(manual.toPlainText().contains(QString::fromUtf8("\u201Cjohn Main backup\u201D")));
}

void TestInfoWindows::missingManualLeavesTheViewerEmpty() {
    {
        // Building one window while the resources are still registered shows that the viewer is
        // empty below only because the manual was removed.
        TFmInstructions withManual; // the resources are registered by now
        QVERIFY(!withManual.rtinstructions->document()->isEmpty());
    }
    UnregisterInfoResources();
    // With the resources unregistered the manual can no longer be found, so a window built now
    // gets no text at all.
    QVERIFY(FindProgramResource("TEXT", "INSTR").isEmpty());
    TFmInstructions instructions;
    RegisterInfoResources();
    QVERIFY(instructions.rtinstructions->document()->isEmpty());
    // Re-registered, the lookup ignores the case of both the type and the name: "text" and "Instr"
    // still find ":/TEXT/INSTR".
    QCOMPARE(FindProgramResource("text", "Instr"), QString(":/TEXT/INSTR"));
}

QTEST_MAIN(TestInfoWindows)
#include "tst_info.moc"
