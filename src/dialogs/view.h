#pragma once
// The file list window: the folders and files of the disk in the destination drive, read afresh on every
// showing, so the user can look at a disk before deciding what to do with it.

#include <QDialog>

#include <string>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace vw {

class Tfmview : public QDialog {
    Q_OBJECT
public:
    explicit Tfmview(QWidget* parent = nullptr);

    // The folder current in lbdirectory, Windows form.
    const std::string& CurrentFolder() const { return m_folder; }

    QLabel* Label1;
    QLabel* Label2;
    // The path from the drive root down to the current folder, then the current folder's subfolders; each
    // item holds its folder's full path.
    QListWidget* lbdirectory;
    QListWidget* FileListBox1;
    QPushButton* BitBtn1;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QListWidget* MakeList(const char* name, const QRect& geometry);
    void FormShow();
    void FormClose();
    void lbdirectoryOpen(QListWidgetItem* item);
    void ReadFolder();
    void AddFolderItem(const std::string& text, const std::string& path, int level, bool open);

    std::string m_folder;
};

} // namespace vw
