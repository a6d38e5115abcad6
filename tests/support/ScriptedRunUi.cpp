#include "ScriptedRunUi.h"

#include "backup/RunState.h"
#include "support/funlib.h"

namespace vw::test {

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
    if (m_pumps == m_abortAtPump && m_progressVisible)
        PressAbort();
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
    const bool yes = !m_answers.empty() && m_answers.front();
    if (!m_answers.empty())
        m_answers.pop_front();
    m_events.push_back("question: " + title + (yes ? " -> yes" : " -> no"));
    return yes;
}

} // namespace vw::test
