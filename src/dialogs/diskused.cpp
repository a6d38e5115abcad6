/*
 * Builds the disk options dialog and its delete clip, laying every control out by hand from the
 * constants below. On each show by the program, the rules object supplies a set-up that picks the
 * text, the enabled choices and the checked choice. Continue and Abort never close the dialog
 * directly: AskToClose hands the checked option and the pressed result to the rules, which may
 * erase the disk between SetErasing calls, change the result, or keep the dialog open.
 */
#include "dialogs/diskused.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStyle>

#include "app/AppWindows.h"
#include "dialogs/PromptFrame.h"
#include "dialogs/view.h"

namespace vw {

namespace {

constexpr int kClientWidth = 531;
constexpr int kClientHeight = 386;
constexpr int kMargin = 16;
constexpr int kTop = 12;
constexpr QSize kMessageSize(487, 37);
constexpr QSize kNoticeSize(437, 45);
constexpr int kGroupTop = 72;
constexpr int kGroupPadding = 12;
constexpr int kGroupTitleHeight = 22;
constexpr int kChoiceGap = 10;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
// The buttons form a column at the right edge, at x 531 - 16 - 75 = 440. The group box fills the
// room to its left less a padding gap, 440 - 16 - 12 = 412 wide.
constexpr int kButtonLeft = kClientWidth - kMargin - kButtonWidth;
constexpr int kGroupWidth = kButtonLeft - kMargin - kGroupPadding;
constexpr int kEraseGap = 12;
constexpr QSize kClipSize(304, 60);

const QRectF kFolder(24, 14, 52, 38);
const QRectF kBin(232, 12, 40, 44);
constexpr double kArcHeight = 16;

void DrawFolder(QPainter& painter) {
    painter.setPen(QPen(QColor(138, 106, 16), 1));
    painter.setBrush(QColor(242, 207, 91));
    // The tab is drawn first so that the body, drawn 4 pixels lower, covers the tab's lower half
    // and leaves only its top showing.
    painter.drawRoundedRect(QRectF(kFolder.left() + 2, kFolder.top(), 18, 8), 2, 2);
    painter.drawRect(kFolder.adjusted(0, 4, 0, 0));
}

void DrawBin(QPainter& painter) {
    const QPolygonF body({QPointF(kBin.left(), kBin.top() + 6), QPointF(kBin.right(), kBin.top() + 6),
                          QPointF(kBin.right() - 5, kBin.bottom()), QPointF(kBin.left() + 5, kBin.bottom())});
    painter.setPen(QPen(QColor(70, 70, 70), 1));
    painter.setBrush(QColor(190, 196, 204));
    painter.drawPolygon(body);
    // Slats are drawn every 8 pixels while clear of the right wall: with the bin spanning 232 to
    // 272 they fall at x 242, 250 and 258.
    for (double x = kBin.left() + 10; x < kBin.right() - 6; x += 8)
        painter.drawLine(QPointF(x, kBin.top() + 12), QPointF(x + 1, kBin.bottom() - 5));
    painter.drawRect(QRectF(kBin.left() - 3, kBin.top(), kBin.width() + 6, 5));
}

// The paper rises out of the folder, arcs over and shrinks as it drops into the bin.
void DrawPaper(QPainter& painter, double progress) {
    // Worked example: progress 0 starts at the folder centre, x 50 and y 18, at full size.
    // Progress 0.5 gives x 151 and y 18 - 16 + 3.5 = 5.5, with scale 0.85 and a 100-degree turn,
    // which is the top of the arc.
    const double x = kFolder.center().x() + (kBin.center().x() - kFolder.center().x()) * progress;
    const double y = kFolder.top() + 4 - 4 * kArcHeight * progress * (1 - progress) + 14 * progress * progress;
    const double scale = 1 - 0.6 * progress * progress;
    painter.save();
    painter.translate(x, y);
    painter.scale(scale, scale);
    painter.rotate(200 * progress);
    painter.setPen(QPen(QColor(96, 96, 96), 1));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(-8, -10, 16, 20));
    painter.restore();
}

} // namespace

DeleteAnimation::DeleteAnimation(QWidget* parent)
    : FrameAnimation(kClipSize, FrameCount, StopFrame, FrameIntervalMs, parent) {}

