#pragma once
// The disk prompts of a disk-set run over the real dialogs: each is shown modally with the engine's rules,
// which decide every close attempt.

#include <string>

#include "backup/DiskPrompts.h"

namespace vw {

class PromptFrame;
class Tfmdirerror;
class Tfmdiskfull;
class Tfmdiskused;
class Tfmsize;
class Tfmwriteerror;

class QtPromptUi : public PromptUi {
public:
    QtPromptUi(Tfmwriteerror& writeError, Tfmdiskfull& diskFull, Tfmdirerror& dirError, Tfmsize& size,
               Tfmdiskused& diskOptions);

    ModalResult ShowPrompt(PromptKind kind, const std::string& fileName, DiskPromptRules& rules) override;
    ModalResult ShowDiskOptions(DiskPromptRules& rules) override;

private:
    PromptFrame& DialogOf(PromptKind kind);

    Tfmwriteerror& m_writeError;
    Tfmdiskfull& m_diskFull;
    Tfmdirerror& m_dirError;
    Tfmsize& m_size;
    Tfmdiskused& m_diskOptions;
};

} // namespace vw
