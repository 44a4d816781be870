// The desktop's and the documents' default window procedures and painting.
#include "mdi_internal.h"
#include "plat/gpi.h"

using namespace b2base::mdi;

namespace {

// The cast keeps the sign of a place left of or below the origin: the word 0xFFF8 is read as -8,
// not 65528.
SHORT RestoreWord(HWND frame, LONG index) { return SHORT(WinQueryWindowUShort(frame, index)); }

// The desktop frame is about to change state.
void DesktopMinMax(HWND hwnd, PMDIDESKTOP d, const SWP *next) {
  HWND frame = WinQueryWindow(hwnd, QW_PARENT);
  SWP now = {};
  WinQueryWindowPos(frame, &now);
  if (!next) return;
  if (next->fl & SWP_MINIMIZE) {
    // Set first, so that a WM_SIZE for the icon falls into DesktopSize's default case and leaves
    // record and documents alone.
    d->state = MDIS_MINIMIZED;
    const LONG old_cy = d->swp.cy;
    d->swp.x = RestoreWord(frame, QWS_XRESTORE);
    d->swp.y = RestoreWord(frame, QWS_YRESTORE);
    d->swp.cx = RestoreWord(frame, QWS_CXRESTORE);
    d->swp.cy = RestoreWord(frame, QWS_CYRESTORE);
    // The restore words describe the frame, while the record holds the client's rectangle.
    MDICALCFRAMESWP(frame, &d->swp, TRUE);
    // Nonzero when the desktop goes from maximised to icon: with a client 900 high and 600 when
    // restored, documents move by -300 and keep their distance from the top, since y counts from
    // the bottom.
    MDIMOVEDOCUMENTWINDOWS(hwnd, d->swp.cy - old_cy);
  } else if (now.fl & SWP_MINIMIZE) {
    d->state = MDIS_RESTORING;
    // Both heights are frame heights, so their difference is also that of the clients. A plain
    // restore gives 0; an icon with restore height 640 maximised to 940 gives 300.
    MDIMOVEDOCUMENTWINDOWS(hwnd, next->cy - RestoreWord(frame, QWS_CYRESTORE));
  }
}

void DesktopSize(HWND hwnd, PMDIDESKTOP d) {
  SWP swp = {};
  switch (d->state) {
    case MDIS_NORMAL:
      WinQueryWindowPos(hwnd, &swp);
      // The shift is measured against the old record, so this must come before the record is
      // overwritten. Growing from 500 to 560 moves the documents up by 60.
      MDIMOVEDOCUMENTWINDOWS(hwnd, swp.cy - d->swp.cy);
      d->swp = swp;
      break;
    case MDIS_RESTORING:
      // The documents were moved for the new height at WM_MINMAXFRAME; the
      // new client place is kept so that later sizes are measured from it.
      d->state = MDIS_NORMAL;
      WinQueryWindowPos(hwnd, &swp);
      d->swp = swp;
      // A shift of 0 changes no coordinates but sets the documents that are not minimised to their
      // recorded places again.
      MDIMOVEDOCUMENTWINDOWS(hwnd, 0);
      break;
    default:
      break;
  }
}

}  // namespace