void DeleteAnimation::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawFolder(painter);
    // At the stop frame the paper has gone: only the folder and the bin are left.
    if (CurrentFrame() < StopFrame)
        DrawPaper(painter, static_cast<double>(CurrentFrame()) / StopFrame);
    DrawBin(painter);
}

// The window has only a title bar, with no close or system-menu button; since reject() is empty,
// Continue and Abort are the only ways out.
Tfmdiskused::Tfmdiskused() : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("fmdiskused");
    setWindowTitle("Disk options");
    setFont(DialogFont(*this));
    setFixedSize(kClientWidth, kClientHeight);
    MakeTexts();
    MakeChoices();
    MakeEraseNotice();
    MakeButtons();
    ChainTabOrder({BitBtn1, BitBtn2, rbcurrent, rbblankall, rbblankbackup, Rbnew, btnabort});
}

void Tfmdiskused::MakeTexts() {
    lblmessage = MakeDialogLabel(*this, "lblmessage",
                                 "The disk inserted  is not a blank disk. It already contains files and folders. "
                                 "Please select  the disk option you would like to use to continue your backup set.",
                                 LabelStyle::Wrapped);
    lblmessage->setGeometry(QRect(QPoint(kMargin, kTop), kMessageSize));
    lblnotice = MakeDialogLabel(*this, "lblnotice", "", LabelStyle::Bold);
    lblnotice->setWordWrap(true);
    lblnotice->setGeometry(QRect(QPoint(kMargin, kTop), kNoticeSize));
    lblnotice->hide();
}

void Tfmdiskused::MakeChoices() {
    GroupBox1 = new QGroupBox("Disk options:", this);
    GroupBox1->setObjectName("GroupBox1");
    m_choices = new QButtonGroup(this);
    const int choiceWidth = kGroupWidth - 2 * kGroupPadding;
    int top = kGroupTitleHeight;
    // Each choice takes the height its wrapped text needs at the group's inner width, 412 - 24 =
    // 388. The next choice is pushed down by that height plus 10.
    auto addChoice = [&](const char* name, const QString& text, DiskOption option) {
        auto* choice = new WrappedRadioButton(text, GroupBox1);
        choice->setObjectName(name);
        const int height = choice->heightForWidth(choiceWidth);
        choice->setGeometry(kGroupPadding, top, choiceWidth, height);
        top += height + kChoiceGap;
        // The button id is the DiskOption value, which lets SelectedOption and ApplySetUp map
        // between choices and options.
        m_choices->addButton(choice, static_cast<int>(option));
        return choice;
    };
    rbcurrent = addChoice("rbcurrent", "Use current disk as is.", DiskOption::UseCurrent);
    rbblankall =
        addChoice("rbblankall", "Blank and use currently inserted disk. {All files on this disk will be erased!}",
                  DiskOption::BlankAll);
    rbblankbackup =
        addChoice("rbblankbackup",
                  "Erase backup set on currently inserted disk. {All file other than backup sets will not be erased!}",
                  DiskOption::BlankBackup);
    Rbnew = addChoice("Rbnew", "Use new disk. {Insert new disk now and click <Continue> }", DiskOption::UseNew);
    rbcurrent->setChecked(true);
    // The group's height is the running top, so the box ends 10 pixels below the last choice and
    // that last gap serves as bottom padding.
    GroupBox1->setGeometry(kMargin, kGroupTop, kGroupWidth, top);
}

void Tfmdiskused::MakeEraseNotice() {
    const int top = GroupBox1->geometry().bottom() + kEraseGap;
    Label3 = MakeDialogLabel(*this, "Label3", "Deleting files and folders.", LabelStyle::Plain);
    Label3->adjustSize();
    Label3->move(kMargin, top);
    Label4 = MakeDialogLabel(*this, "Label4", "This may take a few minuets. Please wait.", LabelStyle::Plain);
    Label4->adjustSize();
    Label4->move(kMargin, Label3->geometry().bottom() + 2);
    andelete = new DeleteAnimation(this);
    andelete->setObjectName("andelete");
    // The clip is centred under the group box and held to the bottom margin: x = 16 + (412 - 304)
    // / 2 = 70 and y = 386 - 12 - 60 = 314.
    andelete->move(kMargin + (kGroupWidth - kClipSize.width()) / 2, kClientHeight - kTop - kClipSize.height());
    Label3->hide();
    Label4->hide();
    andelete->hide();
}

