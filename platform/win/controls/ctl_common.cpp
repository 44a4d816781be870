// What the standard controls share (see ctl_common.h).
#include "ctl_common.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "platform/display/display.h"
#include "platform/gpi/window_ps.h"
#include "platform/win/dispatch.h"
#include "platform/win/look.h"

namespace plat::win::ctl {
namespace {

// One class waiting to be registered. The name pointer is kept as given, not copied, so it must
// stay valid until RegisterStandardClasses has run; a string literal does.
struct Added {
  const char *name;
  PFNWP proc;
  ULONG style;
};

// Filled by static initialisers of the control files, before any thread
// can ask; never freed, so no initialiser meets a destroyed list.
std::vector<Added> &AddedClasses() {
  static auto *classes = new std::vector<Added>;
  return *classes;
}

// The logical font id the controls select their font under.
constexpr LONG kFontId = 1;
// Lines of one text drawn at most (a wrapped text in a small field).
constexpr size_t kMaxLines = 256;
constexpr int kClipboardWaitMs = 1000;

// A colour from the window's presentation parameters (RGB or index form),
// else the system colour.
LONG ParamColour(HWND hwnd, HPS hps, ULONG rgb_id, ULONG index_id, LONG sysclr, ULONG fs = 0) {
  ULONG found = 0;
  LONG value = 0;
  if (WinQueryPresParam(hwnd, rgb_id, index_id, &found, sizeof value, &value, fs) == sizeof value) {
    if (found == rgb_id) return value & 0xFFFFFF;
    LONG rgb = GpiQueryRGBColor(hps, 0, value);
    if (rgb >= 0) return rgb;
  }
  return WinQuerySysColor(HWND_DESKTOP, sysclr, 0);
}

// Controls on a frame (a dialog) stand on the dialog colour; controls
// inside a client window on the window colour.
LONG SurfaceColour(HWND hwnd) {
  HWND parent = WinQueryWindow(hwnd, QW_PARENT);
  char name[8] = "";
  // "#1" is the name under which WC_FRAME, the frame class, is reported. A longer name may be cut
  // to fit the buffer, but it still cannot compare equal.
  if (parent && parent != HWND_DESKTOP && WinQueryClassName(parent, sizeof name, name) > 0 &&
      std::string_view(name) == "#1")
    return SYSCLR_DIALOGBACKGROUND;
  return SYSCLR_WINDOW;
}

}  // namespace

// ---- Registration ------------------------------------------------------

bool AddStandardClass(const char *name, PFNWP proc, ULONG class_style) {
  AddedClasses().push_back({name, proc, class_style});
  return true;
}

// The list is walked once per process, with the anchor block of whichever caller comes first;
// later calls do nothing. Each class reserves kWindowData bytes of window data.
void RegisterStandardClasses(HAB hab) {
  static std::once_flag once;
  std::call_once(once, [hab] {
    for (const Added &added : AddedClasses()) WinRegisterClass(hab, added.name, added.proc, added.style, kWindowData);
  });
}

// ---- Colours -------------------------------------------------------------

Colours ColoursOf(HWND hwnd, HPS hps, LONG text_default) {
  Colours c;
  c.back = ParamColour(hwnd, hps, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SurfaceColour(hwnd));
  c.text = ParamColour(hwnd, hps, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, text_default);
  c.disabled = ParamColour(hwnd, hps, PP_DISABLEDFOREGROUNDCOLOR, PP_DISABLEDFOREGROUNDCOLORINDEX, SYSCLR_DISABLEDTEXT);
  // The 3-D surfaces follow only the control's own background setting, not
  // that of the window it stands on.
  c.face = ParamColour(hwnd, hps, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SYSCLR_BUTTONMIDDLE, QPF_NOINHERIT);
  // The light, dark and field colours come straight from the system colours, so no presentation
  // parameter changes them.
  c.light = WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONLIGHT, 0);
  c.dark = WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONDARK, 0);
  c.frame = ParamColour(hwnd, hps, PP_BORDERCOLOR, PP_BORDERCOLORINDEX, SYSCLR_WINDOWFRAME);
  c.field = WinQuerySysColor(HWND_DESKTOP, SYSCLR_ENTRYFIELD, 0);
  c.hilite_text =
      ParamColour(hwnd, hps, PP_HILITEFOREGROUNDCOLOR, PP_HILITEFOREGROUNDCOLORINDEX, SYSCLR_HILITEFOREGROUND);
  c.hilite_back =
      ParamColour(hwnd, hps, PP_HILITEBACKGROUNDCOLOR, PP_HILITEBACKGROUNDCOLORINDEX, SYSCLR_HILITEBACKGROUND);
  return c;
}

