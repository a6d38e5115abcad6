// Start-up: one copy per user logon, the support modules' values first, then every window, hidden, the main
// window first; the program ends when the main window closes.

#include <QApplication>
#include <QIcon>

#include "app/AppWindows.h"
#include "app/Backup.h"
#include "app/QtMessageSink.h"
#include "app/QtPromptUi.h"
#include "app/QtRunUi.h"
#include "components/CursorLib.h"
#include "platform/Platform.h"
#include "platform/posix/PosixPlatform.h"
#include "support/ACL.h"
#include "support/DiskSpaceKludge.h"
#include "support/Messages.h"
#include "support/funlib.h"

namespace {

const char* const kInstanceGuardName = "@Qx Vaultwick#";

} // namespace

int main(int argc, char* argv[]) {
    using namespace vw;
    const auto machine = platform::MakePosixPlatform(platform::DefaultPosixConfig());
    platform::Install(machine.get());
    InitAcl();
    InitDiskSpaceKludge();
    InitFunlib();
    // A second copy ends silently, before any window exists.
    if (!IsFirstInstance(kInstanceGuardName))
        return 0;

    QApplication application(argc, argv);
    // Qt cursors need the application object, so the named cursors come right after it.
    RegisterNamedCursors();
    // Only the name: a display name would be appended to every window's caption.
    QApplication::setApplicationName("Vaultwick");
    Q_INIT_RESOURCE(app);
    QApplication::setWindowIcon(QIcon(":/glyphs/vaultwick.png"));
    QtMessageSink messageSink;
    InstallMessageSink(&messageSink);

    CreateAppWindows();
    QtRunUi runUi(*FmBackup, *fmprogress, *fmcomplete);
    FmBackup->SetRunUi(&runUi);
    QtPromptUi promptUi(*fmwriteerror, *fmdiskfull, *fmdirerror, *fmsize, *fmdiskused);
    FmBackup->SetPromptUi(&promptUi);
    QObject::connect(FmBackup, &TFmBackup::Closed, &application, &QApplication::quit);
    FmBackup->show();
    QApplication::exec();

    DestroyAppWindows();
    InstallMessageSink(nullptr);
    return 0;
}
