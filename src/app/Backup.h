#pragma once
// The main window: the active backup list, the switch between the Main and the Second list, the destination
// drive, the Backup button and the hint switch. Closing it stores the active list and ends the program.

#include <QPixmap>
#include <QWidget>

#include <functional>

#include "app/lists/BackupLists.h"

class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;

namespace vw {

class DriveBox;
class PromptUi;
class RunUi;
class TBrowseForFolderDialog;
class TFormSizeLimit;

class TFmBackup : public QWidget {
    Q_OBJECT
public:
    explicit TFmBackup(QWidget* parent = nullptr);

    // The run UI that the Backup button hands to the engines; without one the button does nothing. Without
    // the disk prompts, a Second backup to a removable drive starts no run.
    void SetRunUi(RunUi* runUi) { m_runUi = runUi; }
    void SetPromptUi(PromptUi* promptUi) { m_promptUi = promptUi; }
    BackupLists& Lists() { return m_lists; }
    bool HintsShown() const { return m_showHint; }

    // Event handlers, named after their control and event.
    void FormCreate();
    void cbdriveChange();
    void btnmainClick();
    void btnsecondClick();
    void btnSourceClick();
    void btnRemoveClick();
    void btnBeginClick();
    void btnhintClick();
    void btninstructionsClick();
    void btnsaveClick();
    void FormClose();

    QWidget* Panel1 = nullptr;
    QWidget* Panel2 = nullptr;
    QWidget* Panel3 = nullptr;
    QWidget* Panel4 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;
    QListWidget* lbchoices = nullptr;
    DriveBox* cbdrive = nullptr;
    QToolButton* btnhint = nullptr;
    QPushButton* btninstructions = nullptr;
    QToolButton* btnmain = nullptr;
    QToolButton* btnsecond = nullptr;
    QPushButton* btnSource = nullptr;
    QPushButton* btnRemove = nullptr;
    QPushButton* btnBegin = nullptr;
    QPushButton* btnclose = nullptr;
    QPushButton* btnsave = nullptr; // hidden: clicking it stores the active list
    QPixmap imon;                   // the Hint button's picture while hints are on: two glyphs side by side
    QPixmap imoff;                  // ... and while they are off
    TBrowseForFolderDialog* fdSource = nullptr;
    TFormSizeLimit* FsBackup = nullptr;

signals:
    // The window has closed for good (its list stored); the program ends.
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildPanel1();
    void BuildSizeLimit();
    void SetTabOrder();
    void ConnectHandlers();
    void RegisterProgramInCatalogue();
    void SwitchToList(int listMode);
    void LoadActiveList();
    void ShowChoices();
    void ShowListCaption();
    void ShowListButtons();
    void ShowHintButton();
    bool ShowsHintOf(const QWidget& control) const;
    bool RunAction(const std::function<void()>& action);

    BackupLists m_lists;
    RunUi* m_runUi = nullptr;
    PromptUi* m_promptUi = nullptr;
    bool m_showHint = false;
    int m_hintHidePause = -1; // ms; -1 lets Qt choose by the hint's length
};

} // namespace vw
