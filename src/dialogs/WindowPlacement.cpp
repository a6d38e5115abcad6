/*
 * Moves a window so its outer frame is centred on its screen's available area.
 */
#include "dialogs/WindowPlacement.h"

#include <QRect>
#include <QScreen>
#include <QWidget>

namespace vw {

void CentreOnScreen(QWidget& window)
{
    QRect frame = window.frameGeometry();
    frame.moveCenter(window.screen()->availableGeometry().center());
    window.move(frame.topLeft());
}

} // namespace vw
