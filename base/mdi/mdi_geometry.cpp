// The framework's arithmetic: frame and client rectangles, the cascade and
// where documents go when the desktop changes height.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "mdi_internal.h"

namespace b2base::mdi {

LONG Sys(LONG index) { return WinQuerySysValue(HWND_DESKTOP, index); }

namespace {

// A client's window words hold a record only in the framework's own classes;
// another class's QWL_USER may hold anything.
bool HasClass(HWND hwnd, const char *name) {
  char buffer[64] = "";
  if (!hwnd || WinQueryClassName(hwnd, sizeof buffer, buffer) <= 0) return false;
  return std::strcmp(buffer, name) == 0;
}

}  // namespace

PMDIDESKTOP DesktopOf(HWND hwndDesktop) {
  if (!HasClass(hwndDesktop, MDI_DESKTOP_CLASS)) return nullptr;
  return static_cast<PMDIDESKTOP>(WinQueryWindowPtr(hwndDesktop, QWL_USER));
}

PMDIDOCUMENT DocumentOf(HWND hwndDocument) {
  if (!HasClass(hwndDocument, MDI_DOCUMENT_CLASS)) return nullptr;
  return static_cast<PMDIDOCUMENT>(WinQueryWindowPtr(hwndDocument, QWL_USER));
}

PMDIDOCUMENT DocumentOfFrame(HWND frame) { return DocumentOf(WinWindowFromID(frame, FID_CLIENT)); }

}  // namespace b2base::mdi

using namespace b2base::mdi;

