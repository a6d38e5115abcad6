#pragma once
// The file size error dialog: only files larger than the disk are left. A larger disk carries on; Finish
// ends the run without those files, normally.

#include "dialogs/PromptFrame.h"

namespace vw {

class Tfmsize : public PromptFrame {
    Q_OBJECT
public:
    Tfmsize();

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QPushButton* BitBtn1; // Continue
    QPushButton* BitBtn2; // Finish
};

} // namespace vw
