/*
 * Builds the file list dialog: a folder tree on the left and the files of the selected folder on
 * the right, both read from the run's destination drive. Each show starts at the drive root.
 * Activating a folder item makes it the current folder, and ReadFolder rebuilds both lists from
 * one directory listing. Folder items carry their full path and depth in custom data roles, and
 * the delegate reads the depth to indent them.
 */
#include "dialogs/view.h"

#include <QHideEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeDatabase>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>

#include "backup/RunState.h"
#include "dialogs/PromptFrame.h"
#include "platform/Platform.h"
#include "support/funlib.h"

namespace vw {

namespace {

constexpr int kClientWidth = 631;
constexpr int kClientHeight = 452;
constexpr int kMargin = 8;
constexpr int kListTop = 26;
constexpr int kListHeight = 389;
constexpr int kFolderListWidth = 269;
constexpr int kFileListWidth = 341;
constexpr int kItemHeight = 16;
constexpr int kLevelIndent = 10;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
// Each folder item stores its full path for opening and its depth for indenting.
constexpr int kPathRole = Qt::UserRole;
constexpr int kLevelRole = Qt::UserRole + 1;

// Indents each folder by its depth below the drive root, as a directory list box draws its tree.
class FolderDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem indented(option);
        indented.rect.setLeft(option.rect.left() + Indent(index));
        QStyledItemDelegate::paint(painter, indented, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The width grows by the indent so a deep name is not clipped. Every row is held to 16
        // pixels, matching the icon size.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width() + Indent(index), kItemHeight);
    }

private:
    // The indent is ten pixels per level, so a folder at depth 3 starts 30 pixels in.
    static int Indent(const QModelIndex& index) { return index.data(kLevelRole).toInt() * kLevelIndent; }
};

bool NameBefore(const std::string& left, const std::string& right) {
    // The comparison ignores case, so "apple", "Banana" and "cherry" sort in that order instead of
    // capitals first.
    return QString::fromStdString(left).compare(QString::fromStdString(right), Qt::CaseInsensitive) < 0;
}

// The folder names from the drive root down to `folder`: "E:\a\b" gives a, b.
std::vector<std::string> PathFolders(const std::string& folder) {
    std::vector<std::string> names;
    std::string name;
    // The scan runs one past the end so the last name is flushed without a trailing backslash.
    // Doubled or trailing backslashes give empty names, which are dropped.
    for (std::size_t index = DriveRootOf(folder).size(); index <= folder.size(); ++index) {
        if (index == folder.size() || folder[index] == '\\') {
            if (!name.empty())
                names.push_back(name);
            name.clear();
        } else {
            name += folder[index];
        }
    }
    return names;
}

QIcon FileIcon(const QString& name, const QStyle& style) {
    static const QMimeDatabase mimeTypes;
    // The type is matched by extension only, so no file is opened to pick its icon; the static
    // database is built once.
    const QMimeType type = mimeTypes.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    // The icon falls back from the type's own theme icon to its generic one, then to the style's
    // plain file icon.
    return QIcon::fromTheme(type.iconName(),
                            QIcon::fromTheme(type.genericIconName(), style.standardIcon(QStyle::SP_FileIcon)));
}

} // namespace

