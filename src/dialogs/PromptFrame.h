#pragma once
// What the disk prompt dialogs share: a fixed client area without border icons, the 8-point dialog font, a
// row of 75 x 25 buttons at the bottom, and closing only through a button whose press the engine's
// close-query rule allows. Only the buttons take the focus; Enter presses the focused one, Esc the cancel
// button if there is one.

#include <QDialog>
#include <QRadioButton>
#include <QString>

#include <vector>

#include "dialogs/WindowPlacement.h"
#include "backup/DiskPrompts.h"

class QLabel;
class QPushButton;

namespace vw {

// The glyph and key role of a bitmap button, after the standard button kinds.
enum class ButtonKind { Plain, Ok, Abort, Retry, No, Close };

enum class LabelStyle { Plain, Bold, BoldCentred, Wrapped };

// Where a stacked label goes: under the label before it, `gapAbove` pixels lower, `indent` pixels in. A width
// or height of 0 takes the rest of the row or the text's own height.
struct LabelPlace {
    int indent = 0;
    int gapAbove = 0;
    int width = 0;
    int height = 0;
};

// The dialog font: the system's dialog font at 8 points.
QFont DialogFont(const QWidget& widget);
QLabel* MakeDialogLabel(QWidget& parent, const char* name, const QString& text, LabelStyle style);
QPushButton* MakeBitmapButton(QWidget& parent, const char* name, const QString& caption, ButtonKind kind);
// Chains the widgets into the tab order, first to last.
void ChainTabOrder(const std::vector<QWidget*>& order);

// A radio button whose caption wraps at its width, as a long choice needs in a narrow group box. The caption
// text stays the one given.
class WrappedRadioButton : public QRadioButton {
public:
    WrappedRadioButton(const QString& text, QWidget* parent);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    QRect CaptionRect(int width) const;
};

class PromptFrame : public QDialog {
    Q_OBJECT
public:
    // The rules asked on every close attempt while the dialog is shown; none means any button closes.
    void SetRules(DiskPromptRules* rules) { m_rules = rules; }
    PromptKind Kind() const { return m_kind; }

    // Only the buttons close the dialog: neither Esc nor the window manager closes it by itself.
    void reject() override;

protected:
    PromptFrame(PromptKind kind, const char* name, const QString& caption, QSize client);

    // Stacks the labels from the top, each under the one before.
    QLabel* AddLabel(const char* name, const QString& text, LabelStyle style, LabelPlace place = {});
    // A button of the No kind becomes the cancel button, pressed by Esc.
    QPushButton* AddButton(const char* name, const QString& caption, ButtonKind kind, ModalResult result);
    // Places the buttons in one row at the bottom, centred, left to right in the given order.
    void ArrangeButtons(const std::vector<QPushButton*>& leftToRight);
    // The tab order; the first button has the focus when the dialog opens.
    void SetButtonOrder(const std::vector<QPushButton*>& tabOrder);

    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ButtonPressed(ModalResult result);

    PromptKind m_kind;
    DiskPromptRules* m_rules = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_firstButton = nullptr;
    int m_nextLabelTop;
};

} // namespace vw
