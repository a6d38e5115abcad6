/*
 * Stands in for the run UI, message boxes, disk prompts and erase view in engine tests. Each call
 * the engine makes is recorded as a text event in order, and questions are answered from a queue
 * of booleans. Disk dialogs take their buttons from a second queue of scripted presses, and each
 * press goes through the engine's DiskPromptRules close checks. PumpEvents counts pumps, so a
 * scripted Abort or a test callback can fire at a chosen point in the run.
 */
#include "ScriptedRunUi.h"

#include <stdexcept>

#include "backup/RunState.h"
#include "support/funlib.h"

namespace vw::test {

namespace {

// These names are also the dialog names that NextPress matches presses against; "?" covers a value
// outside the four listed kinds.
std::string PromptName(PromptKind kind)
{
    switch (kind) {
    case PromptKind::WriteError:
        return "write error";
    case PromptKind::DiskFull:
        return "disk full";
    case PromptKind::DirectoryError:
        return "directory error";
    case PromptKind::FileSize:
        return "file size";
    }
    return "?";
}

} // namespace

// The object is the message sink for its whole lifetime, so it must not outlive the test that
// relies on it.
ScriptedRunUi::ScriptedRunUi() { InstallMessageSink(this); }

ScriptedRunUi::~ScriptedRunUi() { InstallMessageSink(nullptr); }

void ScriptedRunUi::AnswerQuestions(std::initializer_list<bool> answers)
{
    m_answers.insert(m_answers.end(), answers.begin(), answers.end());
}

void ScriptedRunUi::PressAbortAtPump(int pumpNumber) { m_abortAtPump = pumpNumber; }

void ScriptedRunUi::PumpEvents()
{
    ++m_pumps;
    // The Abort fires only if the progress window is open at that exact pump; if it is closed
    // then, the scripted Abort never happens.
    if (m_pumps == m_abortAtPump && m_progressVisible)
        PressAbort();
    // The test callback runs after any scripted Abort in the same pump.
    if (m_onPump)
        m_onPump(m_pumps);
}

// What the progress window's Abort button does.
void ScriptedRunUi::PressAbort()
{
    if (!AskQuestion("Stop backup", "Backup is in progress. Your backup set is not complete.\n"
                                    " If you quit now one or more files will not be copied.\n"
                                    " Are you sure you want to abort?"))
        return;
    // Nothing changes if the confirmation is refused; a Yes sets the flag, then closes the window
    // and returns focus, matching the real button.
    Run().AbortRequested = true;
    CloseProgress();
    FocusMainWindow();
}

void ScriptedRunUi::ShowProgress()
{
    m_events.push_back("progress shown");
    m_progressVisible = true;
    m_actionLine = "Checking drive and files...";
    m_fileLine = "This may take a few minuets. Please wait.";
    m_animation = true;
}

void ScriptedRunUi::CloseProgress()
{
    // A second close records no extra "progress closed" event.
    if (!m_progressVisible)
        return;
    m_events.push_back("progress closed");
    m_progressVisible = false;
    m_animation = false;
}

void ScriptedRunUi::SetActionLine(const std::string& text)
{
    m_actionLine = text;
    ++m_actionChanges;
}

void ScriptedRunUi::ShowCompletion() { m_events.push_back("completion: " + m_completionCount); }

void ScriptedRunUi::FocusMainWindow() { m_events.push_back("focus main window"); }

void ScriptedRunUi::Warning(const std::string& title, const std::string& text)
{
    m_events.push_back("warning: " + title);
    m_warningTexts.push_back(text);
}

bool ScriptedRunUi::Question(const std::string& title, const std::string&)
{
    // With no answer left, the question is answered No and the queue stays empty.
    const bool yes = !m_answers.empty() && m_answers.front();
    if (!m_answers.empty())
        m_answers.pop_front();
    m_events.push_back("question: " + title + (yes ? " -> yes" : " -> no"));
    return yes;
}

} // namespace vw::test

namespace vw::test {

void ScriptedRunUi::PressPrompt(PromptKind kind, ModalResult button, std::function<void()> before)
{
    // The disk option is ignored for prompt presses; only `kind` and `button` are checked.
    m_presses.push_back({false, kind, button, DiskOption::UseCurrent, std::move(before)});
}

void ScriptedRunUi::PressDiskOption(DiskOption choice, std::function<void()> before)
{
    // Records no button, so the rules see ModalResult::None together with the chosen option.
    m_presses.push_back({true, PromptKind::DiskFull, ModalResult::None, choice, std::move(before)});
}

void ScriptedRunUi::PressDiskOptionsAbort(std::function<void()> before)
{
    m_presses.push_back({true, PromptKind::DiskFull, ModalResult::Abort, DiskOption::UseCurrent, std::move(before)});
}

ScriptedRunUi::Press ScriptedRunUi::NextPress(const std::string& dialog)
{
    if (m_presses.empty())
        throw std::runtime_error("the " + dialog + " dialog was shown with no scripted press left");
    Press press = std::move(m_presses.front());
    m_presses.pop_front();
    // Presses made for the disk options dialog match only "disk options", whatever their kind.
    const std::string meant = press.diskOptions ? "disk options" : PromptName(press.kind);
    if (meant != dialog)
        throw std::runtime_error("the " + dialog + " dialog was shown where the script presses " + meant);
    // `before` runs only after the press is matched, so a mismatched press throws without touching
    // the disks.
    if (press.before)
        press.before();
    return press;
}

// A refused close leaves the dialog open: the next press of the script answers it again.
ModalResult ScriptedRunUi::ShowPrompt(PromptKind kind, const std::string& fileName, DiskPromptRules& rules)
{
    m_events.push_back("prompt: " + PromptName(kind));
    if (kind == PromptKind::WriteError)
        m_writeErrorNames.push_back(fileName);
    // Each refused press uses up the next scripted press; once the script runs out, NextPress
    // throws instead of looping forever.
    for (;;) {
        ModalResult result = NextPress(PromptName(kind)).button;
        if (rules.PromptMayClose(kind, result))
            return result;
    }
}

ModalResult ScriptedRunUi::ShowDiskOptions(DiskPromptRules& rules)
{
    m_events.push_back("disk options");
    // The setup is recorded once per showing, not once per press, even if several presses are
    // refused.
    const DiskOptionsSetUp setUp = rules.SetUpDiskOptions();
    m_diskOptionsShown.push_back(setUp);
    for (;;) {
        const Press press = NextPress("disk options");
        ModalResult result = press.button;
        // Abort skips the enabled check, so an abort press never throws here whatever option it
        // carries.
        if (result != ModalResult::Abort)
            CheckEnabled(setUp, press.choice);
        if (rules.DiskOptionsMayClose(press.choice, result, *this))
            return result;
    }
}

void ScriptedRunUi::CheckEnabled(const DiskOptionsSetUp& setUp, DiskOption choice)
{
    // With a current set, only UseNew is allowed. Otherwise every option is allowed except
    // BlankBackup, which needs blankBackupEnabled; for example, BlankBackup with the flag false
    // throws.
    const bool enabled = setUp.currentSet ? choice == DiskOption::UseNew
                                          : choice != DiskOption::BlankBackup || setUp.blankBackupEnabled;
    if (!enabled)
        throw std::runtime_error("the script chose a disk option that the dialog disables");
}

void ScriptedRunUi::SetErasing(bool erasing) { m_events.push_back(erasing ? "erasing" : "erase done"); }

} // namespace vw::test
