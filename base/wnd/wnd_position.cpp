// A frame's placement kept in the user profile across runs: the position
// record under "SWP" and the restore rectangle under "RESTORE".
#include <cstring>

#include "b2base/wnd.h"
#include "os2plat.h"

namespace {

constexpr char kKeySwp[] = "SWP";
constexpr char kKeyRestore[] = "RESTORE";
// Nine 4-byte values make the 36 bytes of a position record, and the four 2-byte restore words
// make the 8 below. Both sizes are part of the stored format.
constexpr ULONG kSwpSize = 36;
constexpr ULONG kRestoreSize = 8;
constexpr LONG kRestoreWords[4] = {QWS_XRESTORE, QWS_YRESTORE, QWS_CXRESTORE, QWS_CYRESTORE};

// The stored forms are little-endian whatever the machine.
void putLong(unsigned char *at, ULONG value) {
  // Lowest byte first: 0x12345678 is stored as 78 56 34 12.
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}
ULONG getLong(const unsigned char *at) {
  return ULONG(at[0]) | ULONG(at[1]) << 8 | ULONG(at[2]) << 16 | ULONG(at[3]) << 24;
}

// The order here fixes the stored offsets: fl at 0, cy at 4, cx at 8, y at 12 and x at 16.
// WNDSETWINDOWPOSITION reads by those same numbers, so the two must change together. The handles
// and reserved values fill out the record and are not read back.
void encodeSwp(const SWP &swp, unsigned char *out) {
  const ULONG fields[9] = {swp.fl,
                           static_cast<ULONG>(swp.cy),
                           static_cast<ULONG>(swp.cx),
                           static_cast<ULONG>(swp.y),
                           static_cast<ULONG>(swp.x),
                           static_cast<ULONG>(swp.hwndInsertBehind),
                           static_cast<ULONG>(swp.hwnd),
                           swp.ulReserved1,
                           swp.ulReserved2};
  for (int i = 0; i < 9; ++i) putLong(out + 4 * i, fields[i]);
}

// A place fit to show the frame in: no smaller than the frame can be made
// (a window system's passing 1 x 1 must not come back as an invisible
// window) and not wholly off the screen it starts on now.
bool usablePlace(HWND frame, LONG x, LONG y, LONG cx, LONG cy) {
  TRACKINFO info{};
  if (!WinSendMsg(frame, WM_QUERYTRACKINFO, MPFROMSHORT(TF_RIGHT | TF_BOTTOM), MPFROMP(&info))) {
    info.ptlMinTrackSize.x = WinQuerySysValue(HWND_DESKTOP, SV_CXMINTRACK);
    info.ptlMinTrackSize.y = WinQuerySysValue(HWND_DESKTOP, SV_CYMINTRACK);
  }
  if (cx < info.ptlMinTrackSize.x || cy < info.ptlMinTrackSize.y || cx <= 1 || cy <= 1) return false;
  const LONG screenCx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  const LONG screenCy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  // 64-bit sums: a damaged profile may hold any value.
  const long long right = static_cast<long long>(x) + cx, top = static_cast<long long>(y) + cy;
  return right > 0 && top > 0 && x < screenCx && y < screenCy;
}

// A stored record counts only at its exact size: a shorter or longer one is
// some other or a damaged entry (an 8-byte "SWP" would give a width of 0).
bool queryRecord(PCSZ appName, PCSZ key, unsigned char *record, ULONG size) {
  ULONG stored = 0;
  if (!PrfQueryProfileSize(HINI_USERPROFILE, appName, key, &stored) || stored != size) return false;
  return PrfQueryProfileData(HINI_USERPROFILE, appName, key, record, &size) && size == stored;
}

}  // namespace

extern "C" {

BOOL WNDSAVEWINDOWPOSITION(HWND client, PCSZ appName) {
  HWND frame = WinQueryWindow(client, QW_PARENT);
  unsigned char restore[kRestoreSize];
  for (int i = 0; i < 4; ++i) {
    USHORT word = WinQueryWindowUShort(frame, kRestoreWords[i]);
    // Low byte first here as well: 300 (0x012C) becomes 2C 01.
    restore[2 * i] = static_cast<unsigned char>(word);
    restore[2 * i + 1] = static_cast<unsigned char>(word >> 8);
  }
  SWP swp{};
  WinQueryWindowPos(frame, &swp);
  unsigned char record[kSwpSize];
  encodeSwp(swp, record);
  PrfWriteProfileData(HINI_USERPROFILE, appName, kKeySwp, record, kSwpSize);
  return PrfWriteProfileData(HINI_USERPROFILE, appName, kKeyRestore, restore, kRestoreSize);
}

BOOL WNDSETWINDOWPOSITION(HWND client, PCSZ appName) {
  HWND frame = WinQueryWindow(client, QW_PARENT);
  unsigned char record[kSwpSize] = {};
  if (!queryRecord(appName, kKeySwp, record, kSwpSize)) return FALSE;
  ULONG fl = getLong(record);
  if (fl & SWP_RESTORE) {
    LONG cy = static_cast<LONG>(getLong(record + 4)), cx = static_cast<LONG>(getLong(record + 8));
    LONG y = static_cast<LONG>(getLong(record + 12)), x = static_cast<LONG>(getLong(record + 16));
    if (!usablePlace(frame, x, y, cx, cy)) return FALSE;
    WinSetWindowPos(frame, HWND_TOP, x, y, cx, cy, SWP_RESTORE | SWP_MOVE | SWP_SIZE);
    return TRUE;
  }
  unsigned char restore[kRestoreSize] = {};
  if (!queryRecord(appName, kKeyRestore, restore, kRestoreSize)) return FALSE;
  // Restore words are 16-bit: places on a screen fit.
  auto word = [&restore](int i) { return static_cast<LONG>(static_cast<SHORT>(restore[2 * i] | restore[2 * i + 1] << 8)); };
  if (!usablePlace(frame, word(0), word(1), word(2), word(3))) return FALSE;
  for (int i = 0; i < 4; ++i)
    WinSetWindowUShort(frame, kRestoreWords[i], static_cast<USHORT>(restore[2 * i] | restore[2 * i + 1] << 8));
  if (fl & SWP_MINIMIZE)
    WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_MINIMIZE);
  else if (fl & SWP_MAXIMIZE)
    WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_MAXIMIZE);
  return TRUE;
}

}  // extern "C"
