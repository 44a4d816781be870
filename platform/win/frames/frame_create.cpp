// Making frames: WinCreateStdWindow, the frame's controls and resources,
// and what goes when the frame goes.
#include <algorithm>
#include <cstring>

#include "platform/dos/module_resources.h"
#include "platform/win/menus/accel_table.h"
#include "platform/win/defproc.h"
#include "frame_state.h"
#include "frame_switch.h"
#include "icon_image.h"
#include "platform/win/window.h"

namespace plat::win::frame {
namespace {

// FRAMECDATA holds 16 bits of a module handle; named modules have their
// index there under a fixed tag (the module registry's), so both forms are
// tried.
HMODULE ModuleFromWord(USHORT word) {
  // Zero is answered before the tag is tried, so a frame without a module never turns into a
  // lookup of the bare tag.
  if (word == 0) return 0;
  constexpr HMODULE kNamedModuleTag = 0x6D000000u;
  // The tagged form wins when both would fit: 0x0003 is tried as 0x6D000003 first, and only if the
  // registry does not know that handle does plain 3 come back, unchecked.
  if (plat::module_is_valid(kNamedModuleTag | word)) return kNamedModuleTag | word;
  return word;
}

// Turns creation flags into frame style bits. They are mapped one by one because an FCF_ flag and
// its FS_ counterpart have different values.
ULONG FrameStyleBits(ULONG fcf) {
  ULONG fs = 0;
  // At most one border style is set, the sizing border before the dialog border before the thin
  // one. PartsFromFlags uses the same order, so the style and state.border agree.
  if (fcf & FCF_SIZEBORDER)
    fs |= FS_SIZEBORDER;
  else if (fcf & FCF_DLGBORDER)
    fs |= FS_DLGBORDER;
  else if (fcf & FCF_BORDER)
    fs |= FS_BORDER;
  if (fcf & FCF_ICON) fs |= FS_ICON;
  if (fcf & FCF_ACCELTABLE) fs |= FS_ACCELTABLE;
  if (fcf & FCF_SHELLPOSITION) fs |= FS_SHELLPOSITION;
  if (fcf & FCF_TASKLIST) fs |= FS_TASKLIST;
  if (fcf & FCF_NOBYTEALIGN) fs |= FS_NOBYTEALIGN;
  if (fcf & FCF_NOMOVEWITHOWNER) fs |= FS_NOMOVEWITHOWNER;
  return fs;
}

// Reads at most 255 characters plus the terminator; a longer title is cut. The buffer starts out
// empty, so a window without text gives "".
std::string TextOf(HWND hwnd) {
  char buffer[256] = "";
  WinQueryWindowText(hwnd, sizeof buffer, buffer);
  return buffer;
}

// Copies the frame's present text and icon into the entry, so both must be set before this is
// called. Later changes reach the entry through TitleChanged and SetIcon.
void AddSwitchEntry(FrameState &state) {
  SWCNTRL entry = {};
  entry.hwnd = state.hwnd;
  entry.hwndIcon = state.icon;
  entry.uchVisibility = SWL_VISIBLE;
  entry.fbJump = SWL_JUMPABLE;
  std::string title = TextOf(state.hwnd);
  // The entry was zeroed and the copy stops one short of the end, so a title that is cut still
  // ends in a zero.
  strncpy(entry.szSwtitle, title.c_str(), sizeof entry.szSwtitle - 1);
  state.switch_entry = WinAddSwitchEntry(&entry);
}

// Makes the controls the flags ask for and stops at the first failure without undoing anything.
// What was loaded by then is already recorded in the state, where DestroyFrame finds it. The
// controls have no size until FormatFrame places them.
bool MakeControls(HWND hwnd, FrameState &state) {
  const ULONG fcf = state.fcf;
  if ((fcf & FCF_SYSMENU) && !CreateSystemMenu(hwnd)) return false;
  if (fcf & FCF_TITLEBAR) {
    if (!WinCreateWindow(hwnd, WC_TITLEBAR, "", WS_VISIBLE, 0, 0, 0, 0, hwnd, HWND_TOP, FID_TITLEBAR, nullptr,
                         nullptr))
      return false;
  }
  // FCF_MINMAX covers both button bits, so either one alone is enough to make the control, which
  // then shows just that button.
  if ((fcf & FCF_MINMAX) && !CreateMinMax(hwnd, (fcf & FCF_MINBUTTON) != 0, (fcf & FCF_MAXBUTTON) != 0))
    return false;
  if ((fcf & FCF_MENU) && !WinLoadMenu(hwnd, state.hmod, state.resources)) return false;
  if (fcf & FCF_ICON) {
    // The handle is kept twice: icon is the one in use and may be replaced by SetIcon, while
    // loaded_icon remembers what has to be destroyed with the frame.
    state.icon = state.loaded_icon = WinLoadPointer(HWND_DESKTOP, state.hmod, state.resources);
    if (!state.icon) return false;
  }
  if (fcf & FCF_ACCELTABLE) {
    state.accel = WinLoadAccelTable(WinQueryAnchorBlock(hwnd), state.hmod, state.resources);
    if (!state.accel) return false;
    // Set only after a successful load; it marks the table as the frame's own to destroy.
    state.own_accel = true;
    WinSetAccelTable(WinQueryAnchorBlock(hwnd), state.accel, hwnd);
  }
  return true;
}

}  // namespace

// The map is allocated once and never deleted, so frames that go away while the program's statics
// are being destroyed can still use it.
ControlStates<FrameState> &Frames() {
  static auto *frames = new ControlStates<FrameState>;
  return *frames;
}

// Null for a window that has no frame state, which callers use as the test for "is this a frame".
std::shared_ptr<FrameState> FrameOf(HWND hwnd) { return hwnd ? Frames().Get(hwnd) : nullptr; }

// Apart from the border, the parts are read from the child windows that exist now and not from the
// creation flags, so adding or removing a control changes the next layout.
Parts PartsOf(HWND frame, const FrameState &state) {
  Parts parts;
  parts.border = state.border;
  parts.sysmenu = WinWindowFromID(frame, FID_SYSMENU) != NULLHANDLE;
  parts.titlebar = WinWindowFromID(frame, FID_TITLEBAR) != NULLHANDLE;
  parts.buttons = 0;
  if (HWND minmax = WinWindowFromID(frame, FID_MINMAX)) {
    // CreateMinMax stores the FCF_ button bits in the control's own window style; they are read
    // back here.
    ULONG style = WinQueryWindowULong(minmax, QWL_STYLE);
    parts.buttons = ((style & FCF_MINBUTTON) ? 1 : 0) + ((style & FCF_MAXBUTTON) ? 1 : 0);
  }
  parts.menu = WinWindowFromID(frame, FID_MENU) != NULLHANDLE;
  return parts;
}

// Builds the state, then the controls, then what depends on them: title, switch list entry, icon
// and position. On failure it cleans up after itself and returns false.
bool CreateFrame(HWND hwnd, const FRAMECDATA *data, const CREATESTRUCT *create) {
  auto state = std::make_shared<FrameState>();
  state->hwnd = hwnd;
  // Data that is missing or shorter than the structure is not read; the frame then keeps the
  // default flags, module and resource id.
  if (data && data->cb >= sizeof(FRAMECDATA)) {
    state->fcf = data->flCreateFlags;
    state->hmod = ModuleFromWord(data->hmodResources);
    state->resources = data->idResources;
  }
  const ULONG style = create ? create->flStyle : 0;
  // Creation data decides the border even when its flags name none; the window style counts only
  // when no data came at all.
  state->border = data ? PartsFromFlags(state->fcf).border : BorderFromStyle(style);
  // The state goes into the map before the controls are made, because FrameOf and DestroyFrame can
  // find it only there.
  Frames().Put(hwnd, state);
  WinSetWindowULong(hwnd, QWL_STYLE, WinQueryWindowULong(hwnd, QWL_STYLE) | FrameStyleBits(state->fcf));
  if (!MakeControls(hwnd, *state)) {
    DestroyFrame(hwnd);
    return false;
  }
  // The title bar was created with empty text, so it takes over the title the frame was created
  // with.
  if (HWND titlebar = WinWindowFromID(hwnd, FID_TITLEBAR)) WinSetWindowText(titlebar, TextOf(hwnd).c_str());
  if (state->fcf & FCF_TASKLIST) AddSwitchEntry(*state);
  ShowIconOnScreen(hwnd, state->icon);
  if (state->fcf & FCF_SHELLPOSITION) {
    SWP place = {};
    // If no place is offered, the frame keeps the size and position it was created with.
    if (WinQueryTaskSizePos(WinQueryAnchorBlock(hwnd), 0, &place))
      WinSetWindowPos(hwnd, NULLHANDLE, place.x, place.y, place.cx, place.cy, SWP_MOVE | SWP_SIZE);
  }
  return true;
}

// Takes the state out of the map first, so FrameOf no longer finds the frame while its resources
// are released. A repeated call finds no state and stops at the null check.
void DestroyFrame(HWND hwnd) {
  std::shared_ptr<FrameState> state = Frames().Drop(hwnd);
  accel::ForgetWindow(hwnd);
  switchlist::ForgetWindow(hwnd);
  if (!state) return;
  // Only what MakeControls loaded is destroyed. An icon handed in through SetIcon stays with
  // whoever gave it.
  if (state->own_accel && state->accel) WinDestroyAccelTable(state->accel);
  if (state->loaded_icon) WinDestroyPointer(state->loaded_icon);
}

// Carries a new title to the frame's own text and to its switch list entry; a window without frame
// state is left alone.
void TitleChanged(HWND hwnd, const std::string &title) {
  std::shared_ptr<FrameState> state = FrameOf(hwnd);
  if (!state) return;
  // The frame's own text is the title too.
  WNDPARAMS params = {};
  params.fsStatus = WPM_TEXT;
  params.pszText = const_cast<PSZ>(title.c_str());
  params.cchText = static_cast<ULONG>(title.size());
  SetWindowParams(hwnd, &params);
  if (state->switch_entry) {
    SWCNTRL entry = {};
    // The entry is read back and written whole, so its other fields keep their values.
    if (WinQuerySwitchEntry(state->switch_entry, &entry) == 0) {
      // The copy below never reaches the last byte; clearing the field first makes sure that byte
      // is zero.
      memset(entry.szSwtitle, 0, sizeof entry.szSwtitle);
      strncpy(entry.szSwtitle, title.c_str(), sizeof entry.szSwtitle - 1);
      WinChangeSwitchEntry(state->switch_entry, &entry);
    }
  }
}

// Changes the icon in use without taking ownership: loaded_icon is untouched and is still
// destroyed with the frame.
void SetIcon(HWND hwnd, HPOINTER icon) {
  std::shared_ptr<FrameState> state = FrameOf(hwnd);
  if (!state) return;
  state->icon = icon;
  if (state->switch_entry) {
    SWCNTRL entry = {};
    if (WinQuerySwitchEntry(state->switch_entry, &entry) == 0) {
      entry.hwndIcon = icon;
      WinChangeSwitchEntry(state->switch_entry, &entry);
    }
  }
  // With a null icon the screen shows the system's application icon instead.
  ShowIconOnScreen(hwnd, icon);
  // A frame paints its icon in its own area only while minimised, so otherwise no repaint is
  // needed.
  if (WinQueryWindowULong(hwnd, QWL_STYLE) & WS_MINIMIZED) WinInvalidateRect(hwnd, nullptr, FALSE);
}

}  // namespace plat::win::frame

