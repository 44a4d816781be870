// What the desktop's and the documents' source files share.
#pragma once

#include "posted.h"

namespace posted {

PPOSTEDDESKTOP desktopData(HWND desktopClient);
// The event a document client holds, or null.
PEVENT documentEvent(HWND documentClient);

// The client of the first document (from the top of the z-order) that
// shows the key, or none.
HWND findDocument(HWND desktopClient, ULONG key);
// Makes a document for the event, which it then owns; answers its client,
// or none (the event stays with the caller).
HWND createDocument(HWND desktopClient, PEVENT event);
// UM_REPLACEEVENT: copies the record (lent) into the document's event and
// shows it anew, title and text.
void replaceAndRefresh(HWND documentClient, PEVENT record);
// The menu item of the desktop's frame on or off, searching submenus.
void enableItem(HWND desktopClient, ULONG id, bool enable);

}  // namespace posted
