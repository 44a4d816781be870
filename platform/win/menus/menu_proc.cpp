// The menu window class (WC_MENU) and WinLoadMenu.
#include "platform/dos/module_resources.h"
#include "menu_model.h"
#include "menu_ui.h"

namespace plat::win::menu {
namespace {

// Ties each menu window to a shared MenuState and builds menus from resources. WM_CREATE stores
// the state, later messages look it up and go to the item handler, then the user interface
// handler, then the default procedure, and WM_DESTROY drops it. WinLoadMenu creates such a window
// and fills it from a parsed template.
MRESULT EXPENTRY MenuWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) {
    auto state = std::make_shared<MenuState>();
    state->hwnd = hwnd;
    const CREATESTRUCT *create = static_cast<const CREATESTRUCT *>(PVOIDFROMMP(mp2));
    state->style = create ? create->flStyle & 0xFFFF : 0;
    States().Put(hwnd, state);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
  // This local reference keeps the state alive until the call returns, even if a handler destroys
  // the window and its entry is dropped.
  std::shared_ptr<MenuState> state = StateOf(hwnd);
  if (!state) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  if (msg == WM_DESTROY) {
    // The session lets go first, while the submenu windows and this state still exist for closing
    // the open pop-ups.
    ForgetMenu(hwnd);
    DestroySubmenus(*state);
    States().Drop(hwnd);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
  bool handled;
  MRESULT result = ItemMessage(*state, msg, mp1, mp2, &handled);
  if (handled) return result;
  result = UiMessage(*state, msg, mp1, mp2, &handled);
  if (handled) return result;
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// The class is there from the start, as every class of the layer.
struct Registration {
  Registration() { WinRegisterClass(0, WC_MENU, MenuWindowProc, CS_SAVEBITS | CS_SYNCPAINT, 0); }
} registration;

}  // namespace
}  // namespace plat::win::menu

using namespace plat::win::menu;

extern "C" {

HWND APIENTRY WinLoadMenu(HWND hwndFrame, HMODULE hmod, ULONG idMenu) {
  plat::ResourceBytes bytes;
  if (!plat::find_resource(hmod, RT_MENU, idMenu, &bytes)) return NULLHANDLE;
  std::vector<TemplateItem> items;
  // Parsing comes before window creation, so a refused template leaves no window to clean up.
  if (!ParseTemplate(bytes.data, bytes.size, &items)) return NULLHANDLE;
  HWND parent = hwndFrame ? hwndFrame : HWND_OBJECT;
  ULONG style = hwndFrame ? (MS_ACTIONBAR | WS_VISIBLE) : 0;
  ULONG id = hwndFrame ? FID_MENU : idMenu;
  HWND menu = WinCreateWindow(parent, WC_MENU, "", style, 0, 0, 0, 0, hwndFrame, HWND_TOP, id, nullptr, nullptr);
  if (!menu) return NULLHANDLE;
  if (!FillFromTemplate(menu, items)) {
    WinDestroyWindow(menu);
    return NULLHANDLE;
  }
  return menu;
}

}  // extern "C"