// ---- Spaces ----------------------------------------------------------------

void UseControlFont(HWND hwnd, HPS hps) {
  char name[FACESIZE + 8] = "";
  ULONG found = 0;
  ULONG n = WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, &found, sizeof name - 1, name, 0);
  if (n == 0) return;
  // The query was given one byte less than the buffer, so there is room for this terminator
  // whether or not the stored value brought its own.
  name[std::min<ULONG>(n, sizeof name - 1)] = '\0';
  FATTRS attrs;
  if (!plat::gpi::font_attrs_from_name_size(name, &attrs)) return;
  if (GpiCreateLogFont(hps, nullptr, kFontId, &attrs) == GPI_ERROR) return;
  GpiSetCharSet(hps, kFontId);
}

// The window rectangle is filled in even when no presentation space is obtained; colours and font
// are not, so check hps before using them.
Paint::Paint(HWND hwnd, LONG text_default) {
  RECTL update;
  hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  WinQueryWindowRect(hwnd, &rect);
  if (!hps) return;
  colours = ColoursOf(hwnd, hps, text_default);
  // From here colours passed to Gpi calls are RGB values, not table indexes. This must follow
  // ColoursOf, which still needs the index table.
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  UseControlFont(hwnd, hps);
  // Comes after UseControlFont so that the metrics are those of the control's own font.
  GpiQueryFontMetrics(hps, sizeof font, &font);
}

Paint::~Paint() {
  if (!hps) return;
  // A font id cannot be deleted while it is the selected character set, so the default font goes
  // back first. WinEndPaint comes last because both calls need the space.
  GpiSetCharSet(hps, LCID_DEFAULT);
  GpiDeleteSetId(hps, kFontId);
  WinEndPaint(hps);
}

// For measuring text outside WM_PAINT: the same font as Paint, but no colours and no RGB colour
// table, so colour values meant for Paint do not apply here.
Measure::Measure(HWND hwnd) {
  hps = WinGetPS(hwnd);
  if (!hps) return;
  UseControlFont(hwnd, hps);
  GpiQueryFontMetrics(hps, sizeof font, &font);
}

Measure::~Measure() {
  if (!hps) return;
  GpiSetCharSet(hps, LCID_DEFAULT);
  GpiDeleteSetId(hps, kFontId);
  WinReleasePS(hps);
}

// ---- Drawing ---------------------------------------------------------------

void Fill(HPS hps, const RECTL &rect, LONG rgb) {
  if (rect.xRight <= rect.xLeft || rect.yTop <= rect.yBottom) return;
  GpiSetColor(hps, rgb);
  POINTL at = {rect.xLeft, rect.yBottom};
  GpiMove(hps, &at);
  at = {rect.xRight - 1, rect.yTop - 1};
  GpiBox(hps, DRO_FILL, &at, 0, 0);
}

// Both ends are included: x0 = 3 and x1 = 3 paint one pel. The thickness is one device pel at any
// scale.
void HLine(HPS hps, LONG x0, LONG x1, LONG y, LONG rgb) {
  if (x1 < x0) return;
  Fill(hps, RECTL{x0, y, x1 + 1, y + 1}, rgb);
}

void VLine(HPS hps, LONG x, LONG y0, LONG y1, LONG rgb) {
  if (y1 < y0) return;
  Fill(hps, RECTL{x, y0, x + 1, y1 + 1}, rgb);
}

// Draws a ring one pel deep just inside r. The top right and bottom left corner pels belong to
// bottom_right, so the top line stops a pel short and the left line starts a pel up.
void Edge(HPS hps, const RECTL &r, LONG top_left, LONG bottom_right) {
  if (r.xRight - r.xLeft < 1 || r.yTop - r.yBottom < 1) return;
  HLine(hps, r.xLeft, r.xRight - 2, r.yTop - 1, top_left);
  VLine(hps, r.xLeft, r.yBottom + 1, r.yTop - 1, top_left);
  HLine(hps, r.xLeft, r.xRight - 1, r.yBottom, bottom_right);
  VLine(hps, r.xRight - 1, r.yBottom, r.yTop - 1, bottom_right);
}

namespace {
void Shrink(RECTL *r, int by) {
  r->xLeft += by;
  r->yBottom += by;
  r->xRight -= by;
  r->yTop -= by;
}
}  // namespace

// Edges are a pel of a 96-dpi screen deep each, so as many pels of this
// screen as that takes.
void Raised(HPS hps, RECTL *rect, const Colours &c, int width) {
  for (LONG i = 0; i < look::Px(width); ++i) {
    Edge(hps, *rect, c.light, c.dark);
    Shrink(rect, 1);
  }
}

