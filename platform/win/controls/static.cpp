// Static controls (WC_STATIC): text, group boxes, icons, rectangles and
// frames.  They never take the focus; a text with DT_MNEMONIC answers its
// mnemonic so the dialog manager can move the focus to the control after
// it.
#include <algorithm>
#include <cstdlib>

#include "ctl_common.h"
#include "platform/win/look.h"
#include "platform/win/window.h"

// Icons are drawn by the pointer code when the layer has it; without it
// an icon static shows only its background.
extern "C" __attribute__((weak)) BOOL APIENTRY WinDrawPointer(HPS hps, LONG x, LONG y, HPOINTER hptr, ULONG fs);

namespace plat::win::ctl {
namespace {

struct StaticState : StateBase {
  HPOINTER icon = NULLHANDLE;
  bool own_icon = false;  // loaded from the text "#id": destroyed with the control
};

ULONG KindOf(ULONG style) { return style & SS_KINDMASK; }

// The text placement of an SS_TEXT style: the DT_ flags above the kind.
ULONG PlacementOf(ULONG style) { return style & 0xFF00U; }

// Space between a group box's edge and its title.
constexpr LONG kTitleIndent = 6;
constexpr LONG kTitlePad = 2;

void PaintText(const Paint &p, HWND hwnd, ULONG style, bool enabled) {
  Fill(p.hps, p.rect, p.colours.back);
  Text(p.hps, WindowText(hwnd), p.rect, enabled ? p.colours.text : p.colours.disabled, PlacementOf(style));
}

// An etched frame (a dark line with a lit line beside it) whose top edge
// runs through the middle of the title, broken where the title is.
void PaintGroupBox(const Paint &p, HWND hwnd, bool enabled) {
  const RECTL &r = p.rect;
  const LONG line_height = std::max<LONG>(p.font.lMaxBaselineExt, 1);
  const std::string title = WindowText(hwnd);
  const LONG one = look::Px(1);
  const LONG top = std::max<LONG>(r.yTop - line_height / 2, r.yBottom + 2 * one);
  // Each line a 96-dpi pel wide: the lit one drawn first, the dark one over
  // it a pel up and to the left.
  for (LONG k = 0; k < one; ++k)
    Edge(p.hps, RECTL{r.xLeft + one + k, r.yBottom + k, r.xRight - k, top - k}, p.colours.light, p.colours.light);
  for (LONG k = 0; k < one; ++k)
    Edge(p.hps, RECTL{r.xLeft + k, r.yBottom + one + k, r.xRight - one - k, top + one - k}, p.colours.dark,
         p.colours.dark);
  if (title.empty()) return;
  RECTL band = {r.xLeft + look::Px(kTitleIndent + kTitlePad), r.yTop - line_height,
                r.xRight - look::Px(kTitleIndent + kTitlePad), r.yTop};
  RECTL extent = Text(p.hps, title, band, 0, DT_MNEMONIC | DT_QUERYEXTENT);
  if (extent.xRight > extent.xLeft)
    Fill(p.hps, RECTL{extent.xLeft - look::Px(kTitlePad), band.yBottom, extent.xRight + look::Px(kTitlePad), band.yTop},
         p.colours.back);
  Text(p.hps, title, band, enabled ? p.colours.text : p.colours.disabled, DT_MNEMONIC);
}

void PaintIcon(const Paint &p, const StaticState &s) {
  Fill(p.hps, p.rect, p.colours.back);
  if (!s.icon || !WinDrawPointer) return;
  const LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXICON), cy = WinQuerySysValue(HWND_DESKTOP, SV_CYICON);
  WinDrawPointer(p.hps, (p.rect.xRight - cx) / 2, (p.rect.yTop - cy) / 2, s.icon, 0);
}

// The edges of r in the screen's halftone; the inside is left alone.
void HalftoneFrame(HPS hps, const RECTL &r, LONG rgb, LONG back) {
  Halftone(hps, RECTL{r.xLeft, r.yBottom, r.xRight, r.yBottom + 1}, rgb, back);
  Halftone(hps, RECTL{r.xLeft, r.yTop - 1, r.xRight, r.yTop}, rgb, back);
  Halftone(hps, RECTL{r.xLeft, r.yBottom, r.xLeft + 1, r.yTop}, rgb, back);
  Halftone(hps, RECTL{r.xRight - 1, r.yBottom, r.xRight, r.yTop}, rgb, back);
}

void PaintShape(const Paint &p, ULONG kind) {
  const Colours &c = p.colours;
  switch (kind) {
    case SS_FGNDRECT: Fill(p.hps, p.rect, c.text); break;
    case SS_BKGNDRECT: Fill(p.hps, p.rect, c.back); break;
    case SS_HALFTONERECT: Halftone(p.hps, p.rect, c.text, c.back); break;
    // Frames draw their outline only, over what lies behind them.
    case SS_FGNDFRAME:
      for (LONG k = 0; k < look::Px(1); ++k) Edge(p.hps, look::Inset(p.rect, k, k), c.text, c.text);
      break;
    case SS_BKGNDFRAME:
      for (LONG k = 0; k < look::Px(1); ++k) Edge(p.hps, look::Inset(p.rect, k, k), c.back, c.back);
      break;
    case SS_HALFTONEFRAME: HalftoneFrame(p.hps, p.rect, c.text, c.back); break;
    default: Fill(p.hps, p.rect, c.back); break;
  }
}

void PaintStatic(HWND hwnd, const StaticState &s) {
  const ULONG style = StyleOf(hwnd);
  const ULONG kind = KindOf(style);
  const bool text_kind = kind == SS_TEXT || kind == SS_GROUPBOX;
  Paint p(hwnd, text_kind ? SYSCLR_WINDOWSTATICTEXT : SYSCLR_WINDOWFRAME);
  if (!p.hps) return;
  const bool enabled = !(style & WS_DISABLED);
  if (kind == SS_TEXT) {
    PaintText(p, hwnd, style, enabled);
  } else if (kind == SS_GROUPBOX) {
    PaintGroupBox(p, hwnd, enabled);
  } else if (kind == SS_ICON || kind == SS_SYSICON) {
    PaintIcon(p, s);
  } else {
    PaintShape(p, kind);
  }
}

// An icon static made with the text "#id" shows the program's pointer id.
void LoadIconFromText(HWND hwnd, StaticState &s, PCSZ text, LONG cx, LONG cy) {
  if (!text || text[0] != '#') return;
  char *end = nullptr;
  unsigned long id = std::strtoul(text + 1, &end, 10);
  if (end == text + 1 || *end || id > 0xFFFF) return;
  s.icon = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, ULONG(id));
  s.own_icon = s.icon != NULLHANDLE;
  // Made without a size, it takes the icon's.
  if (cx == 0 && cy == 0)
    WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, WinQuerySysValue(HWND_DESKTOP, SV_CXICON),
                    WinQuerySysValue(HWND_DESKTOP, SV_CYICON), SWP_SIZE | SWP_NOADJUST);
}

