/*
 * Keeps a top-level window's outer size between a minimum and a maximum by turning those outer
 * limits into Qt's client-area minimum and maximum sizes. The constructor binds to the owning
 * window, records the constraints it already had and installs an event filter. Each setter stores
 * a limit both in the settings and in the limits in force, then reapplies. Limits reach the window
 * only when active, not designing and not reading; BeginReading and Loaded bracket a load, so
 * validation and application wait for all four values. The destructor and deactivation put the
 * recorded constraints back.
 */
#include "components/Frmszlmt.h"

#include <QEvent>
#include <QResizeEvent>
#include <QWidget>

#include <algorithm>

namespace vw {

namespace {

// The smallest window the system allows, taken as floors for the minimum sizes when the component is placed in
// the designer. Qt has no such query; these are the classic values at 96 dpi.
constexpr std::uint16_t kSystemMinWindowWidth = 112;
constexpr std::uint16_t kSystemMinWindowHeight = 27;

std::uint16_t ToStoredSize(int pixels) {
    // Clamps before narrowing to 16 bits, so an out-of-range pixel count saturates instead of
    // wrapping: 70000 becomes 65535 and -5 becomes 0.
    return static_cast<std::uint16_t>(std::clamp(pixels, 0, 0xFFFF));
}

QWidget* FormOf(QObject* owner) {
    // qobject_cast gives null for a null or non-widget owner; that case and a child widget both
    // throw TNotOwnerError before any member uses the pointer.
    auto* form = qobject_cast<QWidget*>(owner);
    if (form == nullptr || !form->isWindow())
        throw TNotOwnerError("A Form MUST be the owner");
    return form;
}

bool IsSizeable(const QWidget& form) {
    // A fixed-size hint, or equal minimum and maximum, means the user cannot resize the window,
    // which the designer placement check rejects.
    return !form.windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint) && form.minimumSize() != form.maximumSize();
}

bool IsRestored(const QWidget& form) {
    // True only when none of the minimized, maximized or full-screen bits is set, so tracking
    // ignores sizes the user did not drag to.
    return (form.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) == 0;
}

} // namespace

TFormSizeLimit::TFormSizeLimit(QObject* owner, bool designing)
    : QObject(owner), m_form(FormOf(owner)), m_designing(designing) {
    if (m_designing) {
        // QObject(owner) has already made this a direct child, so a count above one means another
        // component was placed on the form first.
        CheckDesignPlacement();
        // A new component starts with the system floors as minimums and the form's current outer
        // size as maximums.
        m_minHeight = m_minHeightFloor = kSystemMinWindowHeight;
        m_minWidth = m_minWidthFloor = kSystemMinWindowWidth;
        SetMaxHeight(ToStoredSize(m_form->frameGeometry().height()));
        SetMaxWidth(ToStoredSize(m_form->frameGeometry().width()));
    }
    // Recorded before the filter goes in; ApplyLimits narrows against these values and
    // RestoreFormConstraints writes them back.
    m_formMinimum = m_form->minimumSize();
    m_formMaximum = m_form->maximumSize();
    m_form->installEventFilter(this);
}

TFormSizeLimit::~TFormSizeLimit() {
    // Tracking is switched off and the filter removed before the form's own constraints are put
    // back, so any resize this causes does not reach TrackDesignSize.
    m_autoTrack = false;
    m_form->removeEventFilter(this);
    RestoreFormConstraints();
}

void TFormSizeLimit::CheckDesignPlacement() const {
    if (m_form->findChildren<TFormSizeLimit*>(Qt::FindDirectChildrenOnly).size() > 1)
        throw TDuplicationError("Already a FormSizeLimit component on selected Form");
    if (!IsSizeable(*m_form))
        throw TNotSizeableError("Form does not have BorderStyle of bsSizeable");
}

void TFormSizeLimit::SetActive(bool active) {
    // Deactivating hands the form back its recorded constraints; activating reapplies, which still
    // does nothing in the designer or while reading.
    m_active = active;
    if (m_active)
        ApplyLimits();
    else
        RestoreFormConstraints();
}

void TFormSizeLimit::SetMaxHeight(std::uint16_t value) {
    // Validation runs only in the designer outside a read, so stored settings may arrive in any
    // order. An equal minimum and maximum is allowed.
    if (Validating() && value < m_minHeight)
        throw TMinSizeError("The Maximum Height must not be\rless than the Minimum height");
    m_maxHeight = value;
    // The limits in force follow each setter at once, so a run-time change takes effect
    // immediately; Loaded rebuilds them from all four values after a read.
    m_inForce.maxHeight = value;
    ApplyLimits();
}

