#pragma once
// The write error dialog: a file could not be written to the disk of a disk-set run, and the user decides
// whether to try it on a later disk, change the disk now, stop, or drop the file.

#include "dialogs/PromptFrame.h"

namespace vw {

class Tfmwriteerror : public PromptFrame {
    Q_OBJECT
public:
    Tfmwriteerror();

    QLabel* Label1;
    QLabel* Label2;
    QLabel* labelname; // the file's name, set before each showing
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label9;
    QLabel* Label10;
    QPushButton* BitBtn1; // Abort
    QPushButton* BitBtn2; // Change
    QPushButton* BitBtn3; // Retry
    QPushButton* BitBtn4; // Remove

private:
    void MakeTexts();
    void MakeButtons();
};

} // namespace vw
