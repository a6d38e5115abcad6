#include "app/Backup.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHelpEvent>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QToolTip>

#include "app/AppWindows.h"
#include "app/DriveBox.h"
#include "app/QtMessageSink.h"
#include "backup/BeginBackup.h"
#include "backup/RunState.h"
#include "components/FolderDialog.h"
#include "components/Frmszlmt.h"
#include "platform/IniFile.h"
#include "platform/Platform.h"
#include "platform/Registry.h"
#include "support/ACL.h"
#include "support/Catalogue.h"
#include "support/funlib.h"

namespace vw {

namespace {

constexpr int kHintHidePause = 6000;

// A two-glyph picture: the glyph for the enabled button, then the one for the disabled button.
QIcon ButtonPicture(const QPixmap& twoGlyphs) {
    const int glyphWidth = twoGlyphs.width() / 2;
    QIcon icon;
    icon.addPixmap(twoGlyphs.copy(0, 0, glyphWidth, twoGlyphs.height()), QIcon::Normal);
    icon.addPixmap(twoGlyphs.copy(glyphWidth, 0, glyphWidth, twoGlyphs.height()), QIcon::Disabled);
    return icon;
}

} // namespace

TFmBackup::TFmBackup(QWidget* parent) : QWidget(parent), m_lists(platform::Current().UserRegistry()) {
    BuildControls();
    // Hints of every window pass this window's hint switch and pause.
    qApp->installEventFilter(this);
    FormCreate();
}

void TFmBackup::FormCreate() {
    RunAction([this] {
        RegisterProgramInCatalogue();
        const QSize screenSize = screen()->geometry().size();
        FsBackup->SetMaxHeight(static_cast<std::uint16_t>(screenSize.height()));
        FsBackup->SetMaxWidth(static_cast<std::uint16_t>(screenSize.width()));
        m_hintHidePause = kHintHidePause;
        Run().ErrorCount = 0;
        setWindowTitle(QString());
        m_lists.SetListMode(kMainList);
        LoadActiveList();
        Run().CopyFailed = false;
        Run().AbortRequested = false;
        if (NeedsAccessSetup())
            RunAccessSetup(ProgramFileName);
    });
}

void TFmBackup::RegisterProgramInCatalogue() {
    RegisterInCatalogue("Vaultwick", "2.0.3", "Administrator backup program", false, false, false, true);
}

void TFmBackup::cbdriveChange() {
    m_lists.SetDrive(cbdrive->Drive());
    cbdrive->setToolTip(m_lists.ListMode() == kMainList ? "Drive selected for <Main> backup set."
                                                        : "Drive selected for <Second> backup set.");
    ShowListCaption();
}

void TFmBackup::btnmainClick() {
    SwitchToList(kMainList);
}

void TFmBackup::btnsecondClick() {
    SwitchToList(kSecondList);
}

// Stores the list switched from before the other one replaces it in the window.
void TFmBackup::SwitchToList(int listMode) {
    if (m_lists.ListMode() == listMode)
        return;
    QCoreApplication::processEvents();
    btnsaveClick();
    m_lists.SetListMode(listMode);
    m_lists.ClearChoices();
    lbchoices->clear();
    LoadActiveList();
    ShowListCaption();
}

void TFmBackup::btnSourceClick() {
    fdSource->Execute();
    const auto index = m_lists.AddFolder(fdSource->Directory);
    if (index)
        lbchoices->insertItem(static_cast<int>(*index), QString::fromStdString(fdSource->Directory));
}

void TFmBackup::btnRemoveClick() {
    const auto selected = lbchoices->selectedItems();
    if (selected.isEmpty())
        return;
    const int row = lbchoices->row(selected.first());
    m_lists.RemoveAt(static_cast<std::size_t>(row));
    delete lbchoices->takeItem(row);
}

void TFmBackup::btnBeginClick() {
    if (m_runUi == nullptr)
        return;
    if (m_promptUi != nullptr)
        BeginBackup(m_lists, *m_runUi, *m_promptUi);
    else
        BeginBackup(m_lists, *m_runUi);
}

void TFmBackup::btnhintClick() {
    m_showHint = !m_showHint;
    ShowHintButton();
}

void TFmBackup::ShowHintButton() {
    btnhint->setToolTip(m_showHint ? "Click to turn hints off." : "Click to turn hints on.");
    btnhint->setIcon(ButtonPicture(m_showHint ? imon : imoff));
}

void TFmBackup::btninstructionsClick() {
    ShowAboutWindow();
}

void TFmBackup::btnsaveClick() {
    m_lists.StoreList();
}

void TFmBackup::FormClose() {
    btnsaveClick();
}

// A list that cannot be stored keeps the window open, so that nothing the user chose is lost unseen.
void TFmBackup::closeEvent(QCloseEvent* event) {
    if (!RunAction([this] { FormClose(); })) {
        event->ignore();
        return;
    }
    event->accept();
    emit Closed();
}

void TFmBackup::LoadActiveList() {
    m_lists.LoadList(platform::Current().CurrentDirectory());
    ShowChoices();
    cbdrive->SetDrive(m_lists.Drive());
}

void TFmBackup::ShowChoices() {
    lbchoices->clear();
    for (const auto& folder : m_lists.Choices())
        lbchoices->addItem(QString::fromStdString(folder));
}

void TFmBackup::ShowListCaption() {
    const std::string caption = "Vaultwick          Backup directory  '" + std::string(1, cbdrive->Drive()) + ":\\" +
                                UserName + " " + KindWordOf(m_lists.ListMode()) + " backup'";
    setWindowTitle(QString::fromStdString(caption));
}

// A switch that failed leaves the list it started from; its button goes back down.
void TFmBackup::ShowListButtons() {
    btnmain->setChecked(m_lists.ListMode() == kMainList);
    btnsecond->setChecked(m_lists.ListMode() == kSecondList);
}

bool TFmBackup::ShowsHintOf(const QWidget& control) const {
    return m_showHint || &control == btnhint || control.window() != this;
}

// Stands in for the application's hint handling: a control of this window shows its hint only while hints
// are on (the Hint button always shows its own), and every hint stays up for the hint pause.
bool TFmBackup::eventFilter(QObject* watched, QEvent* event) {
    auto* control = qobject_cast<QWidget*>(watched);
    if (event->type() != QEvent::ToolTip || control == nullptr || control->toolTip().isEmpty())
        return false;
    if (!ShowsHintOf(*control)) {
        QToolTip::hideText();
        return true;
    }
    const auto* help = static_cast<QHelpEvent*>(event);
    QToolTip::showText(help->globalPos(), control->toolTip(), control, QRect(), m_hintHidePause);
    return true;
}

// Errors of the registry and INI layers end the action in progress and show the standard error box.
bool TFmBackup::RunAction(const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const platform::RegistryError& error) {
        ShowStandardErrorBox(error.what());
    } catch (const platform::IniWriteError& error) {
        ShowStandardErrorBox(error.what());
    }
    return false;
}

} // namespace vw
