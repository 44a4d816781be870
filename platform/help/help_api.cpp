// The help manager's calls (plat/help.h) and test hooks (plat/helptest.h).
#include <algorithm>
#include <cstring>

#include "help_instance.h"
#include "plat/helptest.h"

using namespace plat::help;

namespace {

// The test hooks ask this before they send, because their messages carry raw pointers that
// instance_proc casts back.
bool own_instance(HWND hwnd) { return find_instance(hwnd) != nullptr; }

}  // namespace

extern "C" {

// The handle and ulReturnCode must both be looked at. A bad structure, a bad help table or a
// failed window gives NULLHANDLE, but a library that cannot be opened still gives a live instance,
// with the reason in ulReturnCode.
HWND APIENTRY WinCreateHelpInstance(HAB hab, PHELPINIT init) {
  if (!init) return NULLHANDLE;
  if (init->cb < sizeof(HELPINIT)) {
    init->ulReturnCode = HMERR_INVALID_INIT;
    return NULLHANDLE;
  }
  init->ulReturnCode = 0;
  auto in = std::make_shared<Instance>();
  in->hab = hab;
  in->table_module = init->hmodHelpTableModule;
  if (init->phtHelpTable) {
    ULONG rc = help_table_from(init->phtHelpTable, init->hmodHelpTableModule, &in->table);
    if (rc != 0) {
      init->ulReturnCode = rc;
      return NULLHANDLE;
    }
  }
  if (init->pszHelpWindowTitle) in->title.assign(init->pszHelpWindowTitle, strnlen(init->pszHelpWindowTitle, 255));
  in->show_ids = init->fShowPanelId == CMIC_SHOW_PANEL_ID;

  // The 8 extra window bytes hold the bare Instance pointer that WM_CREATE takes from the create
  // parameter; the window does not own the object.
  WinRegisterClass(hab, kInstanceClass, instance_proc, 0, 8);
  HWND hwnd = WinCreateWindow(HWND_OBJECT, kInstanceClass, nullptr, 0, 0, 0, 0, 0, NULLHANDLE, HWND_BOTTOM, 0,
                              in.get(), nullptr);
  if (!hwnd) {
    init->ulReturnCode = HMERR_NO_MEMORY;
    return NULLHANDLE;
  }
  in->hwnd = hwnd;
  WinQueryWindowProcess(hwnd, nullptr, &in->tid);
  // Registration waits until hwnd and tid are set, since the first is the registry's key and
  // serving_instance compares the second. The registry's reference keeps the instance alive once
  // this function returns.
  register_instance(in);

  std::vector<OpenLibrary> libraries;
  std::string detail;
  const char *names = init->pszHelpLibraryName;
  init->ulReturnCode = open_libraries(names ? std::string(names, strnlen(names, 4096)) : "", &libraries, &detail);
  in->libraries.assign(std::move(libraries));
  return hwnd;
}

BOOL APIENTRY WinDestroyHelpInstance(HWND hwndHelpInstance) {
  if (!find_instance(hwndHelpInstance)) return FALSE;
  // Only the instance's own thread may end it (as for any window).
  return WinDestroyWindow(hwndHelpInstance);
}

BOOL APIENTRY WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp) {
  return associate(hwndHelpInstance, hwndApp) ? TRUE : FALSE;
}

HWND APIENTRY WinQueryHelpInstance(HWND hwndApp) { return associated_instance(hwndApp); }

// The id travels in a message parameter of which only the low 16 bits are read, so 0x10001 would
// load table 1 if it were not refused here. A reply of 0 means the table was loaded.
BOOL APIENTRY WinLoadHelpTable(HWND hwndHelpInstance, ULONG idHelpTable, HMODULE Module) {
  if (!find_instance(hwndHelpInstance) || idHelpTable > 0xFFFF) return FALSE;
  return LONGFROMMR(WinSendMsg(hwndHelpInstance, HM_LOAD_HELP_TABLE, MPFROMLONG(idHelpTable),
                               MPFROMLONG(Module))) == 0;
}

BOOL APIENTRY PlatHelpForWindow(HWND hwndFrame, ULONG idItem) {
  HWND instance = serving_instance(hwndFrame);
  if (!instance || idItem > 0xFFFF) return FALSE;
  return LONGFROMMR(WinSendMsg(instance, kHmItemHelp, MPFROMHWND(hwndFrame), MPFROMLONG(idItem))) ? TRUE : FALSE;
}

BOOL PlatHelpTestQueryState(HWND hwndHelpInstance, PPLATHELPSTATE pState) {
  if (!pState || !own_instance(hwndHelpInstance)) return FALSE;
  return LONGFROMMR(WinSendMsg(hwndHelpInstance, kHmTestState, MPFROMP(pState), MPVOID)) ? TRUE : FALSE;
}

// WinSendMsg returns only after the instance has answered, so the request can live on this stack.
// Both outputs are optional.
BOOL PlatHelpTestQueryLink(HWND hwndHelpInstance, ULONG iLink, PUSHORT pidTarget, PSZ pszText, ULONG cbText) {
  if (!own_instance(hwndHelpInstance)) return FALSE;
  TestLink link{iLink, 0, {}};
  if (!LONGFROMMR(WinSendMsg(hwndHelpInstance, kHmTestLink, MPFROMP(&link), MPVOID))) return FALSE;
  if (pidTarget) *pidTarget = link.target;
  if (pszText && cbText > 0) {
    // One byte is kept for the terminator: with cbText 5, the text "Contents" comes back as
    // "Cont".
    size_t n = std::min<size_t>(link.text.size(), cbText - 1);
    std::memcpy(pszText, link.text.data(), n);
    pszText[n] = '\0';
  }
  return TRUE;
}

BOOL PlatHelpTestDrawWindow(HWND hwndHelpInstance, HPS hps, LONG cx, LONG cy) {
  if (!own_instance(hwndHelpInstance)) return FALSE;
  TestDraw draw{hps, cx, cy};
  return LONGFROMMR(WinSendMsg(hwndHelpInstance, kHmTestDraw, MPFROMP(&draw), MPVOID)) ? TRUE : FALSE;
}

}  // extern "C"
