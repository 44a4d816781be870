// What the three settings dialogs share: the messages they pass on to their
// owner (the main client, which routes them to the configuration store or
// shows the error), the copy they take from the store, and the ids of
// their push buttons.
#pragma once

#include "os2plat.h"

namespace settings {

// The title of every question and error box of the dialogs.
extern char kTitle[];

// True for the messages a settings dialog hands on to its owner.
bool isOwnerMessage(ULONG msg);
MRESULT toOwner(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);

// Asks the store, through the dialog itself, for a heap copy of the item
// (CI_BLOCK or CI_EVENTSFILE); null when none came back.
PVOID queryCopy(HWND dialog, ULONG item);

// Reports a failed allocation (system message 8), posted to the dialog so
// that it reaches the owner once the dialog runs.
void postNoMemory(HWND dialog);

// The system's maximum path length: the size of every file-name buffer.
ULONG maxPathLength();

// What a settings dialog does itself; the rest is common to the three.
struct DialogActions {
  void (*init)(HWND dialog);  // WM_INITDLG: take the copy, load the fields
  void (*ok)(HWND dialog);    // OK: check, store, end with 0 (or stay)
  void (*release)();          // free the copy, if any
};

// The procedure of a settings dialog: OK and Cancel end it (Cancel frees
// the copy and ends with 1); every other command, DID_CANCEL from Escape
// too, is ignored; the configuration and error messages go to the owner.
MRESULT dialogProc(const DialogActions &actions, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

}  // namespace settings
