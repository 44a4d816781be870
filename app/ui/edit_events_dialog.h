// The edit events dialog (IDD_EDITEVENTS) of the main window's Change...:
// its parts and the one thing it needs from outside.
#pragma once

#include "os2plat.h"
#include "tarvo/event.h"

// Opens an event window on the record for the owner (the main client);
// TRUE when the window owns the record, FALSE when it could not be opened
// and the dialog frees it.  eventWindowOpen (ui/event_ui.h) by default;
// tests put in others.
typedef BOOL (*EDITEVENTSOPENFN)(HWND owner, PEVENT event);
extern EDITEVENTSOPENFN editEventsOpenEventWindow;
void editEventsResetHooks(void);

namespace editevents {

// The texts of the detail fields when nothing is selected.
extern const char kNoneSelected[];
extern const char kNotApplicable[];
extern const char kNoMessage[];
// The question Delete... asks.
extern const char kDeleteQuestion[];

// Shows the details of the list's selection; an item without a record is
// reported and removed; codes without a name are set to the configured
// defaults in the bag's record and reported.
void showDetails(HWND dialog);
void showNoneSelected(HWND dialog);

}  // namespace editevents
