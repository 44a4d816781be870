// Watches WinDismissDlg for the settings tests: every call is recorded with
// its result and then handed to the layer's own WinDismissDlg, so a dialog
// behaves as it would without the probe.  The test program's definition
// takes the place of the library's for the procedures linked into it.
#include <dlfcn.h>

#include "settings_fixture.h"

namespace uitest {

std::vector<Dismissal> &dismissals() {
  static std::vector<Dismissal> calls;
  return calls;
}

}  // namespace uitest

PLAT_EXTERN_C_BEGIN

PLAT_API BOOL APIENTRY WinDismissDlg(HWND hwndDlg, ULONG usResult) {
  uitest::dismissals().push_back({hwndDlg, usResult});
  using Next = BOOL (*)(HWND, ULONG);
  static Next next = reinterpret_cast<Next>(dlsym(RTLD_NEXT, "WinDismissDlg"));
  return next ? next(hwndDlg, usResult) : FALSE;
}

PLAT_EXTERN_C_END
