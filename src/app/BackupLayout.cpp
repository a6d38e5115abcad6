// The main window's controls: their places, captions, hints, tab order and the handlers they call.

#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/Backup.h"
#include "app/DriveBox.h"
#include "components/FolderDialog.h"
#include "components/Frmszlmt.h"

// The glyphs live in a static library; nothing else refers to their resource data, so the linker keeps it only
// when it is registered by name. The macro must stand outside any namespace.
static void RegisterGlyphResources() {
    Q_INIT_RESOURCE(app);
}

namespace vw {

namespace {

// The size given to resize in BuildControls; the window is centred from this rectangle.
constexpr int kClientWidth = 631;
constexpr int kClientHeight = 445;
// Every button, of either kind, gets this same fixed size.
constexpr QSize kButtonSize(75, 25);

// The glyph is loaded from the registered resources by file name. The position is absolute within
// the panel, with no layout managing it.
QPushButton* MakeBitmapButton(QWidget* panel, int x, int y, const char* caption, const char* glyph, const char* hint) {
    auto* button = new QPushButton(QIcon(QString(":/glyphs/") + glyph), caption, panel);
    button->setGeometry(QRect(QPoint(x, y), kButtonSize));
    button->setToolTip(hint);
    return button;
}

// Speed buttons never take the focus, as on the platform they stand in for.
QToolButton* MakeSpeedButton(QWidget* panel, int x, int y, const char* caption, const char* hint) {
    // The button is checkable, so it stays down after a click. Its check state is what
    // ShowListButtons sets for Main and Second.
    auto* button = new QToolButton(panel);
    button->setText(caption);
    button->setToolTip(hint);
    button->setCheckable(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setGeometry(QRect(QPoint(x, y), kButtonSize));
    return button;
}

} // namespace

void TFmBackup::BuildControls() {
    // This must run before the first ":/glyphs/" path is loaded, because the window icon and every
    // button picture below come from those resources.
    RegisterGlyphResources();
    QFont dialogFont = QApplication::font();
    dialogFont.setPointSize(8);
    setFont(dialogFont);
    setWindowIcon(QIcon(":/glyphs/vaultwick.png"));

    // The fixed-size panels frame the list: Panel2 is a 31-pixel strip on top, Panel3 a 9-pixel
    // strip at the bottom, Panel4 a 9-pixel margin on the left, and Panel1 a 141-pixel column of
    // controls on the right.
    Panel2 = new QWidget(this);
    Panel2->setFixedHeight(31);
    Label3 = new QLabel("Folders to backup.  {All sub folders will also be backed up}", Panel2);
    Label3->move(12, 12);
    Panel3 = new QWidget(this);
    Panel3->setFixedHeight(9);
    Panel4 = new QWidget(this);
    Panel4->setFixedWidth(9);
    Panel1 = new QWidget(this);
    Panel1->setFixedWidth(141);
    lbchoices = new QListWidget(this);
    lbchoices->setSelectionMode(QAbstractItemView::SingleSelection);

    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    middle->addWidget(Panel4);
    // With stretch 1, the list alone takes any extra width. Likewise the middle row, added with
    // stretch 1 below, takes any extra height.
    middle->addWidget(lbchoices, 1);
    middle->addWidget(Panel1);
    auto* docking = new QVBoxLayout(this);
    docking->setContentsMargins(0, 0, 0, 0);
    docking->setSpacing(0);
    docking->addWidget(Panel2);
    docking->addLayout(middle, 1);
    docking->addWidget(Panel3);

    // BuildPanel1 must come before SetTabOrder and ConnectHandlers, which use the controls it
    // creates; before it runs, those members are still null.
    BuildPanel1();
    btnsave = new QPushButton("Save list", this);
    btnsave->hide();
    fdSource = new TBrowseForFolderDialog(this);
    BuildSizeLimit();
    SetTabOrder();
    ConnectHandlers();

    resize(kClientWidth, kClientHeight);
    // After the resize, rect().center() is (315,222) for 631 by 445. On an available area centred
    // at (960,540), the window's top-left lands at (645,318).
    move(screen()->availableGeometry().center() - rect().center());
    lbchoices->setFocus();
}

void TFmBackup::BuildPanel1() {
    Label1 = new QLabel("Destination drive:", Panel1);
    Label1->move(24, 8);
    cbdrive = new DriveBox(Panel1);
    cbdrive->setGeometry(24, 24, 105, cbdrive->sizeHint().height());

    // Both pictures must be loaded before ShowHintButton, which cuts the current one into its two
    // glyphs.
    imon = QPixmap(":/glyphs/hint_on.png");
    imoff = QPixmap(":/glyphs/hint_off.png");
    btnhint = MakeSpeedButton(Panel1, 38, 60, "Hint +/-", "");
    ShowHintButton();
    btninstructions = MakeBitmapButton(Panel1, 38, 92, "About", "about.png", "Show about box and access instructions.");
    btnmain = MakeSpeedButton(Panel1, 38, 136, "Main", "Select <Main> backup list.");
    btnmain->setIcon(QIcon(":/glyphs/main.png"));
    btnsecond = MakeSpeedButton(Panel1, 38, 168, "Second", "Select <Second> backup list.");
    btnsecond->setIcon(QIcon(":/glyphs/second.png"));
    // A button group is exclusive by default, so checking Main or Second unchecks the other. Main
    // starts checked, matching the Main list that FormCreate loads.
    auto* listButtons = new QButtonGroup(this);
    listButtons->addButton(btnmain);
    listButtons->addButton(btnsecond);
    btnmain->setChecked(true);
    btnSource = MakeBitmapButton(Panel1, 38, 212, "Add", "add.png", "Add new folder to list.");
    btnRemove = MakeBitmapButton(Panel1, 38, 244, "Remove", "remove.png", "Removes folder from list.");
    btnBegin = MakeBitmapButton(Panel1, 38, 294, "Backup", "backup.png", "Begin backup.");
    // An empty hint makes eventFilter pass the tool-tip event on untouched.
    btnclose = MakeBitmapButton(Panel1, 38, 354, "Close", "close.png", "");
}

void TFmBackup::BuildSizeLimit() {
    FsBackup = new TFormSizeLimit(this);
    FsBackup->BeginReading();
    FsBackup->SetActive(true);
    FsBackup->SetAutoTrack(true);
    // The width limits are equal at 639, while the height limits span 239 to 478. FormCreate later
    // replaces both maximums with the screen's size.
    FsBackup->SetMaxHeight(478);
    FsBackup->SetMaxWidth(639);
    FsBackup->SetMinHeight(239);
    FsBackup->SetMinWidth(639);
    FsBackup->Loaded();
}

void TFmBackup::SetTabOrder() {
    // The chain leaves out the speed buttons, since they never take the focus.
    QWidget::setTabOrder(lbchoices, btnBegin);
    QWidget::setTabOrder(btnBegin, btnSource);
    QWidget::setTabOrder(btnSource, btnRemove);
    QWidget::setTabOrder(btnRemove, cbdrive);
    QWidget::setTabOrder(cbdrive, btnclose);
    QWidget::setTabOrder(btnclose, btninstructions);
}

void TFmBackup::ConnectHandlers() {
    connect(cbdrive, &DriveBox::Changed, this, &TFmBackup::cbdriveChange);
    // ShowListButtons runs whether or not RunAction succeeded. After a switch that threw, the
    // checked button therefore still matches the list that stayed active.
    connect(btnmain, &QToolButton::clicked, this, [this] {
        RunAction([this] { btnmainClick(); });
        ShowListButtons();
    });
    connect(btnsecond, &QToolButton::clicked, this, [this] {
        RunAction([this] { btnsecondClick(); });
        ShowListButtons();
    });
    connect(btnSource, &QPushButton::clicked, this, &TFmBackup::btnSourceClick);
    connect(btnRemove, &QPushButton::clicked, this, &TFmBackup::btnRemoveClick);
    connect(btnBegin, &QPushButton::clicked, this, [this] { RunAction([this] { btnBeginClick(); }); });
    connect(btnhint, &QToolButton::clicked, this, &TFmBackup::btnhintClick);
    connect(btninstructions, &QPushButton::clicked, this, &TFmBackup::btninstructionsClick);
    // Closing goes through closeEvent, which stores the list and keeps the window open if storing
    // fails.
    connect(btnclose, &QPushButton::clicked, this, &QWidget::close);
    connect(btnsave, &QPushButton::clicked, this, [this] { RunAction([this] { btnsaveClick(); }); });
}

} // namespace vw