using namespace plat::win::frame;

extern "C" {

HWND APIENTRY WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PCSZ pszClientClass,
                                 PCSZ pszTitle, ULONG flClientStyle, HMODULE hmod, ULONG idResources,
                                 PHWND phwndClient) {
  if (phwndClient) *phwndClient = NULLHANDLE;
  ULONG fcf = pflCreateFlags ? *pflCreateFlags : 0;
  // A handle of 0 passes; any other must be known to the module registry.
  if (hmod && !plat::module_is_valid(hmod)) return NULLHANDLE;
  // Only the low 16 bits of the module handle fit here. 0x6D000003 travels as 0x0003, and
  // ModuleFromWord puts the tag back.
  FRAMECDATA data = {sizeof(FRAMECDATA), fcf, static_cast<USHORT>(hmod & 0xFFFF), static_cast<USHORT>(idResources)};
  // The frame is made hidden and shown once it is whole.
  HWND frame = WinCreateWindow(hwndParent, WC_FRAME, pszTitle, flStyle & ~WS_VISIBLE, 0, 0, 0, 0, NULLHANDLE,
                               HWND_TOP, 0, &data, nullptr);
  if (!frame) return NULLHANDLE;
  HWND client = NULLHANDLE;
  // Without a client class the call still succeeds, and the client handle returned is NULLHANDLE.
  if (pszClientClass && *pszClientClass) {
    client = WinCreateWindow(frame, pszClientClass, nullptr, flClientStyle | WS_VISIBLE, 0, 0, 0, 0, frame, HWND_BOTTOM,
                             FID_CLIENT, nullptr, nullptr);
    if (!client) {
      // The controls are children of the frame and go with it, so this one call undoes everything
      // made so far.
      WinDestroyWindow(frame);
      return NULLHANDLE;
    }
  }
  // Done after the client exists, so that one pass places it together with the controls.
  FormatFrame(frame);
  if (phwndClient) *phwndClient = client;
  if (flStyle & WS_VISIBLE) WinShowWindow(frame, TRUE);
  return frame;
}

// Sends a message instead of calculating here, so a subclassed frame procedure can change the
// answer. A window that is no frame gives FALSE.
BOOL APIENTRY WinCalcFrameRect(HWND hwndFrame, PRECTL prcl, BOOL fClient) {
  if (!prcl || !FrameOf(hwndFrame)) return FALSE;
  return LONGFROMMR(WinSendMsg(hwndFrame, WM_CALCFRAMERECT, prcl, MPFROMLONG(fClient))) ? TRUE : FALSE;
}

}  // extern "C"
