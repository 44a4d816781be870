// WinLoadDlg: a dialog frame and its controls from a template.
//
// Sizes.  The template's width and height are those of the dialog's inside
// (within the border and the title bar), and control positions count from
// the inside's lower left corner, so no control is ever hidden under the
// title bar whatever the font makes of a dialog unit.  The frame itself is
// placed with its lower left corner at the template's x, y from the lower
// left corner of the owner (FS_SCREENALIGN: of the parent), and kept on
// the screen.
#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <string>

#include "platform/core/screen_scale.h"
#include "plat/gpi.h"
#include "plat/winctl.h"
#include "plat/windlg.h"
#include "dialog_state.h"
#include "dlg_template.h"
#include "platform/win/frames/frame_control_state.h"
#include "platform/win/trace.h"

namespace plat::win::dlg {
namespace {

ControlStates<DialogState> &Dialogs() {
  static auto *dialogs = new ControlStates<DialogState>;
  return *dialogs;
}

bool IsFrameControl(HWND hwnd) {
  USHORT id = WinQueryWindowUShort(hwnd, QWS_ID);
  return id >= FID_SYSMENU && id <= FID_CLIENT;
}

std::string ClassNameOf(const DialogItem &item) {
  if (item.window_class == dlgfile::ControlClass::custom) return item.class_name;
  return "#" + std::to_string(static_cast<int>(item.window_class));
}

// The frame's creation flags from the template, with the border its style
// asks for when the flags name none.
ULONG FrameFlagsOf(const DialogTemplate &t) {
  ULONG fcf = t.frame_flags;
  if (!(fcf & (FCF_DLGBORDER | FCF_SIZEBORDER | FCF_BORDER))) {
    if (t.dialog.style & FS_DLGBORDER) fcf |= FCF_DLGBORDER;
    else if (t.dialog.style & FS_SIZEBORDER) fcf |= FCF_SIZEBORDER;
    else if (t.dialog.style & FS_BORDER) fcf |= FCF_BORDER;
  }
  // A dialog has no menu, client or switch entry of its own resources.
  return fcf & ~(FCF_MENU | FCF_ACCELTABLE | FCF_ICON | FCF_SHELLPOSITION);
}

// Where the frame goes in its parent: the template's offset from the
// owner's (or parent's) lower left corner, kept on the screen.
void PlaceFrame(HWND frame, HWND parent, HWND owner, const DialogTemplate &t, LONG cx, LONG cy, LONG cw, LONG ch) {
  POINTL origin = {0, 0};
  if (owner && owner != HWND_DESKTOP && !(t.dialog.style & FS_SCREENALIGN) && WinIsWindow(0, owner))
    WinMapWindowPoints(owner, parent, &origin, 1);
  DialogItem at = t.dialog;
  PelBox offset = dialog_units_to_pels(at, cw, ch);
  LONG x = origin.x + offset.x, y = origin.y + offset.y;
  if (parent == HWND_DESKTOP) {
    const LONG screen_cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    const LONG screen_cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    x = std::max<LONG>(0, std::min(x, screen_cx - cx));
    y = std::max<LONG>(0, std::min(y, screen_cy - cy));
  }
  WinSetWindowPos(frame, HWND_TOP, x, y, cx, cy, SWP_MOVE | SWP_SIZE);
}

bool MakeControl(HWND frame, const DialogItem &item, const RECTL &inside, LONG cw, LONG ch) {
  PelBox box = dialog_units_to_pels(item, cw, ch);
  std::string cls = ClassNameOf(item);
  PVOID data = item.control_data.empty() ? nullptr : const_cast<char *>(item.control_data.data());
  // Hidden until its presentation parameters are in place.
  HWND control = WinCreateWindow(frame, cls.c_str(), item.text.c_str(), item.style & ~WS_VISIBLE,
                                 inside.xLeft + box.x, inside.yBottom + box.y, box.cx, box.cy, frame, HWND_BOTTOM,
                                 item.id, data, nullptr);
  if (!control) return false;
  for (const dlgfile::PresParam &p : item.presparams)
    WinSetPresParam(control, p.type, static_cast<ULONG>(p.value.size()), const_cast<char *>(p.value.data()));
  if (item.style & WS_VISIBLE) WinShowWindow(control, TRUE);
  return true;
}

}  // namespace

std::shared_ptr<DialogState> DialogOf(HWND hwnd) {
  if (!hwnd) return nullptr;
  std::shared_ptr<DialogState> state = Dialogs().Get(hwnd);
  if (state && !WinIsWindow(0, hwnd)) {
    Dialogs().Drop(hwnd);
    return nullptr;
  }
  return state;
}

std::shared_ptr<DialogState> AdoptDialog(HWND frame, PFNWP proc) {
  auto state = std::make_shared<DialogState>();
  state->hwnd = frame;
  Dialogs().Put(frame, state);
  state->frame_proc = WinSubclassWindow(frame, proc ? proc : WinDefDlgProc);
  return state;
}

void ForgetDialog(HWND hwnd) { Dialogs().Drop(hwnd); }

std::vector<HWND> ItemsOf(HWND dialog) {
  std::vector<HWND> items;
  for (HWND at = WinQueryWindow(dialog, QW_TOP); at && items.size() < 65536; at = WinQueryWindow(at, QW_NEXT))
    if (!IsFrameControl(at)) items.push_back(at);
  return items;
}

HWND ItemHolding(HWND dialog, HWND hwnd) {
  for (int depth = 0; hwnd && depth < 64; ++depth) {
    HWND parent = WinQueryWindow(hwnd, QW_PARENT);
    if (parent == dialog) return IsFrameControl(hwnd) ? NULLHANDLE : hwnd;
    if (!parent || parent == HWND_DESKTOP || parent == HWND_OBJECT) return NULLHANDLE;
    hwnd = parent;
  }
  return NULLHANDLE;
}

ULONG CodeOf(HWND hwnd) { return LONGFROMMR(WinSendMsg(hwnd, WM_QUERYDLGCODE, MPVOID, MPVOID)); }

// The item's own visibility: the dialog itself may still be hidden.
bool CanFocus(HWND item) {
  return (WinQueryWindowULong(item, QWL_STYLE) & WS_VISIBLE) && WinIsWindowEnabled(item) &&
         !(CodeOf(item) & DLGC_STATIC);
}

HWND FirstTabStop(HWND dialog) {
  HWND first_any = NULLHANDLE;
  for (HWND item : ItemsOf(dialog)) {
    if (!CanFocus(item)) continue;
    if (WinQueryWindowULong(item, QWL_STYLE) & WS_TABSTOP) return item;
    if (!first_any) first_any = item;
  }
  return first_any;
}

// The system font's character cell on a 96-dpi screen, measured once for
// each scale the screen has had.  Dialog units are mapped to 96-dpi pels
// and those to the screen's, so a dialog is the same times the scale.
void DialogUnit(LONG *char_width, LONG *char_height) {
  static std::mutex mutex;
  static std::map<long, std::pair<LONG, LONG>> units;
  std::lock_guard<std::mutex> lock(mutex);
  const double scale = plat::screen_scale();
  const long key = std::lround(scale * 100);
  auto found = units.find(key);
  if (found == units.end())
    found = units
                .emplace(key,
                         [scale] {
                           std::pair<LONG, LONG> measured{8, 16};
                           HDC dc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
                           SIZEL size = {0, 0};
                           HPS ps = dc ? GpiCreatePS(0, dc, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC) : NULLHANDLE;
                           FONTMETRICS fm = {};
                           // The screen's metrics are the 96-dpi ones times the scale, rounded.
                           if (ps && GpiQueryFontMetrics(ps, sizeof fm, &fm) && fm.lAveCharWidth > 0 &&
                               fm.lMaxBaselineExt > 0)
                             measured = {std::max<LONG>(1, LONG(std::lround(fm.lAveCharWidth / scale))),
                                         std::max<LONG>(1, LONG(std::lround(fm.lMaxBaselineExt / scale)))};
                           if (ps) GpiDestroyPS(ps);
                           if (dc) DevCloseDC(dc);
                           return measured;
                         }())
                .first;
  *char_width = found->second.first;
  *char_height = found->second.second;
}

}  // namespace plat::win::dlg

