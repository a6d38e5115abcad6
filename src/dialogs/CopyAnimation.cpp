/*
 * Paints the copy clip. Each frame draws both folder backs, then the paper at a position and angle
 * derived from the current frame, then both folder fronts over it, so the paper seems to sit
 * inside a folder. The frame counter and its timing come from FrameAnimation; this code only maps
 * a frame number to a progress between 0 and 1.
 */
#include "dialogs/CopyAnimation.h"

#include <QPainter>
#include <QPolygonF>

namespace vw {

namespace {

constexpr QSize kClipSize(272, 60);
const QRectF kSourceFolder(12, 14, 52, 38);
const QRectF kTargetFolder(208, 14, 52, 38);
constexpr double kPaperWidth = 16;
constexpr double kPaperHeight = 20;
// How far above its resting line the paper rises halfway through its flight.
constexpr double kArcHeight = 14;
// The paper rests this far below a folder's top edge, half hidden behind the folder's front.
constexpr double kRestDepth = 10;

const QColor kFolderBack(200, 160, 44);
const QColor kFolderFront(242, 207, 91);
const QColor kFolderEdge(138, 106, 16);
const QColor kPaperEdge(96, 96, 96);
const QColor kPaperText(160, 160, 160);

double FrameProgress(int frame) {
    // Frame 0 gives 0, with the paper in the left folder; frame 17 gives 0.5, mid-flight;
    // StopFrame 34 gives 1.0, with the paper landed on the right.
    return static_cast<double>(frame) / CopyAnimation::StopFrame;
}

void DrawFolderBack(QPainter& painter, const QRectF& folder) {
    painter.setPen(QPen(kFolderEdge, 1));
    painter.setBrush(kFolderBack);
    // A small rounded tab along the top, then the body starting 4 pixels lower, so the tab shows
    // above it.
    painter.drawRoundedRect(QRectF(folder.left() + 2, folder.top(), 18, 8), 2, 2);
    painter.drawRect(folder.adjusted(0, 4, 0, 0));
}

void DrawFolderFront(QPainter& painter, const QRectF& folder) {
    // The front's top edge lies 4 pixels below the paper's resting line, so the paper's lower part
    // is hidden; it is 2 pixels wider on each side at the top.
    const double top = folder.top() + kRestDepth + 4;
    const QPolygonF front({QPointF(folder.left() - 2, top), QPointF(folder.right() + 2, top),
                           QPointF(folder.right(), folder.bottom()), QPointF(folder.left(), folder.bottom())});
    painter.setPen(QPen(kFolderEdge, 1));
    painter.setBrush(kFolderFront);
    painter.drawPolygon(front);
}

// The paper follows a parabola from the source folder to the target folder and turns once on the way.
void DrawPaper(QPainter& painter, double progress) {
    const double restY = kSourceFolder.top() + kRestDepth;
    // x moves linearly between the folder centres, from 38 to 234. y starts at 24, rises to 10
    // when progress is 0.5, and returns to 24.
    const double x = kSourceFolder.center().x() + (kTargetFolder.center().x() - kSourceFolder.center().x()) * progress;
    const double y = restY - 4 * kArcHeight * progress * (1 - progress);

    painter.save();
    painter.translate(x, y);
    // One full turn over the flight, so the paper is upright at both ends.
    painter.rotate(360 * progress);
    painter.setPen(QPen(kPaperEdge, 1));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(-kPaperWidth / 2, -kPaperHeight / 2, kPaperWidth, kPaperHeight));
    painter.setPen(QPen(kPaperText, 1));
    // Three grey text lines, at -5, 0 and 5 from the paper's centre.
    for (int line = -5; line <= 5; line += 5)
        painter.drawLine(QPointF(-5, line), QPointF(5, line));
    painter.restore();
}

} // namespace

CopyAnimation::CopyAnimation(QWidget* parent)
    : FrameAnimation(kClipSize, FrameCount, StopFrame, FrameIntervalMs, parent) {}

void CopyAnimation::paintEvent(QPaintEvent*) {
    // Drawing order is the layering: backs, paper, fronts.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawFolderBack(painter, kSourceFolder);
    DrawFolderBack(painter, kTargetFolder);
    DrawPaper(painter, FrameProgress(CurrentFrame()));
    DrawFolderFront(painter, kSourceFolder);
    DrawFolderFront(painter, kTargetFolder);
}

} // namespace vw
