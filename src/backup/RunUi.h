#pragma once
// What the engines need from the user interface. The engines run on the GUI thread and talk to the user
// only through this port: the Qt side lives in app/, tests use a scripted side that presses the buttons a
// test names and records every box shown.

#include <string>

namespace vw {

// The platform's modal results, by number.
enum class ModalResult : int { None = 0, Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

class RunUi {
public:
    virtual ~RunUi() = default;

    // Runs pending window events; the progress window's Abort button acts inside.
    virtual void PumpEvents() = 0;

    // The progress window. Showing runs its show handler (main window disabled, opening lines, animation
    // started); closing runs its close handler (main window enabled, animation stopped).
    virtual void ShowProgress() = 0;
    virtual void CloseProgress() = 0;
    virtual std::string ActionLine() = 0;
    virtual void SetActionLine(const std::string& text) = 0; // repaints at once
    virtual std::string FileLine() = 0;
    virtual void SetFileLine(const std::string& text) = 0; // repaints at once
    virtual void SetAnimation(bool active) = 0;

    // The completion dialog: its count label, then the dialog shown modally (its Details button shows the
    // error details window built from the run's error log).
    virtual void SetCompletionCount(const std::string& text) = 0;
    virtual void ShowCompletion() = 0;
    virtual void FocusMainWindow() = 0;
};

} // namespace vw
