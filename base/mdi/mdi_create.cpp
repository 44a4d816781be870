// Registering the framework's classes and creating desktops and documents.
#include <cstdlib>

#include "b2base/mdi.h"
#include "plat/gpi.h"

namespace {

// Window data: the instance record in QWL_USER, 12 bytes for the application.
constexpr ULONG kWindowData = 16;
// CS_MOVENOTIFY brings the WM_MOVE messages from which the default procedures record a new place.
// CS_SIZEREDRAW invalidates the whole client on a size change, so the desktop's outline is redrawn
// at its new edges.
constexpr ULONG kClassStyle = CS_MOVENOTIFY | CS_SIZEREDRAW;

HWND CreateStdFrame(HWND parent, PCSZ client_class, PFNWP subclass, ULONG flags, PCSZ title, ULONG id,
                    PHWND client_out) {
  FRAMECDATA data = {};
  data.cb = sizeof data;
  data.flCreateFlags = flags;
  data.hmodResources = 0;
  data.idResources = USHORT(id);
  // The frame starts hidden and without size. A document frame gets its place while its client is
  // being created, through MDIINITIALIZEDOCUMENT; showing it is left to the caller.
  HWND frame = WinCreateWindow(parent, WC_FRAME, title, 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 0, &data, nullptr);
  if (client_out) *client_out = NULLHANDLE;
  if (!frame) return NULLHANDLE;
  // The client's WM_CREATE runs here, before any subclass procedure is in place.
  HWND client = WinCreateWindow(frame, client_class, nullptr, WS_VISIBLE, 0, 0, 0, 0, frame, HWND_BOTTOM,
                                FID_CLIENT, nullptr, nullptr);
  // Reached, for example, when a default procedure refuses WM_CREATE for lack of memory. The frame
  // goes too, so the caller has nothing to clean up.
  if (!client) {
    WinDestroyWindow(frame);
    return NULLHANDLE;
  }
  if (client_out) *client_out = client;
  // The replaced procedure is not handed back. A subclass must itself pass WM_DESTROY on to the
  // matching default procedure, or the instance record is never freed.
  if (subclass) WinSubclassWindow(client, subclass);
  return frame;
}

}  // namespace

extern "C" {

BOOL MDIREGISTERCLASSES(HAB hab) {
  WinRegisterClass(hab, MDI_DESKTOP_CLASS, MDIDEFDESKTOPPROC, kClassStyle, kWindowData);
  return WinRegisterClass(hab, MDI_DOCUMENT_CLASS, MDIDEFDOCUMENTPROC, kClassStyle, kWindowData);
}

HWND MDICREATESTDDESKTOP(PFNWP pfnSubclass, PULONG pflCreateFlags, PCSZ pszTitle, ULONG idResources,
                         PHWND phwndClient) {
  const ULONG flags = pflCreateFlags ? *pflCreateFlags : 0;
  return CreateStdFrame(HWND_DESKTOP, MDI_DESKTOP_CLASS, pfnSubclass, flags, pszTitle, idResources, phwndClient);
}

HWND MDICREATESTDDOCUMENT(HWND hwndDesktop, PFNWP pfnSubclass, PULONG pflCreateFlags, PCSZ pszTitle,
                          ULONG idResources, PHWND phwndClient) {
  // Without this flag the frame could be shifted to a byte boundary, off its exact cascade
  // position.
  const ULONG flags = (pflCreateFlags ? *pflCreateFlags : 0) | FCF_NOBYTEALIGN;
  return CreateStdFrame(hwndDesktop, MDI_DOCUMENT_CLASS, pfnSubclass, flags, pszTitle, idResources, phwndClient);
}

// The memory is uninitialised until MDIINITIALIZEDESKTOP or MDIINITIALIZEDOCUMENT clears it.
PMDIDESKTOP MDIALLOCDESKTOP(void) { return static_cast<PMDIDESKTOP>(std::malloc(sizeof(MDIDESKTOP))); }
PMDIDOCUMENT MDIALLOCDOCUMENT(void) { return static_cast<PMDIDOCUMENT>(std::malloc(sizeof(MDIDOCUMENT))); }
void MDIFREEDESKTOP(PMDIDESKTOP desktop) { std::free(desktop); }
void MDIFREEDOCUMENT(PMDIDOCUMENT document) { std::free(document); }

}  // extern "C"
