#include "components/FolderDialog.h"

#include <QFileDialog>
#include <QWidget>

#include "platform/Platform.h"

namespace vw {

namespace {

unsigned BrowseFlagOf(TBrowseForFolderDialogOption option) {
    switch (option) {
    case TBrowseForFolderDialogOption::bfoDriveServerOnly:
        return 0x0008; // BIF_RETURNFSANCESTORS
    case TBrowseForFolderDialogOption::bfoDriveOnly:
        return 0x0001; // BIF_RETURNONLYFSDIRS
    case TBrowseForFolderDialogOption::bfoDontGoBelowDomain:
        return 0x0002; // BIF_DONTGOBELOWDOMAIN
    case TBrowseForFolderDialogOption::bfoComputerOnly:
        return 0x1000; // BIF_BROWSEFORCOMPUTER
    case TBrowseForFolderDialogOption::bfoPrinterOnly:
        return 0x2000; // BIF_BROWSEFORPRINTER
    case TBrowseForFolderDialogOption::bfoStatusText:
        return 0x0004; // BIF_STATUSTEXT
    }
    return 0;
}

QString ChooseWithQtDialog(QWidget* owner, const QString& title) {
    return QFileDialog::getExistingDirectory(owner, title);
}

// The last name of a Windows-form path; a drive root ("C:\") is its own name.
std::string LastNameOf(const std::string& windowsPath) {
    std::string trimmed = windowsPath;
    if (trimmed.size() > 3 && trimmed.back() == '\\')
        trimmed.pop_back();
    const auto separator = trimmed.find_last_of('\\');
    if (separator == std::string::npos || separator + 1 == trimmed.size())
        return trimmed;
    return trimmed.substr(separator + 1);
}

} // namespace

unsigned BrowseFlagsOf(const TBrowseForFolderDialogOptions& options) {
    unsigned flags = 0;
    for (const auto option : options)
        flags |= BrowseFlagOf(option);
    return flags;
}

TBrowseForFolderDialog::TBrowseForFolderDialog(QObject* owner) : QObject(owner), m_chooseFolder(ChooseWithQtDialog) {}

void TBrowseForFolderDialog::Execute() {
    Directory.clear();
    DisplayName.clear();
    const QString chosen = m_chooseFolder(OwnerWindow(), QString::fromStdString(m_title));
    if (chosen.isEmpty())
        return;
    // A folder outside every drive has no Windows form; it then counts as nothing chosen.
    Directory = platform::Current().ToWindowsPath(chosen.toStdString());
    DisplayName = Directory.empty() ? chosen.section('/', -1, -1, QString::SectionSkipEmpty).toStdString()
                                    : LastNameOf(Directory);
}

// The chooser is modal to the owner's window when the owner is a widget; otherwise it belongs to no window.
QWidget* TBrowseForFolderDialog::OwnerWindow() const {
    auto* owner = qobject_cast<QWidget*>(parent());
    return owner != nullptr ? owner->window() : nullptr;
}

} // namespace vw
