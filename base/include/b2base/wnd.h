/* B2BASE window helpers: error reporting, safe posting, the wait pointer. */
#ifndef B2BASE_WND_H
#define B2BASE_WND_H

#include "plat/types.h"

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

PLAT_EXTERN_C_END

#endif
