#pragma once
// The disk full dialog: files are left that do not fit on the disk; the user puts in a new disk or stops.

#include "dialogs/PromptFrame.h"

namespace vw {

class Tfmdiskfull : public PromptFrame {
    Q_OBJECT
public:
    Tfmdiskfull();

    QLabel* Label1;
    QLabel* Label2;
    QPushButton* BitBtn1; // Abort
    QPushButton* BitBtn2; // Continue

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
};

} // namespace vw
