#include "dialogs/About.h"
#include "dialogs/WindowPlacement.h"

#include <QApplication>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>

#include "app/AppWindows.h"
#include "dialogs/Instructions.h"
#include "support/funlib.h"

namespace vw {

const char* const kMakerHomeAddress = "https://www.pellmoor.com/";
// The version 2.0.3.0 as four two-digit groups, the form the maker's server compares.
const char* const kUpdateCheckAddress = "https://www.pellmoor.com/update.php?sw=backup&ver=02.00.03.00";

namespace {

// Client-area size in pixels; setFixedSize and the fixed-size hint keep the dialog at exactly
// this.
constexpr int kClientWidth = 289;
constexpr int kClientHeight = 224;
// The inner bevel and the update button's centring are both derived from this rectangle's width
// and height.
constexpr QRect kPanelGeometry(8, 8, 273, 177);
constexpr int kIconSize = 48;
constexpr int kButtonTop = 192;
constexpr int kButtonHeight = 25;

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, QStyle::StandardPixmap glyph,
                        QRect geometry) {
    // Glyphs come from the parent's style, so they follow the desktop theme.
    auto* button = new QPushButton(parent->style()->standardIcon(glyph), text, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    return button;
}

} // namespace

Tfmabout::Tfmabout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_openDocument([](const std::string& address) { OpenDocument(address, "", ""); }) {
    setObjectName("fmabout");
    setWindowTitle("About Vaultwick");
    setFixedSize(kClientWidth, kClientHeight);
    // The classic 8-point dialog font, so that the button captions fit the buttons' fixed sizes.
    QFont dialogFont = font();
    // The 8-point font is set before any child is built, so MakeLabel's font copies start from it.
    dialogFont.setPointSize(8);
    setFont(dialogFont);
    BuildPanel();
    BuildButtons();
}

void Tfmabout::BuildPanel() {
    // A raised inner bevel inside a lowered outer one.
    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setGeometry(kPanelGeometry);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* innerBevel = new QFrame(Panel1);
    innerBevel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // Inset one pixel on each side so the outer sunken edge stays visible: a 273 by 177 panel
    // gives a 271 by 175 inner bevel.
    innerBevel->setGeometry(1, 1, kPanelGeometry.width() - 2, kPanelGeometry.height() - 2);

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setObjectName("ProgramIcon");
    ProgramIcon->setGeometry(8, 8, 65, 57);
    ProgramIcon->setAlignment(Qt::AlignCenter);
    // Falls back to a standard drive glyph when the application has no window icon.
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_DriveHDIcon);
    ProgramIcon->setPixmap(icon.pixmap(kIconSize, kIconSize));

    // MakeLabel parents each label to Panel1, so these calls must come after the panel is created.
    ProductName = MakeLabel("ProductName", "Vaultwick", 12, true, QRect(88, 14, 177, 22));
    Version = MakeLabel("Version", "Version 2.0.3", 10, true, QRect(88, 38, 177, 18));
    Label3 = MakeLabel("Label3", "Written by Simon Harrow", 10, false, QRect(88, 58, 177, 18));
    Label4 =
        MakeLabel("Label4", QString::fromUtf8("\u00A9 2001-2004 Pellmoor Software"), 8, false, QRect(8, 76, 257, 16));

    Label8 = MakeLabel("Label8", "www.pellmoor.com", 10, true, QRect(8, 100, 257, 20));
    // Replaces MakeLabel's font with an underlined bold serif face and a blue colour. The event
    // filter installed below turns a left click into Label8Click.
    QFont linkFont("Times New Roman", 10, QFont::Bold);
    linkFont.setUnderline(true);
    Label8->setFont(linkFont);
    Label8->setStyleSheet("color: blue");
    Label8->setCursor(Qt::PointingHandCursor);
    Label8->installEventFilter(this);

    BitBtn3 = MakeButton(Panel1, "BitBtn3", "Check for new version", QStyle::SP_BrowserReload,
                         QRect((kPanelGeometry.width() - 141) / 2, 136, 141, kButtonHeight));
    connect(BitBtn3, &QPushButton::clicked, this, &Tfmabout::BitBtn3Click);
}

void Tfmabout::BuildButtons() {
    BitBtn2 = MakeButton(this, "BitBtn2", "OK", QStyle::SP_DialogOkButton, QRect(40, kButtonTop, 75, kButtonHeight));
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::accept);
    BitBtn1 = MakeButton(this, "BitBtn1", "Instructions", QStyle::SP_FileDialogInfoView,
                         QRect(136, kButtonTop, 113, kButtonHeight));
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &Tfmabout::BitBtn1Click);

    // Tab runs from the update button to Instructions and then to OK.
    setTabOrder(BitBtn3, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
}

QLabel* Tfmabout::MakeLabel(const char* name, const QString& text, int pointSize, bool bold, QRect geometry) {
    auto* label = new QLabel(text, Panel1);
    label->setObjectName(name);
    // Plain text, so no caption is parsed as markup.
    label->setTextFormat(Qt::PlainText);
    QFont labelFont = font();
    labelFont.setPointSize(pointSize);
    labelFont.setBold(bold);
    label->setFont(labelFont);
    label->setGeometry(geometry);
    return label;
}

void Tfmabout::BitBtn3Click() {
    m_openDocument(kUpdateCheckAddress);
}

void Tfmabout::Label8Click() {
    m_openDocument(kMakerHomeAddress);
}

void Tfmabout::BitBtn1Click() {
    // When the shared instructions window exists, it runs modally first; either way the about
    // dialog then closes through reject.
    if (FmInstructions != nullptr)
        FmInstructions->exec();
    reject();
}

void Tfmabout::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring from minimized; only
    // the program's own show recentres and refocuses.
    if (event->spontaneous())
        return;
    CentreOnScreen(*this);
    // Enter right after opening checks for a new version: the focused button takes Enter from the default one.
    BitBtn3->setFocus();
}

bool Tfmabout::eventFilter(QObject* watched, QEvent* event) {
    // Only a left-button release on the address label counts. Returning true consumes it; every
    // other event goes on to QDialog.
    if (watched == Label8 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Label8Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vw