extern "C" {

MRESULT EXPENTRY MDIDEFDESKTOPPROC(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (!hwnd) {
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Debug", "Null Handle", 0, MB_ICONEXCLAMATION);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
  // Null before WM_CREATE has stored the record and after WM_DESTROY has cleared it, hence the
  // checks below.
  PMDIDESKTOP d = static_cast<PMDIDESKTOP>(WinQueryWindowPtr(hwnd, QWL_USER));
  switch (msg) {
    case WM_CREATE:
      d = MDIALLOCDESKTOP();
      // A nonzero answer to WM_CREATE stops the window from being created.
      if (!d) return MRFROMLONG(1);
      WinSetWindowPtr(hwnd, QWL_USER, d);
      MDIINITIALIZEDESKTOP(hwnd, d);
      break;
    case WM_DESTROY:
      // Cleared before the record is freed, so that a later DesktopOf, such as one from a
      // document's WM_DESTROY, finds null and not freed memory.
      WinSetWindowPtr(hwnd, QWL_USER, nullptr);
      MDIFREEDESKTOP(d);
      break;
    case WM_MOVE:
      // In the other states the record keeps the place DesktopMinMax worked out, not the icon's.
      if (d && d->state == MDIS_NORMAL) WinQueryWindowPos(hwnd, &d->swp);
      break;
    case WM_SIZE:
      if (d) DesktopSize(hwnd, d);
      break;
    case WM_MINMAXFRAME:
      if (d) DesktopMinMax(hwnd, d, static_cast<const SWP *>(PVOIDFROMMP(mp1)));
      break;
    case WM_COMMAND:
      if (d && d->hwndActive) WinSendMsg(d->hwndActive, msg, mp1, mp2);
      break;
    case WM_PAINT:
      return MRFROMLONG(MDIPAINTDESKTOP(hwnd));
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY MDIDEFDOCUMENTPROC(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (!hwnd) {
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Debug", "Null Handle", 0, MB_ICONEXCLAMATION);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
  PMDIDOCUMENT doc = static_cast<PMDIDOCUMENT>(WinQueryWindowPtr(hwnd, QWL_USER));
  switch (msg) {
    case WM_CREATE: {
      doc = MDIALLOCDOCUMENT();
      if (!doc) return MRFROMLONG(1);
      // Stored before initialising, because MDIINITIALIZEDOCUMENT positions the frame and a
      // resulting WM_SIZE or WM_MOVE looks the record up here.
      WinSetWindowPtr(hwnd, QWL_USER, doc);
      // Two steps up: from the client to its own frame, then to the desktop client that holds the
      // frame.
      HWND desktop = WinQueryWindow(WinQueryWindow(hwnd, QW_PARENT), QW_PARENT);
      MDIINITIALIZEDOCUMENT(desktop, hwnd, doc);
      break;
    }
    case WM_DESTROY:
      if (doc) {
        PMDIDESKTOP d = DesktopOf(doc->hwndDesktop);
        // Otherwise the desktop would go on sending WM_COMMAND to a destroyed window.
        if (d && d->hwndActive == hwnd) d->hwndActive = NULLHANDLE;
      }
      WinSetWindowPtr(hwnd, QWL_USER, nullptr);
      MDIFREEDOCUMENT(doc);
      break;
    case WM_MOVE:
    case WM_SIZE:
      // A change of height alone moves no client on the screen, yet it is
      // part of the place the document keeps.
      MDIDOCUMENTMOVE(hwnd, doc);
      break;
    case WM_ACTIVATE:
      // Only activation is recorded. A document losing activation stays in hwndActive, so menu
      // commands still reach it until another document takes over or it is destroyed.
      if (doc && SHORT1FROMMP(mp1)) {
        if (PMDIDESKTOP d = DesktopOf(doc->hwndDesktop)) d->hwndActive = hwnd;
      }
      break;
    case WM_MINMAXFRAME: {
      const SWP *next = static_cast<const SWP *>(PVOIDFROMMP(mp1));
      if (next && (next->fl & (SWP_MAXIMIZE | SWP_RESTORE)))
        WinSetFocus(HWND_DESKTOP, WinQueryWindow(hwnd, QW_PARENT));
      break;
    }
    case WM_PAINT:
      return MRFROMLONG(MDIPAINTDOCUMENT(hwnd));
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

BOOL MDIPAINTDESKTOP(HWND hwnd) {
  RECTL update = {};
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  if (!hps) return FALSE;
  GpiErase(hps);
  RECTL rect = {};
  WinQueryWindowRect(hwnd, &rect);
  GpiSetColor(hps, CLR_YELLOW);
  GpiSetPattern(hps, PATSYM_DENSE8);
  POINTL origin = {0, 0};
  GpiMove(hps, &origin);
  // Box corners are inclusive: the last pel inside the window, so that the
  // whole yellow outline shows.
  POINTL corner = {rect.xRight - 1, rect.yTop - 1};
  GpiBox(hps, DRO_OUTLINEFILL, &corner, 0, 0);
  return WinEndPaint(hps);
}

BOOL MDIPAINTDOCUMENT(HWND hwnd) {
  RECTL update = {};
  // Beginning the paint validates the update region, without which WM_PAINT would keep coming. A
  // subclass with its own content paints it instead of passing the message on to here.
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  if (!hps) return FALSE;
  GpiErase(hps);
  return WinEndPaint(hps);
}

}  // extern "C"
