// What the windows of the dispatcher share in passing messages around:
// sending a message on to the owner, posting to themselves, and taking care
// of the records a message hands over when nobody is there to take them.
#pragma once

#include "os2plat.h"
#include "tarvo/event.h"

// True for the messages whose mp1 is an EVENT that the receiver owns.
bool coreMessageHandsOverEvent(ULONG msg);
// Frees what a message hands over (the EVENT of the messages above, the
// block in mp2 of UM_SETCONFIG items 3 and 4), for when it cannot be
// delivered.
void coreDropMessage(ULONG msg, MPARAM mp1, MPARAM mp2);

// Sends the message on to the window's owner unchanged and answers the
// owner's result.  Without an owner the message is dropped (see above) and
// the answer is 0.
MRESULT coreForwardToOwner(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Posts to the window itself; when its queue is full the message is sent
// instead (WNDPOSTSAMESAFE).
void corePostToSelf(HWND hwnd, ULONG msg, MPARAM mp1 = MPVOID, MPARAM mp2 = MPVOID);
// UM_FATALERROR to the window itself with mp2 = the window; its owner chain
// takes it to the main window, which shows it and closes the application.
void corePostFatal(HWND hwnd, ULONG mp1);
