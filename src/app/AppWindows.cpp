/*
 * Defines the program-wide window references and creates and destroys the windows behind them.
 * CreateAppWindows builds each window through CreateHidden, which also records it in a private
 * list in creation order. DestroyAppWindows deletes from that list in reverse and then resets
 * every reference to null, so callers that test a reference find null once its window is gone.
 */
#include "app/AppWindows.h"

#include <QWidget>

#include <utility>
#include <vector>

#include "app/Backup.h"
#include "dialogs/About.h"
#include "dialogs/Instructions.h"
#include "dialogs/complete.h"
#include "dialogs/direrror.h"
#include "dialogs/diskfull.h"
#include "dialogs/diskused.h"
#include "dialogs/error.h"
#include "dialogs/progress.h"
#include "dialogs/size.h"
#include "dialogs/view.h"
#include "dialogs/writeerror.h"

namespace vw {

TFmBackup* FmBackup = nullptr;
TFmDetails* FmDetails = nullptr;
Tfmcomplete* fmcomplete = nullptr;
Tfmdiskfull* fmdiskfull = nullptr;
Tfmprogress* fmprogress = nullptr;
Tfmdirerror* fmdirerror = nullptr;
Tfmsize* fmsize = nullptr;
Tfmdiskused* fmdiskused = nullptr;
Tfmview* fmview = nullptr;
Tfmwriteerror* fmwriteerror = nullptr;
Tfmabout* fmabout = nullptr;
TFmInstructions* FmInstructions = nullptr;

namespace {

std::vector<QWidget*> g_createdWindows; // in creation order

// The window is never shown here. It is owned by g_createdWindows from now on and is deleted only
// by DestroyAppWindows.
template <typename Window, typename... Arguments> Window* CreateHidden(Arguments&&... arguments) {
    auto* window = new Window(std::forward<Arguments>(arguments)...);
    g_createdWindows.push_back(window);
    return window;
}

} // namespace

// One line per window, in this order: FmBackup, FmDetails, fmcomplete, fmdiskfull, fmprogress, fmdirerror,
// fmsize, fmdiskused, fmview, fmwriteerror, fmabout, FmInstructions.
void CreateAppWindows() {
    FmBackup = CreateHidden<TFmBackup>();
    FmDetails = CreateHidden<TFmDetails>();
    // The order matters from here on: fmcomplete is given *FmDetails and fmprogress is given
    // FmBackup, so both of those must already exist.
    fmcomplete = CreateHidden<Tfmcomplete>(*FmDetails);
    fmdiskfull = CreateHidden<Tfmdiskfull>();
    fmprogress = CreateHidden<Tfmprogress>(FmBackup);
    fmdirerror = CreateHidden<Tfmdirerror>();
    fmsize = CreateHidden<Tfmsize>();
    fmdiskused = CreateHidden<Tfmdiskused>();
    fmview = CreateHidden<Tfmview>();
    fmwriteerror = CreateHidden<Tfmwriteerror>();
    fmabout = CreateHidden<Tfmabout>();
    FmInstructions = CreateHidden<TFmInstructions>();
}

void DestroyAppWindows() {
    // Walking the list backwards deletes each window before any window created earlier, so
    // fmcomplete and fmprogress go before the windows they were given.
    for (auto window = g_createdWindows.rbegin(); window != g_createdWindows.rend(); ++window)
        delete *window;
    // Emptying the list keeps a second call from deleting the same windows again, and lets a later
    // CreateAppWindows start fresh.
    g_createdWindows.clear();
    FmBackup = nullptr;
    FmDetails = nullptr;
    fmcomplete = nullptr;
    fmdiskfull = nullptr;
    fmprogress = nullptr;
    fmdirerror = nullptr;
    fmsize = nullptr;
    fmdiskused = nullptr;
    fmview = nullptr;
    fmwriteerror = nullptr;
    fmabout = nullptr;
    FmInstructions = nullptr;
}

void ShowAboutWindow() {
    // The reference is null both before CreateAppWindows and after DestroyAppWindows.
    if (fmabout != nullptr)
        fmabout->exec();
}

} // namespace vw
