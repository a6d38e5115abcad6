#include "app/QtPromptUi.h"

#include <QLabel>
#include <QString>

#include "dialogs/direrror.h"
#include "dialogs/diskfull.h"
#include "dialogs/diskused.h"
#include "dialogs/size.h"
#include "dialogs/writeerror.h"

namespace vw {

namespace {

// Each dialog is reused for every prompt: the rules are attached only while it is shown, so a dialog never
// reaches the rules of a run that has ended.
template <typename Dialog> ModalResult ShowWithRules(Dialog& dialog, DiskPromptRules& rules) {
    dialog.SetRules(&rules);
    const int result = dialog.exec();
    dialog.SetRules(nullptr);
    return static_cast<ModalResult>(result);
}

} // namespace

QtPromptUi::QtPromptUi(Tfmwriteerror& writeError, Tfmdiskfull& diskFull, Tfmdirerror& dirError, Tfmsize& size,
                       Tfmdiskused& diskOptions)
    : m_writeError(writeError), m_diskFull(diskFull), m_dirError(dirError), m_size(size), m_diskOptions(diskOptions) {}

ModalResult QtPromptUi::ShowPrompt(PromptKind kind, const std::string& fileName, DiskPromptRules& rules) {
    if (kind == PromptKind::WriteError)
        m_writeError.labelname->setText(QString::fromStdString(fileName));
    return ShowWithRules(DialogOf(kind), rules);
}

ModalResult QtPromptUi::ShowDiskOptions(DiskPromptRules& rules) {
    return ShowWithRules(m_diskOptions, rules);
}

PromptFrame& QtPromptUi::DialogOf(PromptKind kind) {
    switch (kind) {
    case PromptKind::WriteError:
        return m_writeError;
    case PromptKind::DiskFull:
        return m_diskFull;
    case PromptKind::DirectoryError:
        return m_dirError;
    case PromptKind::FileSize:
        break;
    }
    return m_size;
}

} // namespace vw
