/* B2BASE window helpers: error reporting, safe posting, the wait pointer,
 * placement in the profile, layout in text units, list and entry filling,
 * and the file and directory selection operations. */
#ifndef B2BASE_WND_H
#define B2BASE_WND_H

#include "plat/types.h"
#include "plat/win.h"
#include "b2base/style.h"

PLAT_EXTERN_C_BEGIN

/* Message sources of WNDERROR. */
#define MSG_SRC_BASE 0
#define MSG_SRC_SYSTEM 1
#define MSG_SRC_HLLAPI 2
#define MSG_SRC_SYSTEM2 3
#define MSG_SRC_APP 4

/* Asked of the reporting window for the application's message file. */
#define UM_QUERYMSGFILE 10003

PLAT_API void WNDERROR(HWND owner, PSZ title, PSZ *inserts, ULONG insertCount, ULONG message, ULONG source);
PLAT_API ULONG WNDPOSTMSGSAFE(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
PLAT_API ULONG WNDPOSTSAMESAFE(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
PLAT_API void WNDLOADWAITPOINTER(ULONG wait);

/* Placement of a frame (the parent of the client window) in the user
 * profile, keys "SWP" and "RESTORE" under the application name. */
PLAT_API BOOL WNDSAVEWINDOWPOSITION(HWND client, PCSZ appName);
PLAT_API BOOL WNDSETWINDOWPOSITION(HWND client, PCSZ appName);

/* Layout in text units of the style's font. */
PLAT_API void WNDMAPSIZE(HWND hwnd, LONG x, LONG y, PLONG pcx, PLONG pcy, PSTYLE style);
PLAT_API void WNDMAPPOSITION(HWND hwnd, LONG x, LONG y, PLONG px, PLONG py, PSTYLE style);
PLAT_API void WNDSIZEANDPOSOKCANCEL(HWND hwnd, ULONG idFirst, ULONG idSecond, LONG y, PSTYLE style);
PLAT_API BOOL WNDSETWINDOWSIZE(HWND frame, LONG columns, LONG lines, PSTYLE style);
PLAT_API PSWP WNDCALCFRAMESWP(HWND client, PSWP clientSwp, PSWP frameSwp);

/* Lists, entry fields and the editor. */
PLAT_API void WNDFILLLISTBOXFROMSTRINGTABLE(HWND dialog, ULONG id, ULONG firstString, ULONG lastString,
                                            ULONG bufferSize);
PLAT_API LONG WNDSEARCHSTRINGTABLE(HWND hwnd, PCSZ text, ULONG firstString, ULONG lastString, ULONG bufferSize);
PLAT_API BOOL WNDSETENTRYTEXTUSHORT(HWND dialog, ULONG id, USHORT value, USHORT width, ULONG zeroFill);
PLAT_API void WNDFILLLISTBOXRANGE(HWND dialog, ULONG id, ULONG first, ULONG last, ULONG step);
PLAT_API MRESULT WNDCLEARMLETEXT(HWND dialog, ULONG id);

/* One-call conveniences. */
PLAT_API HSWITCH WNDADDSWITCHENTRY(HWND hwnd, PCSZ title);
PLAT_API BOOL WNDSHOWNEWICON(HWND client, ULONG pointerId, ULONG alarmKind);
PLAT_API MRESULT WNDMENUENABLE(HWND client, ULONG itemId, ULONG enable);

/* File and directory selection (templates 300 and 380 of the library). */
PLAT_API ULONG WNDOBTAINDIRECTORY(HWND owner, PSZ title, PVOID user, PSZ path);
PLAT_API ULONG WNDOBTAINFILENAME(HWND owner, PSZ title, PVOID user, PSZ fileName, PSZ directory, PVOID user2);

PLAT_EXTERN_C_END

#endif
