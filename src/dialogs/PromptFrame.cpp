/*
 * Shared pieces for the prompt dialogs: styled labels, glyph buttons, tab chaining, a radio button
 * whose caption wraps, and PromptFrame. PromptFrame stacks labels down from a running top and
 * places buttons in a centred row at the bottom. It routes each button's result through an
 * optional rule object before closing. Escape clicks the No button when it is enabled, and reject
 * is empty, so only a button press ends the dialog.
 */
#include "dialogs/PromptFrame.h"
#include "dialogs/WindowPlacement.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace vw {

namespace {

constexpr int kMargin = 16;
constexpr int kTop = 12;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 8;
constexpr int kButtonBottom = 10;
constexpr int kDialogPointSize = 8;
constexpr int kBoldPointSize = 10;

QStyle::StandardPixmap GlyphOf(ButtonKind kind) {
    // Maps each button kind to a standard style glyph; Plain falls through to the drive glyph
    // below.
    switch (kind) {
    case ButtonKind::Ok:
        return QStyle::SP_DialogOkButton;
    case ButtonKind::Abort:
        return QStyle::SP_DialogAbortButton;
    case ButtonKind::Retry:
        return QStyle::SP_DialogRetryButton;
    case ButtonKind::No:
        return QStyle::SP_DialogNoButton;
    case ButtonKind::Close:
        return QStyle::SP_DialogCloseButton;
    case ButtonKind::Plain:
        break;
    }
    // The plain buttons of the prompts all mean "a disk is in the drive now".
    return QStyle::SP_DriveFDIcon;
}

} // namespace

QFont DialogFont(const QWidget& widget) {
    QFont font = widget.font();
    font.setPointSize(kDialogPointSize);
    return font;
}

QLabel* MakeDialogLabel(QWidget& parent, const char* name, const QString& text, LabelStyle style) {
    auto* label = new QLabel(text, &parent);
    label->setObjectName(name);
    // Plain text: "<Retry>" and a file name such as "<draft>.txt" must not be read as markup.
    label->setTextFormat(Qt::PlainText);
    // Only Wrapped labels wrap; the other styles keep a single line.
    label->setWordWrap(style == LabelStyle::Wrapped);
    if (style == LabelStyle::Bold || style == LabelStyle::BoldCentred) {
        QFont font = label->font();
        font.setBold(true);
        font.setPointSize(kBoldPointSize);
        label->setFont(font);
    }
    // BoldCentred is centred horizontally, the rest align left; every style is top-aligned.
    label->setAlignment((style == LabelStyle::BoldCentred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
    return label;
}

QPushButton* MakeBitmapButton(QWidget& parent, const char* name, const QString& caption, ButtonKind kind) {
    auto* button = new QPushButton(parent.style()->standardIcon(GlyphOf(kind)), caption, &parent);
    button->setObjectName(name);
    // Enter presses the button that has the focus, whichever carries the default mark.
    button->setAutoDefault(true);
    // Only an Ok button carries the default mark.
    button->setDefault(kind == ButtonKind::Ok);
    return button;
}

void ChainTabOrder(const std::vector<QWidget*>& order) {
    // Links each adjacent pair; with fewer than two widgets the loop does not run.
    for (std::size_t index = 1; index < order.size(); ++index)
        QWidget::setTabOrder(order[index - 1], order[index]);
}

WrappedRadioButton::WrappedRadioButton(const QString& text, QWidget* parent) : QRadioButton(text, parent) {}

QRect WrappedRadioButton::CaptionRect(int width) const {
    QStyleOptionButton option;
    initStyleOption(&option);
    // The caption starts after the indicator's width plus the style's spacing.
    const int left = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &option, this) +
                     style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, &option, this);
    // Width is at least 1 even when the widget is narrower than the indicator; the tall room lets
    // the bounding rectangle report the full wrapped height.
    const QRect room(left, 0, std::max(1, width - left), QWIDGETSIZE_MAX / 2);
    const QRect used = fontMetrics().boundingRect(room, Qt::AlignLeft | Qt::TextWordWrap, text());
    return QRect(left, 0, room.width(), used.height());
}

int WrappedRadioButton::heightForWidth(int width) const {
    QStyleOptionButton option;
    initStyleOption(&option);
    const int indicator = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, &option, this);
    // The taller of the indicator and the wrapped caption, plus 2 pixels.
    return std::max(indicator, CaptionRect(width).height()) + 2;
}

QSize WrappedRadioButton::sizeHint() const {
    // Width from QRadioButton's hint, height from the current width, so the hint grows as the
    // caption wraps.
    return QSize(QRadioButton::sizeHint().width(), heightForWidth(width()));
}

void WrappedRadioButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style draws the indicator beside the first line only; the caption is drawn wrapped below.
    option.text.clear();
    // The style's focus frame is suppressed because one is drawn around the wrapped caption below.
    option.state &= ~QStyle::State_HasFocus;
    // The indicator is drawn in a strip one text line high plus 2 pixels.
    option.rect = QRect(0, 0, width(), fontMetrics().height() + 2);
    painter.drawControl(QStyle::CE_RadioButton, option);

    const QRect caption = CaptionRect(width());
    style()->drawItemText(&painter, caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, palette(), isEnabled(),
                          text(), QPalette::WindowText);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = caption.adjusted(-1, 0, 1, 1);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

bool WrappedRadioButton::hitButton(const QPoint& position) const {
    // The whole widget responds to clicks, including the wrapped lines below the indicator.
    return rect().contains(position);
}

PromptFrame::PromptFrame(PromptKind kind, const char* name, const QString& caption, QSize client)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_kind(kind), m_nextLabelTop(kTop) {
    setObjectName(name);
    setWindowTitle(caption);
    setFont(DialogFont(*this));
    setFixedSize(client);
}

QLabel* PromptFrame::AddLabel(const char* name, const QString& text, LabelStyle style, LabelPlace place) {
    QLabel* label = MakeDialogLabel(*this, name, text, style);
    const int left = kMargin + place.indent;
    // A width of zero or less fills to the right margin: in a 300-wide dialog with no indent, left
    // is 16 and width is 300 - 16 - 16 = 268.
    const int width = place.width > 0 ? place.width : this->width() - kMargin - left;
    int height = place.height;
    if (height <= 0)
        height = style == LabelStyle::Wrapped ? label->heightForWidth(width) : label->sizeHint().height();
    const int top = m_nextLabelTop + place.gapAbove;
    // A Plain label keeps its width: text that does not fit is clipped, not wrapped.
    label->setGeometry(left, top, width, height);
    // The running top moves below this label, so the next one stacks beneath it after its own
    // gapAbove.
    m_nextLabelTop = top + height;
    return label;
}

QPushButton* PromptFrame::AddButton(const char* name, const QString& caption, ButtonKind kind, ModalResult result) {
    QPushButton* button = MakeBitmapButton(*this, name, caption, kind);
    button->setFixedSize(kButtonWidth, kButtonHeight);
    // The result is captured by value, so each button reports its own answer.
    connect(button, &QPushButton::clicked, this, [this, result] { ButtonPressed(result); });
    if (kind == ButtonKind::No)
        m_cancelButton = button;
    return button;
}

void PromptFrame::ArrangeButtons(const std::vector<QPushButton*>& leftToRight) {
    const int count = static_cast<int>(leftToRight.size());
    // Example: three buttons make a 241-pixel row (3 × 75 + 2 × 8); in a 300-wide dialog the row
    // starts at (300 - 241) / 2 = 29.
    const int rowWidth = count * kButtonWidth + (count - 1) * kButtonGap;
    int left = (width() - rowWidth) / 2;
    // The row sits 10 pixels above the bottom edge.
    const int top = height() - kButtonBottom - kButtonHeight;
    for (QPushButton* button : leftToRight) {
        button->move(left, top);
        left += kButtonWidth + kButtonGap;
    }
}

void PromptFrame::SetButtonOrder(const std::vector<QPushButton*>& tabOrder) {
    ChainTabOrder(std::vector<QWidget*>(tabOrder.begin(), tabOrder.end()));
    // The first button in tab order takes the focus on show.
    m_firstButton = tabOrder.empty() ? nullptr : tabOrder.front();
}

// Empty, so QDialog's own Escape and close handling cannot end the prompt.
void PromptFrame::reject() {}

void PromptFrame::keyPressEvent(QKeyEvent* event) {
    // Escape without modifiers is consumed even when there is no usable No button, so QDialog
    // never sees it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (m_cancelButton != nullptr && m_cancelButton->isEnabled())
            m_cancelButton->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void PromptFrame::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    CentreOnScreen(*this);
    // Tab focus reason, so the button shows its focus as if the user had tabbed to it.
    if (m_firstButton != nullptr)
        m_firstButton->setFocus(Qt::TabFocusReason);
}

// The close-query: the rule may refuse (it has shown its warning) or change the answer.
void PromptFrame::ButtonPressed(ModalResult result) {
    ModalResult answer = result;
    // A refusal leaves the result at None and keeps the dialog open; otherwise it closes with the
    // answer, which the rule may have changed.
    if (m_rules != nullptr && !m_rules->PromptMayClose(m_kind, answer)) {
        setResult(static_cast<int>(ModalResult::None));
        return;
    }
    done(static_cast<int>(answer));
}

} // namespace vw
