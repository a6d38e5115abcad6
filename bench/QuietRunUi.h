#pragma once
// A run UI with no window, for timing the engines alone. `onPump` runs at every pump when set.

#include <functional>
#include <string>

#include "backup/RunUi.h"

namespace vw::bench {

class QuietRunUi : public RunUi {
public:
    std::function<void()> onPump;

    void PumpEvents() override
    {
        if (onPump)
            onPump();
    }
    void ShowProgress() override {}
    void CloseProgress() override {}
    std::string ActionLine() override { return m_action; }
    void SetActionLine(const std::string& text) override { m_action = text; }
    std::string FileLine() override { return m_file; }
    void SetFileLine(const std::string& text) override { m_file = text; }
    void SetAnimation(bool) override {}
    void SetCompletionCount(const std::string&) override {}
    void ShowCompletion() override {}
    void FocusMainWindow() override {}

private:
    std::string m_action;
    std::string m_file;
};

} // namespace vw::bench
