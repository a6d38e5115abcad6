/*
 * Drives a frame counter with a timer: each tick advances the frame modulo the frame count and
 * repaints. SetActive either restarts from frame 0 or parks on the stop frame. A new clip starts
 * stopped, on its stop frame.
 */
#include "dialogs/FrameAnimation.h"

namespace vw {

FrameAnimation::FrameAnimation(QSize size, int frameCount, int stopFrame, int frameIntervalMs, QWidget* parent)
    : QWidget(parent), m_frameCount(frameCount), m_stopFrame(stopFrame), m_frame(stopFrame) {
    setFixedSize(size);
    setFocusPolicy(Qt::NoFocus);
    m_timer.setInterval(frameIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Wraps to the first frame: with 35 frames, frame 34 is followed by frame 0.
        m_frame = (m_frame + 1) % m_frameCount;
        update();
    });
}

void FrameAnimation::SetActive(bool active) {
    // Repeated calls with the same state do nothing, so a running clip is not restarted from frame
    // 0.
    if (active == Active())
        return;
    m_frame = active ? 0 : m_stopFrame;
    if (active)
        m_timer.start();
    else
        m_timer.stop();
    update();
}

} // namespace vw
