/*
 * Builds the write error prompt on top of PromptFrame. The constructor gives the frame its prompt
 * kind, object name, title and client size, then adds the texts and the four answer buttons. The
 * labels go to AddLabel in reading order, each with its own spacing options. The caller replaces
 * labelname's placeholder text with the file's name before each showing.
 */
#include "dialogs/writeerror.h"

#include <QLabel>
#include <QPushButton>

namespace vw {

namespace {

constexpr QSize kClient(493, 330);
constexpr int kNameWidth = 459;
// Indent for the braced notes, so that each note sits under the numbered option it qualifies.
constexpr int kBraceIndent = 24;
constexpr int kLineGap = 4;
constexpr int kOptionGap = 8;

} // namespace

Tfmwriteerror::Tfmwriteerror() : PromptFrame(PromptKind::WriteError, "fmwriteerror", "Write error", kClient) {
    MakeTexts();
    MakeButtons();
}

void Tfmwriteerror::MakeTexts() {
    Label1 = AddLabel("Label1", "NOTICE:", LabelStyle::Bold);
    Label2 = AddLabel("Label2", "THE FOLLOWING FILE COULD NOT BE WRITTEN!", LabelStyle::Plain, {.gapAbove = kLineGap});
    // A fixed width: a long name is clipped rather than widening the dialog.
    labelname = AddLabel("labelname", "labelname", LabelStyle::Plain, {.gapAbove = kLineGap, .width = kNameWidth});
    // A double option gap, 2 * 8 = 16, sets the block of options apart from the file name above
    // it.
    Label3 = AddLabel("Label3", "You may pick one of four options:", LabelStyle::Plain, {.gapAbove = 2 * kOptionGap});
    Label4 = AddLabel(
        "Label4", "1. <Retry>  Leave this file in the backup list and let 'Vaultwick' try it again on a later disk.",
        LabelStyle::Wrapped, {.gapAbove = kOptionGap});
    Label5 = AddLabel("Label5",
                      "2. <Change>  Change disk now  then click <Change> to continue your backup on the next  disk.",
                      LabelStyle::Wrapped, {.gapAbove = kOptionGap});
    // The note has no gapAbove, so it follows its option directly and is set off only by
    // kBraceIndent.
    Label6 = AddLabel("Label6", "{This disk will still need to be included in your backup set!}", LabelStyle::Wrapped,
                      {.indent = kBraceIndent});
    Label7 =
        AddLabel("Label7", "3. <Abort>  Stop the backup process now. ", LabelStyle::Wrapped, {.gapAbove = kOptionGap});
    Label8 =
        AddLabel("Label8", "{Your backup set will not be completeed!}", LabelStyle::Wrapped, {.indent = kBraceIndent});
    Label9 = AddLabel("Label9", "4. <Remove>  Remove this file from your backup  list.", LabelStyle::Wrapped,
                      {.gapAbove = kOptionGap});
    Label10 = AddLabel("Label10", "{This file will no longer be included in your backup set!}", LabelStyle::Wrapped,
                       {.indent = kBraceIndent});
}

void Tfmwriteerror::MakeButtons() {
    BitBtn3 = AddButton("BitBtn3", "Retry", ButtonKind::Retry, ModalResult::Retry);
    // Change closes with ModalResult::Ok and Remove with ModalResult::No, so a caller reads Ok as
    // "change disk now" and No as "drop the file".
    BitBtn2 = AddButton("BitBtn2", "Change", ButtonKind::Plain, ModalResult::Ok);
    // As the dialog's default button, Change is the one that Enter triggers.
    BitBtn2->setDefault(true);
    BitBtn1 = AddButton("BitBtn1", "Abort", ButtonKind::Abort, ModalResult::Abort);
    BitBtn4 = AddButton("BitBtn4", "Remove", ButtonKind::No, ModalResult::No);
    // ArrangeButtons gets the buttons in the order of the numbered options. SetButtonOrder gets
    // them in BitBtn number order. A new button has to be added to both lists.
    ArrangeButtons({BitBtn3, BitBtn2, BitBtn1, BitBtn4});
    SetButtonOrder({BitBtn1, BitBtn2, BitBtn3, BitBtn4});
}

} // namespace vw
