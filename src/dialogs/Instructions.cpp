/*
 * Builds the instructions window: a read-only text view above a fixed-height panel holding a
 * hand-placed Close button, plus a size-limit component whose four limits are set as one bracketed
 * read. FormCreate then raises the maximums to the primary screen's size and loads the manual from
 * compiled resources, found by case-insensitive names. Each resize and the first show re-centre
 * the Close button, and the first show also centres the window.
 */
#include "dialogs/Instructions.h"
#include "dialogs/WindowPlacement.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

#include "components/Frmszlmt.h"
#include "dialogs/RtfReader.h"

// The manual lives in a static library; nothing else refers to its resource data, so the linker keeps it only
// when it is registered by name. The macro must stand outside any namespace.
static void RegisterInfoResources() {
    Q_INIT_RESOURCE(info);
}

namespace vw {

namespace {

constexpr int kDesignWidth = 639;
constexpr int kDesignHeight = 479;
constexpr std::uint16_t kMinWidth = 639;
constexpr std::uint16_t kMinHeight = 478;
constexpr int kPanelHeight = 41;
constexpr int kCloseWidth = 75;
constexpr int kCloseHeight = 25;

void EnsureInfoResources() {
    // A function-local static is initialised once, so registration runs a single time however
    // often resources are looked up.
    static const bool registered = (RegisterInfoResources(), true);
    static_cast<void>(registered);
}

QString FindEntry(const QString& folder, const QString& name) {
    const QDir directory(folder);
    // Names are compared without regard to case, so "text" and "TEXT" find the same entry.
    for (const QString& entry : directory.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return directory.filePath(entry);
    }
    return {};
}

std::uint16_t ToLimit(int pixels) {
    // Clamps before narrowing to 16 bits, so a screen dimension above 65535 saturates instead of
    // wrapping.
    return static_cast<std::uint16_t>(std::clamp(pixels, 0, 0xFFFF));
}

} // namespace

QString FindProgramResource(const QString& type, const QString& name) {
    EnsureInfoResources();
    const QString folder = FindEntry(":/", type);
    // A two-level lookup: the type's folder at the resource root, then the name inside it; either
    // miss gives an empty path.
    return folder.isEmpty() ? QString() : FindEntry(folder, name);
}

TFmInstructions::TFmInstructions(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName("FmInstructions");
    setWindowTitle("Vaultwick (instructions)");
    // FormCreate comes last because it raises the limits that BuildSizeLimit set.
    BuildControls();
    BuildSizeLimit();
    resize(kDesignWidth, kDesignHeight);
    FormCreate();
}

void TFmInstructions::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    rtinstructions = new QTextEdit(this);
    rtinstructions->setObjectName("rtinstructions");
    rtinstructions->setReadOnly(true);
    rtinstructions->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    rtinstructions->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rtinstructions->setLineWrapMode(QTextEdit::WidgetWidth);
    layout->addWidget(rtinstructions, 1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFixedHeight(kPanelHeight);
    layout->addWidget(Panel1);

    // Placed by hand rather than by a layout: FormResize keeps it centred on the window's outer width.
    btnclose = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), "&Close", Panel1);
    btnclose->setObjectName("btnclose");
    btnclose->setGeometry(0, (kPanelHeight - kCloseHeight) / 2, kCloseWidth, kCloseHeight);
    connect(btnclose, &QPushButton::clicked, this, &QDialog::reject);
}

void TFmInstructions::BuildSizeLimit() {
    fslinstructions = new TFormSizeLimit(this);
    fslinstructions->setObjectName("fslinstructions");
    // Between BeginReading and Loaded, ApplyLimits returns early, so a maximum may be set before
    // the minimum; Loaded copies all four values and applies them once.
    fslinstructions->BeginReading();
    fslinstructions->SetActive(true);
    fslinstructions->SetAutoTrack(true);
    // Minimum and maximum are both 639 by 478, fixing the outer size until FormCreate raises the
    // maximums.
    fslinstructions->SetMaxHeight(kMinHeight);
    fslinstructions->SetMaxWidth(kMinWidth);
    fslinstructions->SetMinHeight(kMinHeight);
    fslinstructions->SetMinWidth(kMinWidth);
    fslinstructions->Loaded();
}

void TFmInstructions::FormCreate() {
    // The primary screen's full size becomes the maximum; the minimum stays 639 by 478.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    fslinstructions->SetMaxHeight(ToLimit(screen.height()));
    fslinstructions->SetMaxWidth(ToLimit(screen.width()));
    LoadManual();
}

// A build without the manual shows an empty window and says nothing.
void TFmInstructions::LoadManual() {
    const QString path = FindProgramResource("TEXT", "instr");
    if (path.isEmpty())
        return;
    QFile manual(path);
    if (!manual.open(QIODevice::ReadOnly))
        return;
    rtf::LoadRichText(*rtinstructions->document(), manual.readAll());
    // Moving the cursor to the start opens the view at the top of the manual.
    rtinstructions->moveCursor(QTextCursor::Start);
}

void TFmInstructions::FormResize() {
    // Each half rounds toward zero on its own, as integer division does.
    const int left = frameGeometry().width() / 2 - btnclose->width() / 2;
    btnclose->move(left, btnclose->y());
}

void TFmInstructions::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Runs after the base handler, once the new geometry is in place.
    FormResize();
}

void TFmInstructions::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    CentreOnScreen(*this);
    // Recentring the button after the window is centred measures the width it has once on screen.
    FormResize();
}

} // namespace vw