void Sunken(HPS hps, RECTL *rect, const Colours &c) {
  for (LONG i = 0; i < look::Px(1); ++i) {
    Edge(hps, *rect, c.dark, c.light);
    Shrink(rect, 1);
  }
  // The second, inner ring lies inside the first because rect has already shrunk; together they
  // take 2 * Px(1) pels from each side.
  for (LONG i = 0; i < look::Px(1); ++i) {
    Edge(hps, *rect, c.frame, c.face);
    Shrink(rect, 1);
  }
}

// The halftone pattern sets only some of the pels in fore. The overpaint mix makes the others take
// back; without it they would keep what was there before. Pattern and mix are put back afterwards,
// but the foreground and background colours stay as set here.
void Halftone(HPS hps, const RECTL &rect, LONG fore, LONG back) {
  if (rect.xRight <= rect.xLeft || rect.yTop <= rect.yBottom) return;
  const LONG back_mix = GpiQueryBackMix(hps);
  GpiSetPattern(hps, PATSYM_HALFTONE);
  GpiSetBackColor(hps, back);
  GpiSetBackMix(hps, BM_OVERPAINT);
  Fill(hps, rect, fore);
  GpiSetPattern(hps, PATSYM_DEFAULT);
  GpiSetBackMix(hps, back_mix);
}

void FocusRect(HPS hps, const RECTL &r, LONG rgb) {
  if (r.xRight - r.xLeft < 2 || r.yTop - r.yBottom < 2) return;
  const LONG dot = look::Px(1);
  // On a scaled screen each dot is a square of dot pels, followed by a gap of the same size. A
  // last dot that would not fit whole is left out, so nothing is painted outside r.
  if (dot > 1) {
    // Dots of a 96-dpi pel on the 96-dpi grid, inside the rectangle.
    for (LONG x = r.xLeft; x + dot <= r.xRight; x += 2 * dot) {
      Fill(hps, RECTL{x, r.yTop - dot, x + dot, r.yTop}, rgb);
      Fill(hps, RECTL{x, r.yBottom, x + dot, r.yBottom + dot}, rgb);
    }
    for (LONG y = r.yBottom; y + dot <= r.yTop; y += 2 * dot) {
      Fill(hps, RECTL{r.xLeft, y, r.xLeft + dot, y + dot}, rgb);
      Fill(hps, RECTL{r.xRight - dot, y, r.xRight, y + dot}, rgb);
    }
    return;
  }
  GpiSetColor(hps, rgb);
  // The dots keep one phase all round, as if one dotted line ran round.
  for (LONG x = r.xLeft; x < r.xRight; x += 2) {
    POINTL top = {x, r.yTop - 1}, bottom = {x, r.yBottom};
    GpiSetPel(hps, &top);
    GpiSetPel(hps, &bottom);
  }
  for (LONG y = r.yBottom; y < r.yTop; y += 2) {
    POINTL left = {r.xLeft, y}, right = {r.xRight - 1, y};
    GpiSetPel(hps, &left);
    GpiSetPel(hps, &right);
  }
}

// The first row is the top one, while y is the bottom of the picture, as window coordinates grow
// upwards. A character's position in keys picks its entry in rgbs, which needs at least as many
// entries as keys has characters. Characters not in keys leave the background showing.
void Picture(HPS hps, LONG x, LONG y, const char *const *rows, int count, std::string_view keys, const LONG *rgbs) {
  // Each cell of the picture is a 96-dpi pel: a block on a scaled screen.
  using look::Px;
  for (int row = 0; row < count; ++row) {
    const std::string_view line = rows[row];
    // Both edges are scaled from whole cell counts instead of adding up scaled cell heights, so a
    // row's top edge is the next one's bottom edge and no gap or overlap arises from rounding.
    const LONG y0 = y + Px(count - 1 - row), y1 = y + Px(count - row);
    for (size_t i = 0; i < line.size();) {
      size_t key = keys.find(line[i]);
      // Equal neighbours are joined into one box: "..##." with only '#' in keys makes a single
      // Fill covering cells 2 and 3.
      size_t run = i + 1;
      while (run < line.size() && line[run] == line[i]) ++run;
      if (key != std::string_view::npos) Fill(hps, RECTL{x + Px(LONG(i)), y0, x + Px(LONG(run)), y1}, rgbs[key]);
      i = run;
    }
  }
}

