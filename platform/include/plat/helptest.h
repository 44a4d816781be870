/* Test hooks of the help manager: what the help window of an instance
 * shows, and drawing it onto any presentation space. */
#ifndef PLAT_HELPTEST_H
#define PLAT_HELPTEST_H

#include "plat/types.h"
#include "plat/gpi.h"
#include "plat/help.h"

PLAT_EXTERN_C_BEGIN

#define PLAT_HELPVIEW_NONE 0
#define PLAT_HELPVIEW_PANEL 1
#define PLAT_HELPVIEW_INDEX 2
#define PLAT_HELPVIEW_CONTENTS 3

typedef struct _PLATHELPSTATE {
  HWND hwndHelpWindow;   /* the client that shows the text and takes the keys;
                            NULLHANDLE until something was first shown */
  HWND hwndHelpFrame;    /* its frame (title bar, borders, system menu) */
  BOOL fVisible;
  ULONG ulView;          /* PLAT_HELPVIEW_ */
  USHORT idPanel;        /* the panel shown (PLAT_HELPVIEW_PANEL) */
  USHORT idSelected;     /* the target of the selected link, 0 for none */
  LONG lSelectedLink;    /* its number in reading order, -1 for none */
  ULONG ulFirstLine;     /* the line at the top */
  ULONG cLines;
  ULONG cLinks;
  ULONG cHistory;        /* views Backspace goes back through */
  LONG cx, cy;           /* the size of the help window's client */
} PLATHELPSTATE, *PPLATHELPSTATE;

/* FALSE for anything but a help instance. */
PLAT_API BOOL PlatHelpTestQueryState(HWND hwndHelpInstance, PPLATHELPSTATE pState);
/* Link iLink (reading order) of what is shown: its target and its text
 * (cut to cbText - 1 bytes and terminated). */
PLAT_API BOOL PlatHelpTestQueryLink(HWND hwndHelpInstance, ULONG iLink, PUSHORT pidTarget, PSZ pszText,
                                    ULONG cbText);
/* Draws the help window as it is, sized cx x cy, with its lower left
 * corner at (0, 0) of the space. */
PLAT_API BOOL PlatHelpTestDrawWindow(HWND hwndHelpInstance, HPS hps, LONG cx, LONG cy);

PLAT_EXTERN_C_END

#endif
