#pragma once
// The engines' run-UI port over the real windows: the progress window, the completion dialog and the main
// window. Built after the windows exist and handed to the main window, which passes it to the engines.

#include <string>

#include "backup/RunUi.h"

class QWidget;

namespace vw {

class Tfmprogress;
class Tfmcomplete;

class QtRunUi : public RunUi {
public:
    QtRunUi(QWidget& mainWindow, Tfmprogress& progress, Tfmcomplete& complete);

    void PumpEvents() override;
    void ShowProgress() override;
    void CloseProgress() override;
    std::string ActionLine() override;
    void SetActionLine(const std::string& text) override;
    std::string FileLine() override;
    void SetFileLine(const std::string& text) override;
    void SetAnimation(bool active) override;
    void SetCompletionCount(const std::string& text) override;
    void ShowCompletion() override;
    void FocusMainWindow() override;

private:
    QWidget& m_mainWindow;
    Tfmprogress& m_progress;
    Tfmcomplete& m_complete;
};

} // namespace vw
