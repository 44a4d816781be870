/* The clipboard, for text: the display's clipboard (the X server's CLIPBOARD
 * selection), read and written in code page 437. */
#ifndef PLAT_WINCLIP_H
#define PLAT_WINCLIP_H

#include <stdint.h>

#include "plat/types.h"

PLAT_EXTERN_C_BEGIN

#define CF_TEXT 1
#define CFI_POINTER 0x0400

/* Opening is needed for the data calls; one thread at a time has it open
 * (FALSE while another has). */
PLAT_API BOOL APIENTRY WinOpenClipbrd(HAB hab);
PLAT_API BOOL APIENTRY WinCloseClipbrd(HAB hab);
PLAT_API BOOL APIENTRY WinEmptyClipbrd(HAB hab);
/* ulData points at zero-terminated text, copied at once.  FALSE for another
 * format, text larger than the display takes, or a clipboard not open. */
PLAT_API BOOL APIENTRY WinSetClipbrdData(HAB hab, uintptr_t ulData, ULONG fmt, ULONG rgfFmtInfo);
/* The text (a pointer valid until WinCloseClipbrd), or 0 when there is
 * none. */
PLAT_API uintptr_t APIENTRY WinQueryClipbrdData(HAB hab, ULONG fmt);
/* TRUE when the clipboard holds data of the format; needs no opening. */
PLAT_API BOOL APIENTRY WinQueryClipbrdFmtInfo(HAB hab, ULONG fmt, PULONG prgfFmtInfo);

PLAT_EXTERN_C_END

#endif
