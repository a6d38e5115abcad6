#pragma once
// An activity clip drawn by the program: a fixed number of frames played in a loop while active, one chosen
// frame shown while stopped. Subclasses draw the frame that `CurrentFrame` names.

#include <QTimer>
#include <QWidget>

namespace vw {

class FrameAnimation : public QWidget {
public:
    // Starting plays from the first frame; stopping shows the stop frame.
    void SetActive(bool active);
    bool Active() const { return m_timer.isActive(); }
    int CurrentFrame() const { return m_frame; }

    QSize sizeHint() const override { return size(); }

protected:
    FrameAnimation(QSize size, int frameCount, int stopFrame, int frameIntervalMs, QWidget* parent);

private:
    QTimer m_timer;
    int m_frameCount;
    int m_stopFrame;
    int m_frame;
};

} // namespace vw
