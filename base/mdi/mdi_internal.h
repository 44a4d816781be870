// What the framework's files share: finding instance records safely.
#pragma once

#include "b2base/mdi.h"

namespace b2base::mdi {

// The desktop record of a desktop client, or null for any other window.
PMDIDESKTOP DesktopOf(HWND hwndDesktop);
// The document record of a document client, or null for any other window.
PMDIDOCUMENT DocumentOf(HWND hwndDocument);
// The document record behind a child frame of the desktop, or null.
PMDIDOCUMENT DocumentOfFrame(HWND frame);
LONG Sys(LONG index);

}  // namespace b2base::mdi
