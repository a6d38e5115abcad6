#pragma once
// The copy-files activity clip: a sheet of paper flies from one folder into another, over and over, while a
// run works. Drawn by the program, so it looks the same on every desktop.

#include <QTimer>
#include <QWidget>

namespace vw {

class CopyAnimation : public QWidget {
    Q_OBJECT
public:
    static constexpr int FrameCount = 35;
    // Shown while inactive: the paper has landed in the right-hand folder.
    static constexpr int StopFrame = 34;
    static constexpr int FrameIntervalMs = 60;

    explicit CopyAnimation(QWidget* parent = nullptr);

    // Starting plays from the first frame; stopping shows the stop frame.
    void SetActive(bool active);
    bool Active() const { return m_timer.isActive(); }
    int CurrentFrame() const { return m_frame; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void AdvanceFrame();

    QTimer m_timer;
    int m_frame = StopFrame;
};

} // namespace vw
