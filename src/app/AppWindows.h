#pragma once
// The program-wide references to the program's windows. Every window is created once, hidden, at start-up and
// lives until the program ends; the engines and dialogs reach each one through its reference here. A reference
// stays null until its window is created.

namespace vw {

class TFmBackup;
class TFmDetails;
class Tfmcomplete;
class Tfmdiskfull;
class Tfmprogress;
class Tfmdirerror;
class Tfmsize;
class Tfmdiskused;
class Tfmview;
class Tfmwriteerror;
class Tfmabout;
class TFmInstructions;

extern TFmBackup* FmBackup;
extern TFmDetails* FmDetails;
extern Tfmcomplete* fmcomplete;
extern Tfmdiskfull* fmdiskfull;
extern Tfmprogress* fmprogress;
extern Tfmdirerror* fmdirerror;
extern Tfmsize* fmsize;
extern Tfmdiskused* fmdiskused;
extern Tfmview* fmview;
extern Tfmwriteerror* fmwriteerror;
extern Tfmabout* fmabout;
extern TFmInstructions* FmInstructions;

// Creates every window, hidden, the main window first: its creation steps run while no other window exists.
void CreateAppWindows();
// Destroys them in the reverse order and sets the references back to null.
void DestroyAppWindows();

// Shows the about window modally, when it exists.
void ShowAboutWindow();

} // namespace vw
