#include "dialogs/complete.h"
#include "dialogs/WindowPlacement.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStringList>
#include <QStyle>

#include <algorithm>

#include "dialogs/error.h"

namespace vw {

namespace {

constexpr int kClientWidth = 356;
constexpr int kClientHeight = 141;
constexpr int kMargin = 12;
constexpr int kTop = 18;
// Extra room between the lines of the sentence, which has the dialog to itself above the buttons.
constexpr int kLineGap = 6;
constexpr int kNumberWidth = 33;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 6;
constexpr int kButtonMargin = 8;

const char* const kLine1 = "Backup has finished  making your backup set.  Durring this process";
const char* const kLine2Start = "there were";
const char* const kLine2End = "errors encountered.  Click <Details> below to ";
const char* const kLine3 = "view these error messages.";
constexpr double kSmallestPointSize = 6;

int SentenceWidth(const QFont& font) {
    const QFontMetrics metrics(font);
    const int line2 = metrics.horizontalAdvance(kLine2Start) + kNumberWidth + metrics.horizontalAdvance(kLine2End);
    return std::max({metrics.horizontalAdvance(kLine1), line2, metrics.horizontalAdvance(kLine3)});
}

// The sentence was laid out for a narrow 8-point face; in a wider face it is set smaller rather than clipped,
// so that the dialog keeps its size and every word stays visible.
QFont FontFittingSentence(QFont font) {
    constexpr int available = kClientWidth - 2 * kMargin;
    if (font.pointSizeF() <= 0)
        font.setPointSizeF(QFontInfo(font).pointSizeF());
    while (SentenceWidth(font) > available && font.pointSizeF() > kSmallestPointSize)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    return font;
}

} // namespace

QString ErrorDetailsText(const RunState& run) {
    QStringList lines;
    if (run.ErrorCount > 0)
        lines << ""
              << "VAULTWICK COULD NOT BACKUP THE FOLLOWING FILES:"
              << "";
    else
        lines << ""
              << "VAULTWICK DID NOT ENCOUNTER ANY ERRORS.";
    lines.reserve(lines.size() + static_cast<qsizetype>(run.ErrorLog.size()));
    for (const std::string& line : run.ErrorLog)
        lines << QString::fromStdString(line);
    return lines.join('\n');
}

Tfmcomplete::Tfmcomplete(TFmDetails& details, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_details(details) {
    setObjectName("fmcomplete");
    setWindowTitle("Backup complete");
    setFixedSize(kClientWidth, kClientHeight);
    setFont(FontFittingSentence(font()));

    // One sentence over three lines; the count sits between "there were" and the rest of line two.
    const int lineStep = fontMetrics().height() + kLineGap;
    Label1 = MakeLabel("Label1", kLine1, kMargin, kTop);
    Label2 = MakeLabel("Label2", kLine2Start, kMargin, kTop + lineStep);
    lblnumber = MakeLabel("lblnumber", "0", Label2->geometry().right() + 1, kTop + lineStep);
    lblnumber->setFixedWidth(kNumberWidth);
    lblnumber->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label4 = MakeLabel("Label4", kLine2End, lblnumber->geometry().right() + 1, kTop + lineStep);
    Label5 = MakeLabel("Label5", kLine3, kMargin, kTop + 2 * lineStep);
    MakeButtons();

    connect(&m_details, &QDialog::finished, this, &QDialog::close);
}

QLabel* Tfmcomplete::MakeLabel(const char* name, const QString& text, int left, int top) {
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    // Plain text keeps "<Details>" from being taken for markup.
    label->setTextFormat(Qt::PlainText);
    label->adjustSize();
    label->move(left, top);
    return label;
}

void Tfmcomplete::MakeButtons() {
    const int top = kClientHeight - kButtonMargin - kButtonHeight;
    const int closeLeft = kClientWidth - kButtonMargin - kButtonWidth;
    BitBtn1 = new QPushButton("Details", this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setGeometry(closeLeft - kButtonGap - kButtonWidth, top, kButtonWidth, kButtonHeight);
    connect(BitBtn1, &QPushButton::clicked, this, &Tfmcomplete::BitBtn1Click);

    BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), "Close", this);
    BitBtn2->setObjectName("BitBtn2");
    BitBtn2->setGeometry(closeLeft, top, kButtonWidth, kButtonHeight);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::close);
}

void Tfmcomplete::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    CentreOnScreen(*this);
    BitBtn1->setFocus();
}

// Rebuilt in full on every press, so pressing twice shows the same text, not a doubled one.
void Tfmcomplete::BitBtn1Click() {
    m_details.memerror2->setPlainText(ErrorDetailsText(Run()));
    m_details.exec();
}

} // namespace vw
