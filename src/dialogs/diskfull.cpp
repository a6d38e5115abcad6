#include "dialogs/diskfull.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include "platform/Platform.h"
#include "support/funlib.h"

namespace vw {

namespace {

constexpr QSize kClient(399, 112);
constexpr int kLineGap = 8;

} // namespace

Tfmdiskfull::Tfmdiskfull() : PromptFrame(PromptKind::DiskFull, "fmdiskfull", "Disk full!", kClient) {
    Label1 = AddLabel("Label1", "DISK FULL!", LabelStyle::BoldCentred, {.gapAbove = kLineGap});
    Label2 = AddLabel("Label2", "Please insert a new disk and click CONTINUE.", LabelStyle::BoldCentred,
                      {.gapAbove = kLineGap});

    BitBtn2 = AddButton("BitBtn2", "Continue", ButtonKind::Plain, ModalResult::Ok);
    BitBtn2->setDefault(true);
    BitBtn1 = AddButton("BitBtn1", "Abort", ButtonKind::Abort, ModalResult::Abort);
    ArrangeButtons({BitBtn2, BitBtn1});
    SetButtonOrder({BitBtn1, BitBtn2});
}

void Tfmdiskfull::showEvent(QShowEvent* event) {
    PromptFrame::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// The current directory may lie on the full disk; leaving it there would keep the disk busy while the user
// is asked to take it out.
void Tfmdiskfull::FormShow() {
    platform::Current().SetCurrentDirectory(ProgramFolder);
}

} // namespace vw
