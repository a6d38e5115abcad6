#pragma once
// The copy-files activity clip: a sheet of paper flies from one folder into another, over and over, while a
// run works. Drawn by the program, so it looks the same on every desktop.

#include "dialogs/FrameAnimation.h"

namespace vw {

class CopyAnimation : public FrameAnimation {
public:
    static constexpr int FrameCount = 35;
    // Shown while inactive: the paper has landed in the right-hand folder.
    static constexpr int StopFrame = 34;
    static constexpr int FrameIntervalMs = 60;

    explicit CopyAnimation(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vw
