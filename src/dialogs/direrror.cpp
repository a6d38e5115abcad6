/*
 * Builds the directory error prompt on the shared prompt frame, in a fixed 378 by 167 client area.
 * It shows a long wrapped message with a plain notice line below it. Its OK and Abort buttons end
 * the prompt with the Ok and Abort results.
 */
#include "dialogs/direrror.h"

#include <QLabel>
#include <QPushButton>

namespace vw {

namespace {

constexpr QSize kClient(378, 167);
constexpr int kMessageWidth = 325;
constexpr int kMessageHeight = 49;
constexpr int kLineGap = 8;

} // namespace

Tfmdirerror::Tfmdirerror() : PromptFrame(PromptKind::DirectoryError, "fmdirerror", "Directory error", kClient) {
    // Only the message is given a fixed 325 by 49 box, so its long text wraps inside that box; the
    // notice line keeps its own size.
    Label1 = AddLabel("Label1",
                      "'Vaultwick' could not create the directory on this disk! This disk may be full or write "
                      "protected. Please insert a new disk to continue making your backup set.",
                      LabelStyle::Wrapped, {.gapAbove = kLineGap, .width = kMessageWidth, .height = kMessageHeight});
    Label2 = AddLabel("Label2", "NOTICE:  DO NOT INCLUDE THIS DISK IN YOUR BACKUP SET!!", LabelStyle::Plain,
                      {.gapAbove = kLineGap});

    BitBtn1 = AddButton("BitBtn1", "OK", ButtonKind::Ok, ModalResult::Ok);
    BitBtn2 = AddButton("BitBtn2", "Abort", ButtonKind::Abort, ModalResult::Abort);
    ArrangeButtons({BitBtn1, BitBtn2});
    SetButtonOrder({BitBtn1, BitBtn2});
}

} // namespace vw
