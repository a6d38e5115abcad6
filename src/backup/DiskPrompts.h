#pragma once
// The disk prompts of a disk-set run. The close-query rules live in the engine as plain functions, so the
// Qt dialogs and the scripted test UI run the same rules; the dialogs themselves only show texts and
// buttons and ask the rules whether they may close.

#include <string>

#include "backup/RunUi.h"

namespace vw {

enum class PromptKind { WriteError, DiskFull, DirectoryError, FileSize };

// The disk options dialog's four choices, top to bottom.
enum class DiskOption { UseCurrent, BlankAll, BlankBackup, UseNew };

// What the disk options dialog shows when it opens.
struct DiskOptionsSetUp {
    bool currentSet = false;        // the disk already belongs to this run's set: only UseNew is allowed
    std::string notice;             // lblnotice, for a disk of the current set
    DiskOption selected = DiskOption::UseCurrent;
    bool blankBackupEnabled = true; // rbblankbackup
};

// What the disk options dialog shows while it erases: the dialog disabled, the erase labels and the
// delete animation shown.
class EraseView {
public:
    virtual ~EraseView() = default;
    virtual void SetErasing(bool erasing) = 0;
};

class DiskPromptRules {
public:
    virtual ~DiskPromptRules() = default;
    // The close-query rule of a prompt dialog. True allows the close with `result`, which the rule may have
    // changed; false refuses (the rule has shown its warning) and the dialog stays open.
    virtual bool PromptMayClose(PromptKind kind, ModalResult& result) = 0;
    virtual DiskOptionsSetUp SetUpDiskOptions() = 0;
    // The disk options dialog's close-query rule; `result` is Abort for the Abort button, None for Continue.
    virtual bool DiskOptionsMayClose(DiskOption selected, ModalResult& result, EraseView& view) = 0;
};

// The dialogs a disk-set run shows, modally, each running the rules on every close attempt.
class PromptUi {
public:
    virtual ~PromptUi() = default;
    // `fileName` is the write error dialog's labelname; the other prompts ignore it.
    virtual ModalResult ShowPrompt(PromptKind kind, const std::string& fileName, DiskPromptRules& rules) = 0;
    virtual ModalResult ShowDiskOptions(DiskPromptRules& rules) = 0;
};

} // namespace vw
