#include "dialogs/error.h"
#include "dialogs/WindowPlacement.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

#include "components/Frmszlmt.h"

namespace vw {

namespace {

constexpr int kDesignWidth = 639;
constexpr int kDesignHeight = 479;
// The size limit's stored maxima, one pixel above the design size until creation raises them to the screen.
constexpr std::uint16_t kStoredMaxWidth = 640;
constexpr std::uint16_t kStoredMaxHeight = 480;
constexpr int kPanelHeight = 45;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

} // namespace

TFmDetails::TFmDetails(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName("FmDetails");
    setWindowTitle("Backup error details");
    setSizeGripEnabled(false);
    MakeControls();
    resize(kDesignWidth, kDesignHeight);
    MakeSizeLimit();
}

void TFmDetails::MakeControls() {
    memerror2 = new QPlainTextEdit(this);
    memerror2->setObjectName("memerror2");
    memerror2->setReadOnly(true);
    memerror2->setLineWrapMode(QPlainTextEdit::NoWrap);
    memerror2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memerror2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFixedHeight(kPanelHeight);

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), "Close", Panel1);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setGeometry(0, (kPanelHeight - kButtonHeight) / 2, kButtonWidth, kButtonHeight);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::close);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(memerror2);
    layout->addWidget(Panel1);
}

// Never smaller than the design size; as large as the screen, maximised included.
void TFmDetails::MakeSizeLimit() {
    fsldetails = new TFormSizeLimit(this);
    fsldetails->setObjectName("fsldetails");
    fsldetails->BeginReading();
    fsldetails->SetActive(true);
    fsldetails->SetAutoTrack(true);
    fsldetails->SetMaxHeight(kStoredMaxHeight);
    fsldetails->SetMaxWidth(kStoredMaxWidth);
    fsldetails->SetMinHeight(kDesignHeight);
    fsldetails->SetMinWidth(kDesignWidth);
    fsldetails->Loaded();

    const QSize screenSize = screen()->size();
    fsldetails->SetMaxHeight(static_cast<std::uint16_t>(screenSize.height()));
    fsldetails->SetMaxWidth(static_cast<std::uint16_t>(screenSize.width()));
}

bool TFmDetails::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    if (m_designSizePending && (event->type() == QEvent::Show || event->type() == QEvent::Move))
        TakeDesignOuterSize();
    return handled;
}

// The design size is the outer size, but the frame's size is known only once the window is on screen (the
// window moves when it arrives), so the first frame seen sets the client size once.
void TFmDetails::TakeDesignOuterSize() {
    const QSize frameExtra = frameGeometry().size() - size();
    if (frameExtra.isNull())
        return;
    m_designSizePending = false;
    resize(QSize(kDesignWidth, kDesignHeight) - frameExtra);
    CentreOnScreen(*this);
}

void TFmDetails::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        CentreOnScreen(*this);
}

void TFmDetails::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormResize();
}

// The button stays centred under the list: half the outer width less half the button, each half truncated.
void TFmDetails::FormResize() {
    BitBtn1->move(frameGeometry().width() / 2 - BitBtn1->width() / 2, BitBtn1->y());
}

} // namespace vw
