#pragma once
// Where the program's windows stand: every window opens centred on its screen.

class QWidget;

namespace vw {

// Centres the window's outer frame on the screen's available area.
void CentreOnScreen(QWidget& window);

} // namespace vw
