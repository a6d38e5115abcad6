#pragma once
// The disk options dialog: the disk in the drive is not blank, and the user chooses to use it as it is, to
// erase it or the old backup set on it, or to put in a new disk. The engine's close-query rule carries out
// the choice, erasing through this dialog's EraseView, before the dialog closes.

#include <QDialog>

#include "backup/DiskPrompts.h"
#include "dialogs/FrameAnimation.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace vw {

// The delete-files activity clip: a sheet of paper drops from a folder into a waste bin, over and over.
class DeleteAnimation : public FrameAnimation {
public:
    static constexpr int FrameCount = 25;
    // Shown while inactive: the paper has gone into the bin.
    static constexpr int StopFrame = 24;
    static constexpr int FrameIntervalMs = 60;

    explicit DeleteAnimation(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class Tfmdiskused : public QDialog, public EraseView {
    Q_OBJECT
public:
    Tfmdiskused();

    // The rules set up the dialog on show and decide every close; none means the buttons close at once.
    void SetRules(DiskPromptRules* rules) { m_rules = rules; }
    DiskOption SelectedOption() const;

    void SetErasing(bool erasing) override;
    // No cancel button: Esc does nothing, and the window manager cannot close the dialog either.
    void reject() override {}

    QLabel* lblmessage;
    QLabel* lblnotice;
    QGroupBox* GroupBox1;
    QRadioButton* rbcurrent;
    QRadioButton* rbblankall;
    QRadioButton* rbblankbackup;
    QRadioButton* Rbnew;
    QLabel* Label3;
    QLabel* Label4;
    DeleteAnimation* andelete;
    QPushButton* BitBtn2; // View files
    QPushButton* BitBtn1; // Continue
    QPushButton* btnabort;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void MakeTexts();
    void MakeChoices();
    void MakeEraseNotice();
    void MakeButtons();
    void FormShow();
    void ApplySetUp(const DiskOptionsSetUp& setUp);
    void AskToClose(ModalResult pressed);
    void BitBtn2Click();

    DiskPromptRules* m_rules = nullptr;
    QButtonGroup* m_choices;
    QWidget* m_focusBeforeErase = nullptr;
};

} // namespace vw
