/*
 * Builds the file size error prompt on the shared prompt frame, in a fixed 325 by 199 client area.
 * It shows a bold heading and two wrapped paragraphs, each 8 pixels below the one above, with
 * Continue and Finish buttons.
 */
#include "dialogs/size.h"

#include <QLabel>
#include <QPushButton>

namespace vw {

namespace {

constexpr QSize kClient(325, 199);
constexpr int kLineGap = 8;

} // namespace

Tfmsize::Tfmsize() : PromptFrame(PromptKind::FileSize, "fmsize", "File size error", kClient) {
    Label1 = AddLabel("Label1", "NOTICE:", LabelStyle::Bold);
    Label2 =
        AddLabel("Label2", "Your backup set has files that are larger than your disk. These files can not be coppied!",
                 LabelStyle::Wrapped, {.gapAbove = kLineGap});
    Label3 = AddLabel("Label3",
                      "If you  have a larger capacity disk please insert it now and click continue. If one is not "
                      "available please click finish and your backup set will be complete.",
                      LabelStyle::Wrapped, {.gapAbove = kLineGap});

    BitBtn1 = AddButton("BitBtn1", "Continue", ButtonKind::Ok, ModalResult::Ok);
    // Finish ends the prompt with the Abort result, the same result the Abort buttons of the other
    // prompts give.
    BitBtn2 = AddButton("BitBtn2", "Finish", ButtonKind::Abort, ModalResult::Abort);
    ArrangeButtons({BitBtn1, BitBtn2});
    SetButtonOrder({BitBtn1, BitBtn2});
}

} // namespace vw