void Tfmdiskused::MakeButtons() {
    // View files and Continue start level with the middle of the group title, at 72 + 11 = 83,
    // with Continue 35 pixels lower. Abort lines up with the group's bottom edge.
    const int top = kGroupTop + kGroupTitleHeight / 2;
    BitBtn2 = MakeBitmapButton(*this, "BitBtn2", "View files", ButtonKind::Plain);
    BitBtn2->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    BitBtn2->setGeometry(kButtonLeft, top, kButtonWidth, kButtonHeight);
    connect(BitBtn2, &QPushButton::clicked, this, &Tfmdiskused::BitBtn2Click);

    BitBtn1 = MakeBitmapButton(*this, "BitBtn1", "Continue", ButtonKind::Plain);
    BitBtn1->setDefault(true);
    BitBtn1->setGeometry(kButtonLeft, top + kButtonHeight + kChoiceGap, kButtonWidth, kButtonHeight);
    // Continue passes no result of its own and leaves the result to the rules, which also receive
    // the checked option. Without rules, the dialog ends with None.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { AskToClose(ModalResult::None); });

    btnabort = MakeBitmapButton(*this, "btnabort", "Abort", ButtonKind::Abort);
    btnabort->setGeometry(kButtonLeft, GroupBox1->geometry().bottom() - kButtonHeight, kButtonWidth, kButtonHeight);
    connect(btnabort, &QPushButton::clicked, this, [this] { AskToClose(ModalResult::Abort); });
}

// The file list window is created after this dialog, so it is reached through its program-wide reference.
void Tfmdiskused::BitBtn2Click() {
    if (fmview != nullptr)
        fmview->exec();
}

DiskOption Tfmdiskused::SelectedOption() const {
    return static_cast<DiskOption>(m_choices->checkedId());
}

void Tfmdiskused::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    CentreOnScreen(*this);
    FormShow();
}

void Tfmdiskused::FormShow() {
    if (m_rules != nullptr)
        ApplySetUp(m_rules->SetUpDiskOptions());
    BitBtn1->setFocus(Qt::TabFocusReason);
    update();
}

void Tfmdiskused::ApplySetUp(const DiskOptionsSetUp& setUp) {
    lblnotice->setText(QString::fromStdString(setUp.notice));
    // When currentSet is true, the notice takes the message's place at the same position and Use
    // new disk is the only choice left enabled. The blank-backup choice also needs
    // blankBackupEnabled.
    lblnotice->setVisible(setUp.currentSet);
    lblmessage->setVisible(!setUp.currentSet);
    rbcurrent->setEnabled(!setUp.currentSet);
    rbblankall->setEnabled(!setUp.currentSet);
    rbblankbackup->setEnabled(!setUp.currentSet && setUp.blankBackupEnabled);
    Rbnew->setEnabled(true);
    btnabort->setEnabled(true);
    m_choices->button(static_cast<int>(setUp.selected))->setChecked(true);
}

// Enter on a choice means Continue; on a button the button itself takes it.
void Tfmdiskused::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && qobject_cast<QRadioButton*>(focusWidget()) != nullptr) {
        BitBtn1->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The erase blocks the GUI thread, so every change is painted at once rather than on the next event loop pass.
void Tfmdiskused::SetErasing(bool erasing) {
    // The focus widget is noted before the dialog is disabled, because disabling moves focus away;
    // it gets focus back once the erase ends.
    if (erasing)
        m_focusBeforeErase = focusWidget();
    setEnabled(!erasing);
    btnabort->setEnabled(!erasing);
    Label3->setVisible(erasing);
    Label4->setVisible(erasing);
    andelete->setVisible(erasing);
    andelete->SetActive(erasing);
    if (!erasing && m_focusBeforeErase != nullptr)
        m_focusBeforeErase->setFocus();
    repaint();
}

// The close-query: the rule decides the real result (it may erase first) or keeps the dialog open.
void Tfmdiskused::AskToClose(ModalResult pressed) {
    // The rules receive answer by reference and may change it. When they refuse, the result is
    // reset to None and the dialog stays open for another choice.
    ModalResult answer = pressed;
    if (m_rules != nullptr && !m_rules->DiskOptionsMayClose(SelectedOption(), answer, *this)) {
        setResult(static_cast<int>(ModalResult::None));
        return;
    }
    done(static_cast<int>(answer));
}

} // namespace vw
