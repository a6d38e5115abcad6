/*
 * Builds the progress window and keeps its two text lines current during a run. Showing it
 * disables the main window, resets the lines and starts the copy animation; a close by the program
 * reverses these steps. The file line is throttled: SetFileName always stores the text but paints
 * at most once per 20 ms frame. A single-shot timer paints the newest text when a call lands
 * inside a frame.
 */
#include "dialogs/progress.h"
#include "dialogs/WindowPlacement.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QWindow>

#include "backup/RunState.h"
#include "dialogs/CopyAnimation.h"
#include "support/funlib.h"

namespace vw {

namespace {

constexpr int kClientWidth = 414;
constexpr int kClientHeight = 118;
constexpr int kMargin = 10;
constexpr int kLineWidth = 393;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kFrameMs = 20;

const char* const kPleaseWait = "This may take a few minuets. Please wait.";
const char* const kStopTitle = "Stop backup";
const char* const kStopText = "Backup is in progress. Your backup set is not complete.\n"
                              " If you quit now one or more files will not be copied.\n"
                              " Are you sure you want to abort?";

} // namespace

Tfmprogress::Tfmprogress(QWidget* mainWindow)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_mainWindow(mainWindow) {
    setObjectName("fmprogress");
    setWindowTitle("Backup in progress");
    setFixedSize(kClientWidth, kClientHeight);

    // Each line is one font line plus 2 pixels tall, and the file line starts 2 pixels below the
    // action line.
    const int lineHeight = fontMetrics().height() + 2;
    lblaction = MakeLineLabel("lblaction", "Checking drive...", kMargin);
    lblfilename = MakeLineLabel("lblfilename", kPleaseWait, kMargin + lineHeight + 2);
    m_fileName = kPleaseWait;
    m_filePaintDue.setSingleShot(true);
    connect(&m_filePaintDue, &QTimer::timeout, this, &Tfmprogress::PaintFileName);

    anprogress = new CopyAnimation(this);
    anprogress->setObjectName("anprogress");
    anprogress->move(kMargin, kClientHeight - kMargin - anprogress->height());

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogAbortButton), "Abort", this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setGeometry(kClientWidth - kMargin - kButtonWidth, kClientHeight - kMargin - kButtonHeight, kButtonWidth,
                         kButtonHeight);
    // Enter and Space both press the window's only focusable control.
    BitBtn1->setAutoDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &Tfmprogress::BitBtn1Click);
}

QLabel* Tfmprogress::MakeLineLabel(const char* name, const QString& designText, int top) {
    auto* label = new QLabel(designText, this);
    label->setObjectName(name);
    // Plain text: a file name such as "<draft>.txt" must not be read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    label->setGeometry(kMargin, top, kLineWidth, fontMetrics().height() + 2);
    return label;
}

bool Tfmprogress::SetAction(const QString& text) {
    if (lblaction->text() == text)
        return false;
    lblaction->setText(text);
    lblaction->repaint();
    return true;
}

void Tfmprogress::SetFileName(const QString& text) {
    m_fileName = text;
    if (m_sinceFilePaint.isValid() && !m_sinceFilePaint.hasExpired(kFrameMs)) {
        // Worked example: after a paint 7 ms ago, the timer is armed for 13 ms. Calls before it
        // fires only replace m_fileName, so the timer paints the newest name. A running timer is
        // not restarted, so a steady stream of names cannot postpone the paint.
        if (!m_filePaintDue.isActive())
            m_filePaintDue.start(kFrameMs - static_cast<int>(m_sinceFilePaint.elapsed()));
        return;
    }
    PaintFileName();
}

void Tfmprogress::PaintFileName() {
    // The timer is stopped so that a direct paint leaves nothing pending to paint the same text
    // again.
    m_filePaintDue.stop();
    lblfilename->setText(m_fileName);
    lblfilename->repaint();
    m_sinceFilePaint.start();
}

void Tfmprogress::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    CentreOnScreen(*this);
    // The window has no Qt parent, so it is tied to the main window here to keep the window system
    // holding it above the main window.
    if (windowHandle() && m_mainWindow->windowHandle())
        windowHandle()->setTransientParent(m_mainWindow->windowHandle());
    FormShow();
}

// The window has no close box; a close request from the window manager (Alt+F4) is refused, while the
// program's own close() always goes through.
void Tfmprogress::closeEvent(QCloseEvent* event) {
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void Tfmprogress::FormShow() {
    m_mainWindow->setEnabled(false);
    lblaction->setText("Checking drive and files...");
    m_filePaintDue.stop();
    // The pending timer is stopped together with the name reset, so a name from an earlier run is
    // not painted over the wait text.
    m_fileName = kPleaseWait;
    lblfilename->setText(kPleaseWait);
    anprogress->SetActive(true);
}

void Tfmprogress::FormClose() {
    m_mainWindow->setEnabled(true);
    anprogress->SetActive(false);
}

void Tfmprogress::BitBtn1Click() {
    if (!AskQuestion(kStopTitle, kStopText))
        return;
    // The flag is only a request. close() reaches closeEvent as a close by the program, so
    // FormClose re-enables the main window and stops the animation before focus returns to it.
    Run().AbortRequested = true;
    close();
    m_mainWindow->setEnabled(true);
    m_mainWindow->activateWindow();
}

} // namespace vw