using namespace plat::win;
using namespace plat::win::dlg;

extern "C" {

HWND APIENTRY WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                         PVOID pCreateParams) {
  DialogTemplate t;
  std::string why;
  TemplateLoad loaded = load_dialog_template(hmod, idDlg, &t, &why);
  if (loaded != TemplateLoad::ok) {
    if (trace::Enabled()) trace::Note("dialog template missing", hwndOwner, std::to_string(idDlg).c_str());
    return NULLHANDLE;
  }
  if (!hwndParent) hwndParent = HWND_DESKTOP;
  LONG cw = 0, ch = 0;
  DialogUnit(&cw, &ch);
  FRAMECDATA data = {sizeof(FRAMECDATA), FrameFlagsOf(t), static_cast<USHORT>(hmod & 0xFFFF),
                     static_cast<USHORT>(idDlg)};
  const ULONG frame_style = (t.dialog.style & ~WS_VISIBLE) | WS_CLIPSIBLINGS | WS_SAVEBITS;
  HWND frame = WinCreateWindow(hwndParent, WC_FRAME, t.dialog.text.c_str(), frame_style, 0, 0, 0, 0, hwndOwner,
                               HWND_TOP, idDlg, &data, nullptr);
  if (!frame) return NULLHANDLE;
  for (const plat::dlgfile::PresParam &p : t.dialog.presparams)
    WinSetPresParam(frame, p.type, static_cast<ULONG>(p.value.size()), const_cast<char *>(p.value.data()));

  // The frame round the inside the template asks for.
  PelBox inside_size = dialog_units_to_pels(t.dialog, cw, ch);
  RECTL rect = {0, 0, inside_size.cx, inside_size.cy};
  WinCalcFrameRect(frame, &rect, FALSE);
  const LONG cx = rect.xRight - rect.xLeft, cy = rect.yTop - rect.yBottom;
  PlaceFrame(frame, hwndParent, hwndOwner, t, cx, cy, cw, ch);
  RECTL inside = {-rect.xLeft, -rect.yBottom, -rect.xLeft + inside_size.cx, -rect.yBottom + inside_size.cy};

  std::shared_ptr<DialogState> state = AdoptDialog(frame, pfnDlgProc);
  for (const DialogItem &item : t.controls) {
    if (!MakeControl(frame, item, inside, cw, ch)) {
      if (trace::Enabled()) trace::Note("dialog control not made", frame, item.class_name.c_str());
      WinDestroyWindow(frame);
      ForgetDialog(frame);
      return NULLHANDLE;
    }
  }
  for (HWND item : ItemsOf(frame)) {
    if ((CodeOf(item) & (DLGC_PUSHBUTTON | DLGC_DEFAULT)) == (DLGC_PUSHBUTTON | DLGC_DEFAULT)) {
      state->default_button = item;
      break;
    }
  }
  HWND first = FirstTabStop(frame);
  // TRUE: the procedure gave the focus itself.
  if (!LONGFROMMR(WinSendMsg(frame, WM_INITDLG, MPFROMHWND(first), pCreateParams))) {
    if (!WinIsWindow(0, frame)) return NULLHANDLE;
    state->pending_focus = first;
  }
  if (!WinIsWindow(0, frame)) return NULLHANDLE;
  return frame;
}

}  // extern "C"
