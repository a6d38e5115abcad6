#pragma once
// The directory error dialog: the backup directories could not be created on a new disk of a disk-set run.

#include "dialogs/PromptFrame.h"

namespace vw {

class Tfmdirerror : public PromptFrame {
    Q_OBJECT
public:
    Tfmdirerror();

    QLabel* Label1;
    QLabel* Label2;
    QPushButton* BitBtn1; // OK
    QPushButton* BitBtn2; // Abort
};

} // namespace vw