void TFormSizeLimit::SetMaxWidth(std::uint16_t value) {
    if (Validating() && value < m_minWidth)
        throw TMinSizeError("The Maximum Width must not be\rless than the Minimum width");
    m_maxWidth = value;
    m_inForce.maxWidth = value;
    ApplyLimits();
}

void TFormSizeLimit::SetMinHeight(std::uint16_t value) {
    // A minimum has two bounds: its floor (the system values in the designer, zero otherwise) and
    // the current maximum.
    if (Validating() && value < m_minHeightFloor)
        throw TMinSizeError("The Minimum Height must not\rbe less than the caption height");
    if (Validating() && value > m_maxHeight)
        throw TMinSizeError("The Minimum Height must not be\rgreater than the Maximum height");
    m_minHeight = value;
    m_inForce.minHeight = value;
    ApplyLimits();
}

void TFormSizeLimit::SetMinWidth(std::uint16_t value) {
    if (Validating() && value < m_minWidthFloor)
        throw TMinSizeError("The Minimum Width must not be less\rthan the caption controls width");
    if (Validating() && value > m_maxWidth)
        throw TMinSizeError("The Minimum width must not be\rgreater than the Maximum width");
    m_minWidth = value;
    m_inForce.minWidth = value;
    ApplyLimits();
}

void TFormSizeLimit::Loaded() {
    m_reading = false;
    // Brace order follows SizeLimitsInForce's fields: maximum width, maximum height, minimum
    // width, minimum height.
    m_inForce = {m_maxWidth, m_maxHeight, m_minWidth, m_minHeight};
    ApplyLimits();
}

void TFormSizeLimit::TrackDesignSize(int clientWidth, int clientHeight) {
    // Client size plus frame gives the outer size. The minimums are lowered first, so shrinking
    // below them never fails the maximum's validation.
    const QSize extra = FrameExtra();
    const std::uint16_t width = ToStoredSize(clientWidth + extra.width());
    const std::uint16_t height = ToStoredSize(clientHeight + extra.height());
    const bool wasActive = m_active;
    // m_active is cleared around the two setters, so their ApplyLimits calls return without
    // touching the form; the old value comes back afterwards.
    m_active = false;
    m_minWidth = std::min(m_minWidth, width);
    m_minHeight = std::min(m_minHeight, height);
    SetMaxWidth(width);
    SetMaxHeight(height);
    m_active = wasActive;
}

bool TFormSizeLimit::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_form)
        return false;
    if (m_designing && m_autoTrack && event->type() == QEvent::Resize && IsRestored(*m_form)) {
        // A resize event carries the client size, which TrackDesignSize converts to an outer size.
        const QSize size = static_cast<QResizeEvent*>(event)->size();
        TrackDesignSize(size.width(), size.height());
    }
    // The frame's size is known only once the window is on screen, and it may change later; the window moves
    // whenever its frame arrives or changes.
    if (event->type() == QEvent::Show || event->type() == QEvent::Move)
        ApplyLimits();
    // Returning false lets the form handle every event itself.
    return false;
}

// Qt constrains the client area; the limits are outer sizes, so the frame is taken off them.
QSize TFormSizeLimit::FrameExtra() const {
    // Outer size minus client size. It is zero on both axes until the window has a frame.
    return m_form->frameGeometry().size() - m_form->geometry().size();
}

void TFormSizeLimit::ApplyLimits() {
    if (!m_active || m_designing || m_reading)
        return;
    const QSize extra = FrameExtra();
    // Example: a minimum outer width of 639 with a frame adding 16 gives a client minimum of 623;
    // results below zero become zero.
    const QSize minimum(std::max(m_inForce.minWidth - extra.width(), 0),
                        std::max(m_inForce.minHeight - extra.height(), 0));
    const QSize maximum(std::max(m_inForce.maxWidth - extra.width(), 0),
                        std::max(m_inForce.maxHeight - extra.height(), 0));
    // Constraints the form had set for itself still narrow the limits.
    const QSize narrowedMinimum = minimum.expandedTo(m_formMinimum);
    const QSize narrowedMaximum = maximum.boundedTo(m_formMaximum);
    // Each constraint is written only when it differs, so repeated Show and Move events leave an
    // unchanged form alone.
    if (m_form->minimumSize() != narrowedMinimum)
        m_form->setMinimumSize(narrowedMinimum);
    if (m_form->maximumSize() != narrowedMaximum)
        m_form->setMaximumSize(narrowedMaximum);
    // Records that RestoreFormConstraints has something to undo.
    m_limitsApplied = true;
}

void TFormSizeLimit::RestoreFormConstraints() {
    // If no limits were ever applied, for example in the designer, the form's own constraints are
    // left untouched.
    if (!m_limitsApplied)
        return;
    m_limitsApplied = false;
    m_form->setMinimumSize(m_formMinimum);
    m_form->setMaximumSize(m_formMaximum);
}

} // namespace vw