Tfmview::Tfmview(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName("fmview");
    setWindowTitle("File list");
    setFont(DialogFont(*this));
    setFixedSize(kClientWidth, kClientHeight);

    const int fileListLeft = kClientWidth - kMargin - kFileListWidth;
    Label1 = MakeDialogLabel(*this, "Label1", "Folders on current disk:", LabelStyle::Plain);
    Label1->move(kMargin, kMargin);
    Label2 = MakeDialogLabel(*this, "Label2", "Files in selected folder:", LabelStyle::Plain);
    Label2->move(fileListLeft, kMargin);

    lbdirectory = MakeList("lbdirectory", QRect(kMargin, kListTop, kFolderListWidth, kListHeight));
    lbdirectory->setItemDelegate(new FolderDelegate(lbdirectory));
    // Activating a folder item, by Enter or by the platform's activation click, opens that folder.
    connect(lbdirectory, &QListWidget::itemActivated, this, &Tfmview::lbdirectoryOpen);
    FileListBox1 = MakeList("FileListBox1", QRect(fileListLeft, kListTop, kFileListWidth, kListHeight));

    BitBtn1 = MakeBitmapButton(*this, "BitBtn1", "Close", ButtonKind::Close);
    // The button is centred in the strip under the lists. The lists end at 415, leaving 37 pixels,
    // so the button sits at y 421 and x (631 - 75) / 2 = 278.
    const int buttonTop = kListTop + kListHeight + (kClientHeight - kListTop - kListHeight - kButtonHeight) / 2;
    BitBtn1->setGeometry((kClientWidth - kButtonWidth) / 2, buttonTop, kButtonWidth, kButtonHeight);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::close);
    ChainTabOrder({lbdirectory, FileListBox1, BitBtn1});
}

QListWidget* Tfmview::MakeList(const char* name, const QRect& geometry) {
    auto* list = new QListWidget(this);
    list->setObjectName(name);
    list->setGeometry(geometry);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setIconSize(QSize(kItemHeight, kItemHeight));
    list->setUniformItemSizes(true);
    return list;
}

void Tfmview::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    CentreOnScreen(*this);
    FormShow();
}

void Tfmview::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        FormClose();
}

// Always opens at the root of the disk in the drive now, so a swapped disk shows its own folders.
void Tfmview::FormShow() {
    m_folder = Run().DestinationRoot;
    platform::Current().SetCurrentDirectory(m_folder);
    lbdirectory->clear();
    FileListBox1->clear();
    // The lists stay empty when DriveTotalBytes reports -1 for the drive.
    if (DriveTotalBytes(m_folder) > -1)
        ReadFolder();
}

void Tfmview::FormClose() {
    lbdirectory->clear();
    FileListBox1->clear();
    m_folder = Run().DestinationRoot;
}

void Tfmview::lbdirectoryOpen(QListWidgetItem* item) {
    // The path comes from the item's data rather than its text, because tree items show only one
    // folder name.
    m_folder = item->data(kPathRole).toString().toStdString();
    platform::Current().SetCurrentDirectory(m_folder);
    ReadFolder();
}

void Tfmview::ReadFolder() {
    std::vector<std::string> folders;
    std::vector<std::string> files;
    // One listing feeds both lists: directories go to the folder list and all other entries to the
    // file list.
    for (const platform::DirectoryEntry& entry :
         platform::Current().ListDirectory(m_folder, platform::EntryDetail::NamesAndTypes))
        (entry.isDirectory ? folders : files).push_back(entry.name);
    std::sort(folders.begin(), folders.end(), NameBefore);
    std::sort(files.begin(), files.end(), NameBefore);

    lbdirectory->clear();
    // The tree is rebuilt around the current folder. For "E:\a\b", the root is at level 0, a at 1
    // and b at 2, all drawn open, and then b's subfolders are drawn closed at level 3.
    std::string path = DriveRootOf(m_folder);
    AddFolderItem(path, path, 0, true);
    int level = 1;
    for (const std::string& name : PathFolders(m_folder)) {
        // Each ancestor's path is built up from the root, so activating that item reopens that
        // folder.
        path = AddBackslash(path) + name;
        AddFolderItem(name, path, level++, true);
    }
    for (const std::string& name : folders)
        AddFolderItem(name, AddBackslash(m_folder) + name, level, false);

    FileListBox1->clear();
    for (const std::string& name : files) {
        const QString text = QString::fromStdString(name);
        FileListBox1->addItem(new QListWidgetItem(FileIcon(text, *style()), text));
    }
}

void Tfmview::AddFolderItem(const std::string& text, const std::string& path, int level, bool open) {
    const QIcon icon = style()->standardIcon(open ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon);
    auto* item = new QListWidgetItem(icon, QString::fromStdString(text));
    item->setData(kPathRole, QString::fromStdString(path));
    item->setData(kLevelRole, level);
    lbdirectory->addItem(item);
}

} // namespace vw