extern "C" {

// The borders, title bar and menu bar of a desktop frame.  A real frame
// answers for its own controls; without one the margins of a frame with a
// size border, title bar and menu are taken.  Both directions use the same
// margins, so a rectangle turned into a client rectangle and back is the
// rectangle it was.
PSWP MDICALCFRAMESWP(HWND hwndFrame, PSWP pswp, BOOL fToClient) {
  if (!pswp) return pswp;
  if (hwndFrame) {
    RECTL rect = {pswp->x, pswp->y, pswp->x + pswp->cx, pswp->y + pswp->cy};
    if (WinCalcFrameRect(hwndFrame, &rect, fToClient)) {
      pswp->x = rect.xLeft;
      pswp->y = rect.yBottom;
      pswp->cx = rect.xRight - rect.xLeft;
      pswp->cy = rect.yTop - rect.yBottom;
      return pswp;
    }
  }
  const LONG b = Sys(SV_CYSIZEBORDER), a = Sys(SV_CXSIZEBORDER);
  const LONG m = Sys(SV_CYMENU), t = Sys(SV_CYTITLEBAR);
  const LONG sign = fToClient ? 1 : -1;
  pswp->cy -= sign * (2 * b + m + t);
  pswp->cx -= sign * 2 * a;
  pswp->y += sign * b;
  pswp->x += sign * a;
  return pswp;
}

PMDIDESKTOP MDICALCDOCUMENTSIZE(PMDIDESKTOP desktop) {
  if (!desktop) return desktop;
  desktop->cxDocument = desktop->swp.cx * 3 / 4;
  desktop->cyDocument = (desktop->swp.cy - Sys(SV_CYICON)) * 3 / 4;
  return desktop;
}

PMDIDESKTOP MDICALCNEXTOFFSET(PMDIDESKTOP d) {
  if (!d) return d;
  const LONG right = d->swp.cx - d->cxDocument, bottom = d->swp.cy - d->cyDocument;
  d->xNext += d->xStep;
  d->yNext += d->yStep;
  if (d->xNext <= right && d->yNext <= bottom) return d;
  // A new run one step right of the previous run's start.
  d->xColumn += d->xStep;
  d->xNext = d->xColumn;
  d->yNext = d->yColumn;
  if (d->xNext <= right) return d;
  // Over again at the left, half a step lower; once even that start would
  // put a document past the bottom edge, from the top again, so that new
  // documents never drift out of the desktop.
  d->xColumn = 0;
  d->yColumn += d->yStep / 2;
  if (d->yColumn > bottom) d->yColumn = 0;
  d->xNext = 0;
  d->yNext = d->yColumn;
  return d;
}

void MDIINITIALIZEDESKTOP(HWND hwndDesktop, PMDIDESKTOP d) {
  if (!d) return;
  std::memset(d, 0, sizeof *d);
  WinQueryTaskSizePos(WinQueryAnchorBlock(hwndDesktop), 0, &d->swp);
  MDICALCFRAMESWP(WinQueryWindow(hwndDesktop, QW_PARENT), &d->swp, TRUE);
  d->xStep = Sys(SV_CXMINMAXBUTTON) / 2 + Sys(SV_CXSIZEBORDER);
  d->yStep = Sys(SV_CYSIZEBORDER) + Sys(SV_CYMINMAXBUTTON);
  d->hwndActive = NULLHANDLE;
  d->state = MDIS_NORMAL;
  MDICALCDOCUMENTSIZE(d);
}

void MDIINITIALIZEDOCUMENT(HWND hwndDesktop, HWND hwndDocument, PMDIDOCUMENT doc) {
  if (!doc) return;
  std::memset(doc, 0, sizeof *doc);
  doc->hwndDesktop = hwndDesktop;
  HWND frame = WinQueryWindow(hwndDocument, QW_PARENT);
  doc->swp.hwnd = frame;
  doc->swp.hwndInsertBehind = HWND_TOP;
  PMDIDESKTOP d = DesktopOf(hwndDesktop);
  if (!d) return;  // not inside a desktop: the frame stays where it was made
  doc->swp.x = d->xNext;
  doc->swp.y = d->swp.cy - d->yNext - d->cyDocument;
  doc->swp.cx = d->cxDocument;
  doc->swp.cy = d->cyDocument;
  doc->swp.fl = SWP_MOVE | SWP_SIZE;
  WinSetWindowPos(frame, doc->swp.hwndInsertBehind, doc->swp.x, doc->swp.y, doc->swp.cx, doc->swp.cy,
                  doc->swp.fl);
  MDICALCNEXTOFFSET(d);
}

void MDIDOCUMENTMOVE(HWND /*hwndDocument*/, PMDIDOCUMENT doc) {
  if (!doc) return;
  PMDIDESKTOP d = DesktopOf(doc->hwndDesktop);
  if (!d || d->state != MDIS_NORMAL) return;
  SWP swp = {};
  if (!WinQueryWindowPos(doc->swp.hwnd, &swp)) return;
  swp.fl &= ~ULONG(SWP_ZORDER | SWP_HIDE);
  doc->swp = swp;
}

ULONG MDICASCADEDOCUMENTS(HWND hwndDesktop) {
  PMDIDESKTOP d = DesktopOf(hwndDesktop);
  if (!d) return 0;
  d->xNext = d->yNext = d->xColumn = d->yColumn = 0;
  const LONG cxi = Sys(SV_CXICON), cyi = Sys(SV_CYICON);
  LONG x = cxi, y = cyi;
  for (HWND child = WinQueryWindow(hwndDesktop, QW_BOTTOM); child; child = WinQueryWindow(child, QW_PREV)) {
    if (!DocumentOfFrame(child)) continue;
    // The frame's own state decides: a record may be older than a minimise
    // made while the desktop was not recording.
    SWP now = {};
    WinQueryWindowPos(child, &now);
    if (now.fl & SWP_MINIMIZE) {
      WinSetWindowPos(child, HWND_TOP, x, y, cxi, cyi, SWP_MOVE);
      x += cxi * 11 / 4;
      if (x > d->swp.cx - cxi) {
        x = cxi;
        y += cyi * 11 / 4;
        if (y > d->swp.cy - cyi) y = cyi;
      }
    } else {
      WinSetWindowPos(child, HWND_TOP, d->xNext, d->swp.cy - d->yNext - d->cyDocument, d->cxDocument,
                      d->cyDocument, SWP_RESTORE | SWP_MOVE | SWP_SIZE);
      MDICALCNEXTOFFSET(d);
    }
  }
  return 0;
}

void MDIMOVEDOCUMENTWINDOWS(HWND hwndDesktop, LONG dy) {
  ULONG count = 0;
  for (HWND child = WinQueryWindow(hwndDesktop, QW_TOP); child; child = WinQueryWindow(child, QW_NEXT)) ++count;
  if (count == 0) return;
  SWP *list = static_cast<SWP *>(std::calloc(count, sizeof(SWP)));
  if (!list) return;
  ULONG filled = 0;
  for (HWND child = WinQueryWindow(hwndDesktop, QW_TOP); child && filled < count;
       child = WinQueryWindow(child, QW_NEXT)) {
    PMDIDOCUMENT doc = DocumentOfFrame(child);
    if (!doc) continue;
    SWP now = {};
    WinQueryWindowPos(child, &now);
    if (now.fl & SWP_MINIMIZE) {
      // An icon stays in the row along the bottom edge, where moving it with
      // the top edge could take it out of sight; the place it is restored to
      // keeps its distance from the top like the other documents.
      const SHORT y = SHORT(WinQueryWindowUShort(child, QWS_YRESTORE));
      WinSetWindowUShort(child, QWS_YRESTORE, USHORT(SHORT(y + dy)));
      continue;
    }
    doc->swp.y += dy;
    list[filled++] = doc->swp;
  }
  if (filled) WinSetMultWindowPos(WinQueryAnchorBlock(hwndDesktop), list, filled);
  std::free(list);
}

}  // extern "C"
