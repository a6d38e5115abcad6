#pragma once
// A non-visual component that keeps the user from sizing its form below a minimum or above a maximum outer
// width and height. It sits in front of the form's own event handling, so that whatever size constraints the
// form sets for itself later still narrow the limits it applies.

#include <QObject>
#include <QSize>

#include <cstdint>
#include <stdexcept>

class QWidget;

namespace vw {

// Base of the components' exceptions.
class EComponentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TNotOwnerError : public EComponentError {
public:
    using EComponentError::EComponentError;
};
class TDuplicationError : public EComponentError {
public:
    using EComponentError::EComponentError;
};
class TNotSizeableError : public EComponentError {
public:
    using EComponentError::EComponentError;
};
class TMinSizeError : public EComponentError {
public:
    using EComponentError::EComponentError;
};
class EOutOfResources : public EComponentError {
public:
    using EComponentError::EComponentError;
};

// The outer sizes applied to the form, in pixels.
struct SizeLimitsInForce {
    std::int32_t maxWidth = 0;
    std::int32_t maxHeight = 0;
    std::int32_t minWidth = 0;
    std::int32_t minHeight = 0;
};

class TFormSizeLimit : public QObject {
    Q_OBJECT
public:
    // `owner` must be a form (a top-level widget). `designing` stands for a form open in a visual designer:
    // settings are then validated and AutoTrack follows the form's size, and no limit is applied.
    explicit TFormSizeLimit(QObject* owner, bool designing = false);
    ~TFormSizeLimit() override;

    bool Active() const { return m_active; }
    void SetActive(bool active);
    bool AutoTrack() const { return m_autoTrack; }
    void SetAutoTrack(bool autoTrack) { m_autoTrack = autoTrack; }

    std::uint16_t MaxHeight() const { return m_maxHeight; }
    std::uint16_t MaxWidth() const { return m_maxWidth; }
    std::uint16_t MinHeight() const { return m_minHeight; }
    std::uint16_t MinWidth() const { return m_minWidth; }
    void SetMaxHeight(std::uint16_t value);
    void SetMaxWidth(std::uint16_t value);
    void SetMinHeight(std::uint16_t value);
    void SetMinWidth(std::uint16_t value);

    std::uint16_t MinHeightFloor() const { return m_minHeightFloor; }
    std::uint16_t MinWidthFloor() const { return m_minWidthFloor; }
    const SizeLimitsInForce& LimitsInForce() const { return m_inForce; }
    bool Designing() const { return m_designing; }

    // Stored settings are being read: no validation until Loaded().
    void BeginReading() { m_reading = true; }
    // Copies the four sizes into the limits in force once the stored settings have been read.
    void Loaded();

    // In the designer: the form's new client size becomes the largest outer size.
    void TrackDesignSize(int clientWidth, int clientHeight);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CheckDesignPlacement() const;
    bool Validating() const { return m_designing && !m_reading; }
    QSize FrameExtra() const;
    void ApplyLimits();
    void RestoreFormConstraints();

    QWidget* m_form = nullptr;
    bool m_designing = false;
    bool m_reading = false;
    bool m_active = false;
    bool m_autoTrack = false;
    std::uint16_t m_minHeightFloor = 0;
    std::uint16_t m_minWidthFloor = 0;
    std::uint16_t m_maxWidth = 0;
    std::uint16_t m_minWidth = 0;
    std::uint16_t m_maxHeight = 0;
    std::uint16_t m_minHeight = 0;
    SizeLimitsInForce m_inForce;
    // What the form allowed before the limits came in front of it, put back when they go.
    QSize m_formMinimum;
    QSize m_formMaximum;
    bool m_limitsApplied = false;
};

} // namespace vw
