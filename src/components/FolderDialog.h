#pragma once
// A non-visual component that asks the user for a folder through Qt's folder chooser and hands back the
// chosen folder in the program's Windows form.

#include <QObject>
#include <QString>

#include <functional>
#include <set>
#include <string>

class QWidget;

namespace vw {

// Browsing restrictions, in the order of their bits.
enum class TBrowseForFolderDialogOption {
    bfoDriveServerOnly,
    bfoDriveOnly,
    bfoDontGoBelowDomain,
    bfoComputerOnly,
    bfoPrinterOnly,
    bfoStatusText,
};
using TBrowseForFolderDialogOptions = std::set<TBrowseForFolderDialogOption>;

// The shell browse flags the options stand for (BIF_RETURNONLYFSDIRS and so on), one flag per option.
unsigned BrowseFlagsOf(const TBrowseForFolderDialogOptions& options);

class TBrowseForFolderDialog : public QObject {
    Q_OBJECT
public:
    // Shows the chooser modal to `owner` (null: tied to no window) and returns the native folder chosen,
    // empty when the user cancelled.
    using FolderChooser = std::function<QString(QWidget* owner, const QString& title)>;

    explicit TBrowseForFolderDialog(QObject* owner);

    void Execute();

    std::string Directory;   // Windows-form folder chosen by the last Execute; empty when nothing was chosen
    std::string DisplayName; // the chosen folder's own name

    const std::string& Title() const { return m_title; }
    void SetTitle(const std::string& title) { m_title = title; }
    const TBrowseForFolderDialogOptions& Options() const { return m_options; }
    void SetOptions(const TBrowseForFolderDialogOptions& options) { m_options = options; }

    // Replaces the real chooser, so that a test can answer without a dialog on screen.
    void SetFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }

private:
    QWidget* OwnerWindow() const;

    std::string m_title;
    TBrowseForFolderDialogOptions m_options;
    FolderChooser m_chooseFolder;
};

} // namespace vw
