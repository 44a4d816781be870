// A dialog's items by id: the conveniences over WinWindowFromID.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "plat/windlg.h"

// Each call finds the control afresh by its id and forwards to the ordinary window call, giving
// FALSE or 0 when there is no such item. The number calls go through the text calls, so a number
// is kept only as decimal text.
PLAT_API BOOL APIENTRY WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText) {
  HWND item = WinWindowFromID(hwndDlg, idItem);
  return item ? WinSetWindowText(item, pszText) : FALSE;
}

PLAT_API ULONG APIENTRY WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG cchBufferMax, PSZ pchBuffer) {
  // Emptied before the lookup, so the caller reads an empty string even when the item is missing.
  if (pchBuffer && cchBufferMax > 0) pchBuffer[0] = '\0';
  HWND item = WinWindowFromID(hwndDlg, idItem);
  if (!item || !pchBuffer || cchBufferMax <= 0) return 0;
  LONG n = WinQueryWindowText(item, cchBufferMax, pchBuffer);
  return n > 0 ? static_cast<ULONG>(n) : 0;
}

PLAT_API LONG APIENTRY WinQueryDlgItemTextLength(HWND hwndDlg, ULONG idItem) {
  HWND item = WinWindowFromID(hwndDlg, idItem);
  return item ? WinQueryWindowTextLength(item) : 0;
}

PLAT_API MRESULT APIENTRY WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2) {
  HWND item = WinWindowFromID(hwndDlg, idItem);
  return item ? WinSendMsg(item, msg, mp1, mp2) : MRFROMLONG(0);
}

PLAT_API BOOL APIENTRY WinSetDlgItemShort(HWND hwndDlg, ULONG idItem, USHORT usValue, BOOL fSigned) {
  // The longest text, "-32768", takes 7 bytes with its terminator.
  char text[8];
  // The same bits print differently: 0xFFFF gives "-1" when signed, "65535" otherwise.
  if (fSigned)
    std::snprintf(text, sizeof text, "%d", static_cast<int>(static_cast<SHORT>(usValue)));
  else
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(usValue));
  return WinSetDlgItemText(hwndDlg, idItem, text);
}

// FALSE for text that is not a whole number in the range of a SHORT
// (signed) or USHORT.
PLAT_API BOOL APIENTRY WinQueryDlgItemShort(HWND hwndDlg, ULONG idItem, PSHORT pResult, BOOL fSigned) {
  char text[16];
  if (!pResult || WinQueryDlgItemText(hwndDlg, idItem, sizeof text, text) == 0) return FALSE;
  char *end = nullptr;
  long value = std::strtol(text, &end, 10);
  while (*end == ' ') ++end;
  if (end == text || *end != '\0') return FALSE;
  // strtol clamps a number too big for a long, so that fails here too. Unsigned 40000 passes and
  // is stored as -25536, the same 16 bits.
  if (fSigned ? (value < -32768 || value > 32767) : (value < 0 || value > 65535)) return FALSE;
  *pResult = static_cast<SHORT>(value);
  return TRUE;
}