// Splits the text into lines, places them as a block and returns the rectangle around their
// measured extents. With DT_QUERYEXTENT it only measures. If no line has any width the result is
// all zeros.
RECTL Text(HPS hps, std::string_view text, const RECTL &rect, LONG rgb, ULONG flags) {
  FONTMETRICS fm = {};
  GpiQueryFontMetrics(hps, sizeof fm, &fm);
  const LONG line_height = std::max<LONG>(fm.lMaxBaselineExt, 1);
  // The vertical flags are left out because the lines are placed here, each in a strip exactly one
  // line high. DT_QUERYEXTENT is left out too and added back just for the measuring calls.
  const ULONG across = flags & (DT_CENTER | DT_RIGHT | DT_MNEMONIC | DT_WORDBREAK | DT_UNDERSCORE | DT_STRIKEOUT |
                                DT_HALFTONE | DT_EXTERNALLEADING);
  struct Line {
    size_t start, count;
  };
  std::vector<Line> lines;
  if (flags & DT_WORDBREAK) {
    // Only whole lines that fit the height are made, but at least one: a field 50 high with lines
    // of 16 gets 3, and one 10 high still gets 1. Text beyond that is not drawn.
    const LONG room = std::max<LONG>((rect.yTop - rect.yBottom) / line_height, 1);
    for (size_t at = 0; at < text.size() && lines.size() < std::min<size_t>(size_t(room), kMaxLines);) {
      RECTL probe = rect;
      // The return value is the number of characters that fit on this line, which is where the
      // next one starts. The call overwrites its rectangle with the extent, hence the copy.
      LONG used = WinDrawText(hps, LONG(text.size() - at), text.data() + at, &probe, 0, 0, across | DT_QUERYEXTENT);
      // Without progress the loop would never end.
      if (used <= 0) break;
      lines.push_back({at, size_t(used)});
      at += size_t(used);
    }
  } else {
    lines.push_back({0, text.size()});
  }
  const LONG block = line_height * LONG(lines.size());
  LONG top = rect.yTop;
  if (flags & DT_BOTTOM) {
    top = rect.yBottom + block;
  } else if (flags & DT_VCENTER) {
    const LONG spare = rect.yTop - rect.yBottom - block;
    // Half the spare height goes below the block, rounded down also when the block is too tall.
    // Spare 5 puts its bottom 2 above the field's bottom; spare -3 gives -((1 + 3) / 2) = -2,
    // where plain division would give -1.
    top = rect.yBottom + (spare >= 0 ? spare / 2 : -((1 - spare) / 2)) + block;
  }
  RECTL bounds = {0, 0, 0, 0};
  bool any = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    RECTL line = {rect.xLeft, top - line_height * LONG(i + 1), rect.xRight, top - line_height * LONG(i)};
    RECTL extent = line;
    WinDrawText(hps, LONG(lines[i].count), text.data() + lines[i].start, &extent, 0, 0, across | DT_QUERYEXTENT);
    if (!(flags & DT_QUERYEXTENT))
      WinDrawText(hps, LONG(lines[i].count), text.data() + lines[i].start, &line, rgb, CLR_DEFAULT, across);
    // A line without width would otherwise stretch the bounds to its position.
    if (extent.xRight <= extent.xLeft) continue;
    if (!any) {
      bounds = extent;
      any = true;
    } else {
      bounds.xLeft = std::min(bounds.xLeft, extent.xLeft);
      bounds.xRight = std::max(bounds.xRight, extent.xRight);
      bounds.yBottom = std::min(bounds.yBottom, extent.yBottom);
      bounds.yTop = std::max(bounds.yTop, extent.yTop);
    }
  }
  return bounds;
}

// ---- Windows ---------------------------------------------------------------

std::string WindowText(HWND hwnd) {
  LONG length = WinQueryWindowTextLength(hwnd);
  if (length <= 0) return {};
  // One more than the length, for the terminator the query writes; the resize below drops it and
  // follows the count really copied.
  std::string text(size_t(length) + 1, '\0');
  LONG got = WinQueryWindowText(hwnd, length + 1, text.data());
  text.resize(size_t(std::max<LONG>(got, 0)));
  return text;
}

ULONG StyleOf(HWND hwnd) { return WinQueryWindowULong(hwnd, QWL_STYLE); }

bool HasFocus(HWND hwnd) { return WinQueryFocus(HWND_DESKTOP) == hwnd; }

// Sends WM_CONTROL to the owner, not the parent, with the id and code in mp1 and the control's
// handle in mp2. It is sent, not posted, so the owner has handled it before this returns, and may
// have changed the control by then. Without an owner the result is null.
MRESULT Notify(HWND hwnd, USHORT code) {
  HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (!owner) return nullptr;
  USHORT id = WinQueryWindowUShort(hwnd, QWS_ID);
  return WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(id, code), MPFROMHWND(hwnd));
}

