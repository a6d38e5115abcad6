#pragma once
// The run UI and message boxes for engine tests: records every window event and box in order, answers
// questions from a script, and can press the progress window's Abort button at a chosen pump. As the disk
// prompts it presses the buttons a script names, running the engine's close-query rules on every press.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "backup/DiskPrompts.h"
#include "backup/RunUi.h"
#include "support/Messages.h"

namespace vw::test {

class ScriptedRunUi : public RunUi, public MessageSink, public PromptUi, public EraseView {
public:
    ScriptedRunUi();
    ~ScriptedRunUi() override;
    ScriptedRunUi(const ScriptedRunUi&) = delete;
    ScriptedRunUi& operator=(const ScriptedRunUi&) = delete;

    // Answers for the next questions, in order; a question with no answer left gets No.
    void AnswerQuestions(std::initializer_list<bool> answers);
    // Presses Abort in the progress window during the pump with this number (1 = the first pump).
    void PressAbortAtPump(int pumpNumber);
    // Runs `action` during every pump (after a scripted Abort); for tests that change files mid-run.
    void OnPump(std::function<void(int pumpNumber)> action) { m_onPump = std::move(action); }

    // Presses in the disk prompts and the disk options dialog, in order. `before` runs first: what the user
    // does with the disks while the dialog is open. A dialog shown with no press left, a press meant for
    // another dialog, or a disabled disk option throws, so that a test can never hang in a refused dialog.
    void PressPrompt(PromptKind kind, ModalResult button, std::function<void()> before = {});
    void PressDiskOption(DiskOption choice, std::function<void()> before = {}); // the choice, then Continue
    void PressDiskOptionsAbort(std::function<void()> before = {});
    std::size_t PressesLeft() const { return m_presses.size(); }
    // What the disk options dialog showed, once per showing.
    const std::vector<DiskOptionsSetUp>& DiskOptionsShown() const { return m_diskOptionsShown; }
    // The write error dialog's file label, once per showing.
    const std::vector<std::string>& WriteErrorNames() const { return m_writeErrorNames; }

    // Every event in order: "progress shown", "progress closed", "warning: <title>", "question: <title>",
    // "completion: <count>", "focus main window", "prompt: <write error|disk full|directory error|file size>",
    // "disk options", "erasing", "erase done".
    const std::vector<std::string>& Events() const { return m_events; }
    const std::vector<std::string>& WarningTexts() const { return m_warningTexts; }
    bool ProgressVisible() const { return m_progressVisible; }
    bool AnimationActive() const { return m_animation; }
    int PumpCount() const { return m_pumps; }
    int ActionLineChanges() const { return m_actionChanges; }

    void PumpEvents() override;
    void ShowProgress() override;
    void CloseProgress() override;
    std::string ActionLine() override { return m_actionLine; }
    void SetActionLine(const std::string& text) override;
    std::string FileLine() override { return m_fileLine; }
    void SetFileLine(const std::string& text) override { m_fileLine = text; }
    void SetAnimation(bool active) override { m_animation = active; }
    void SetCompletionCount(const std::string& text) override { m_completionCount = text; }
    void ShowCompletion() override;
    void FocusMainWindow() override;

    void Warning(const std::string& title, const std::string& text) override;
    bool Question(const std::string& title, const std::string& text) override;

    ModalResult ShowPrompt(PromptKind kind, const std::string& fileName, DiskPromptRules& rules) override;
    ModalResult ShowDiskOptions(DiskPromptRules& rules) override;
    void SetErasing(bool erasing) override;

private:
    struct Press {
        bool diskOptions = false;
        PromptKind kind = PromptKind::DiskFull;
        ModalResult button = ModalResult::None;
        DiskOption choice = DiskOption::UseCurrent;
        std::function<void()> before;
    };

    void PressAbort();
    Press NextPress(const std::string& dialog);
    static void CheckEnabled(const DiskOptionsSetUp& setUp, DiskOption choice);

    std::vector<std::string> m_events;
    std::vector<std::string> m_warningTexts;
    std::deque<bool> m_answers;
    std::deque<Press> m_presses;
    std::vector<DiskOptionsSetUp> m_diskOptionsShown;
    std::vector<std::string> m_writeErrorNames;
    std::function<void(int)> m_onPump;
    std::string m_actionLine;
    std::string m_fileLine;
    std::string m_completionCount;
    int m_pumps = 0;
    int m_abortAtPump = -1;
    int m_actionChanges = 0;
    bool m_progressVisible = false;
    bool m_animation = false;
};

} // namespace vw::test