// A group box does not paint its inside, so its old title is wiped by
// what lies behind it.
void TextChanged(HWND hwnd) {
  if (KindOf(StyleOf(hwnd)) != SS_GROUPBOX) {
    WinInvalidateRect(hwnd, nullptr, FALSE);
    return;
  }
  SWP swp;
  HWND parent = WinQueryWindow(hwnd, QW_PARENT);
  if (!WinQueryWindowPos(hwnd, &swp) || !parent) return;
  RECTL covered = {swp.x, swp.y, swp.x + swp.cx, swp.y + swp.cy};
  WinInvalidateRect(parent, &covered, TRUE);
}

MRESULT HandleStatic(StaticState &s, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE: {
      const auto *create = static_cast<const CREATESTRUCT *>(mp2);
      ULONG kind = KindOf(create->flStyle);
      // Group boxes and frames are outlines around other controls, which
      // show and take the mouse through them.
      if (kind == SS_GROUPBOX || kind == SS_FGNDFRAME || kind == SS_BKGNDFRAME || kind == SS_HALFTONEFRAME)
        SetTransparent(hwnd, true);
      if (kind == SS_ICON || kind == SS_SYSICON) LoadIconFromText(hwnd, s, create->pszText, create->cx, create->cy);
      return nullptr;
    }
    case WM_DESTROY:
      if (s.own_icon) WinDestroyPointer(s.icon);
      s.icon = NULLHANDLE;
      return nullptr;
    case WM_PAINT:
      PaintStatic(hwnd, s);
      return nullptr;
    case WM_SETWINDOWPARAMS: {
      MRESULT result = WinDefWindowProc(hwnd, msg, mp1, mp2);
      const auto *params = static_cast<const WNDPARAMS *>(mp1);
      if (params && (params->fsStatus & WPM_TEXT)) TextChanged(hwnd);
      return result;
    }
    case WM_ENABLE:
    case WM_PRESPARAMCHANGED:
    case WM_SYSCOLORCHANGE:
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return nullptr;
    case SM_SETHANDLE: {
      // A pointer the control loaded itself goes with it; the caller
      // gets back only what it gave.
      HPOINTER previous = s.own_icon ? NULLHANDLE : s.icon;
      if (s.own_icon) WinDestroyPointer(s.icon);
      s.icon = static_cast<HPOINTER>(LONGFROMMP(mp1));
      s.own_icon = false;
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(previous);
    }
    case SM_QUERYHANDLE:
      return MRFROMLONG(s.icon);
    case WM_QUERYDLGCODE:
      return MRFROMLONG(DLGC_STATIC);
    case WM_MATCHMNEMONIC: {
      ULONG style = StyleOf(hwnd);
      bool mnemonic = (KindOf(style) == SS_TEXT && (style & DT_MNEMONIC)) || KindOf(style) == SS_GROUPBOX;
      return MRFROMLONG(mnemonic && MnemonicMatches(WindowText(hwnd), SHORT1FROMMP(mp1)));
    }
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

MRESULT EXPENTRY StaticWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return Dispatch<StaticState>(hwnd, msg, mp1, mp2, HandleStatic);
}

[[maybe_unused]] const bool kRegistered = AddStandardClass(WC_STATIC, StaticWndProc);

}  // namespace
}  // namespace plat::win::ctl