// The halves are sign-extended, because a captured mouse can be left of or below the window:
// 0xFFFF is -1, not 65535.
POINTL PointOf(MPARAM mp1) {
  return POINTL{static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
}

// Left and bottom are inside, right and top are not, which matches the pels Fill paints.
bool Inside(const RECTL &r, POINTL p) { return p.x >= r.xLeft && p.x < r.xRight && p.y >= r.yBottom && p.y < r.yTop; }

// The update makes the window paint now instead of when its queue runs empty.
void Redraw(HWND hwnd) {
  WinInvalidateRect(hwnd, nullptr, FALSE);
  WinUpdateWindow(hwnd);
}

// ---- Mnemonics ---------------------------------------------------------------

char MnemonicOf(std::string_view text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '~') continue;
    if (text[i + 1] == '~') {  // "~~" shows a tilde
      ++i;
      continue;
    }
    return text[i + 1];
  }
  return 0;
}

bool MnemonicMatches(std::string_view text, USHORT chr) {
  const unsigned char mine = static_cast<unsigned char>(MnemonicOf(text));
  if (!mine || chr == 0 || chr > 0xFF) return false;
  // Letters of either case; the code page's other characters as they are.
  auto fold = [](unsigned char c) { return c < 0x80 ? static_cast<unsigned char>(std::toupper(c)) : c; };
  return fold(mine) == fold(static_cast<unsigned char>(chr));
}

// ---- Keys ----------------------------------------------------------------------

Key KeyOf(MPARAM mp1, MPARAM mp2) {
  Key key;
  key.fs = SHORT1FROMMP(mp1);
  key.chr = SHORT1FROMMP(mp2);
  key.vk = SHORT2FROMMP(mp2);
  return key;
}

// ---- Radio groups --------------------------------------------------------------

std::vector<HWND> GroupOf(HWND hwnd) {
  std::vector<HWND> siblings;
  HWND parent = WinQueryWindow(hwnd, QW_PARENT);
  // The limit ends the walk even if the sibling chain changes under it and never reaches its end.
  for (HWND at = WinQueryWindow(parent, QW_TOP); at && siblings.size() < 65536; at = WinQueryWindow(at, QW_NEXT))
    siblings.push_back(at);
  auto self = std::find(siblings.begin(), siblings.end(), hwnd);
  if (self == siblings.end()) return {hwnd};
  auto first = self;
  while (first != siblings.begin() && !(StyleOf(*first) & WS_GROUP)) --first;
  // Starts after hwnd, so that a WS_GROUP on hwnd itself opens its group instead of ending it.
  auto last = self + 1;
  while (last != siblings.end() && !(StyleOf(*last) & WS_GROUP)) ++last;
  return std::vector<HWND>(first, last);
}

// ---- Clipboard -----------------------------------------------------------------

bool ClipboardSetText(std::string_view cp437) { return plat::display::the().set_clipboard_text(cp437); }

namespace {

// Climbs to the ancestor directly below the desktop; a window that has no parent, or is already
// there, is returned itself.
HWND TopLevelOf(HWND hwnd) {
  const HWND desktop = WinQueryDesktopWindow(WinQueryAnchorBlock(hwnd), NULLHANDLE);
  for (HWND parent = WinQueryWindow(hwnd, QW_PARENT); parent && parent != desktop;
       parent = WinQueryWindow(hwnd, QW_PARENT))
    hwnd = parent;
  return hwnd;
}

}  // namespace

// True only if a key press is being handled and the focus came from another living window under
// the same top-level window. Focus coming from the top-level window itself, or from another one,
// does not count.
bool FocusMovedByKey(HWND hwnd, HWND from) {
  if (!KeyPressInHand() || !from || from == hwnd || !WinIsWindow(NULLHANDLE, from)) return false;
  const HWND top = TopLevelOf(hwnd);
  return from != top && TopLevelOf(from) == top;
}

// On failure neither output is touched. On success refused, which may be null, receives the
// dropped count reported with the text.
bool ClipboardGetText(std::string *cp437, size_t *refused) {
  plat::display::ClipboardText got = plat::display::the().get_clipboard_text(kClipboardWaitMs);
  if (got.status != plat::display::ClipStatus::Ok) return false;
  *cp437 = std::move(got.text);
  if (refused) *refused = got.dropped;
  return true;
}

}  // namespace plat::win::ctl
