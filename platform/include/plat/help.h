/* The help manager: help instances, help tables, the help window.
 *
 * A help instance is a window (send it the HM_ messages below) made by
 * WinCreateHelpInstance on the calling thread.  It holds:
 *   - a help table: one item per frame window id, naming the frame's
 *     extended-help panel and a subtable that maps the ids of the frame's
 *     menu items and controls to help panels;
 *   - its help libraries, compiled by the help compiler (tools/helpc) and
 *     found on the HELP path, which falls back to the program's data
 *     directory;
 *   - the help window: the client of a standard frame (title bar with the
 *     instance's title, system menu, size border, minimise and maximise
 *     buttons, switch list entry) that the user moves, sizes and closes
 *     like any other; made the first time something is shown, and
 *     raised, restored and activated each time something is shown in it.
 *     It shows one panel (title and word-wrapped text with links and a
 *     scroll bar), the index or the contents.  Keys: Esc goes back to
 *     what was shown before and closes the window when there is nothing
 *     before, PgUp/PgDn/Up/Down/Home/End scroll, Tab and Shift+Tab move
 *     among the links, Enter follows the selected one, Backspace goes
 *     back, Ctrl+I shows the index, Ctrl+T the contents, F1 help for help.
 *     The index and the contents are lists: the arrows, page keys and a
 *     typed first letter move the selection, Enter or a double click
 *     opens the entry.  Closing the window ends its history.
 *   - help for help: HM_DISPLAY_HELP with 0, 0 (and F1 in the help window)
 *     shows the panel HM_REPLACE_HELP_FOR_HELP named, else the libraries'
 *     own, else a built-in text on using the help window, which needs no
 *     library.
 *
 * Which frame a request is for.  A frame is served by an instance when the
 * instance was associated with it or with a window of its owner or parent
 * chain (WinAssociateHelpInstance), or - for frames nobody associated, such
 * as independent top-level windows of the program - when the frame belongs
 * to the instance's thread and the help table has an item for its id.  The
 * "active" frame of HM_EXT_HELP and HM_KEYS_HELP is the window given with
 * HM_SET_ACTIVE_WINDOW, else the active window when the instance serves it,
 * else the topmost visible top-level window served by the instance (the
 * help window itself excepted), else the first frame associated.  A frame without an item of its own uses the item of its
 * owner, the owner's owner, and so on.
 *
 * F1.  The frame's default processing of WM_HELP (and the menu code for F1
 * on a menu item) calls PlatHelpForWindow with the frame and the id of the
 * menu item or of the control that has the focus.
 *
 * Results.  The HM_ requests answer 0 when done, else an HMERR_ code; the
 * instance also sends HM_ERROR with that code to the active frame's client
 * window. */
#ifndef PLAT_HELP_H
#define PLAT_HELP_H

#include "plat/types.h"
#include "plat/errors.h"
#include "plat/win.h"

PLAT_EXTERN_C_BEGIN

/* ----- Help tables ----------------------------------------------------- */

/* A subtable in memory: the number of words per item (2 or more), then the
 * items (id, help panel, words of the application's), ended by an id of 0. */
typedef USHORT HELPSUBTABLE, *PHELPSUBTABLE;

/* A help table in memory: items ended by an idAppWindow of 0. */
typedef struct _HELPTABLE {
  USHORT idAppWindow;               /* frame window id */
  PHELPSUBTABLE phstHelpSubTable;   /* NULL: no subtable */
  USHORT idExtPanel;                /* extended-help panel, 0: none */
} HELPTABLE, *PHELPTABLE;

/* Where HELPINIT.phtHelpTable or HM_SET_HELP_TABLE take a table from the
 * resources instead: the table's id in the low 16 bits, 0xFFFF above
 * (the usual cast of MAKEULONG(id, 0xFFFF) names the same). */
#define PLAT_HELPTABLE_FROM_RESOURCE(id) ((PHELPTABLE)(uintptr_t)MAKEULONG((id), 0xFFFF))

typedef struct _HELPINIT {
  ULONG cb;                    /* sizeof(HELPINIT) */
  ULONG ulReturnCode;          /* out: 0, or the HMERR_ code of a failure */
  PSZ pszTutorialName;         /* not used */
  PHELPTABLE phtHelpTable;     /* in memory, or PLAT_HELPTABLE_FROM_RESOURCE */
  HMODULE hmodHelpTableModule; /* module of a table from the resources (0: the program) */
  HMODULE hmodAccelActionBarModule; /* not used */
  ULONG idAccelTable;          /* not used */
  ULONG idActionBar;           /* not used */
  PSZ pszHelpWindowTitle;      /* the help window's title */
  ULONG fShowPanelId;          /* CMIC_HIDE_PANEL_ID or CMIC_SHOW_PANEL_ID */
  PSZ pszHelpLibraryName;      /* one or more library names, separated by blanks */
} HELPINIT, *PHELPINIT;

#define CMIC_HIDE_PANEL_ID 0x0000
#define CMIC_SHOW_PANEL_ID 0x0001
#define CMIC_TOGGLE_PANEL_ID 0x0002

/* ----- Messages -------------------------------------------------------- */

/* To the help instance. */
#define HM_DISMISS_WINDOW 0x0F00        /* hides the help window */
#define HM_DISPLAY_HELP 0x0F01          /* mp1 panel, mp2 HM_RESOURCEID or HM_PANELNAME; 0, 0: help for help */
#define HM_EXT_HELP 0x0F02              /* the active frame's extended-help panel */
#define HM_KEYS_HELP 0x0F03             /* the panel HM_QUERY_KEYS_HELP names */
#define HM_HELP_INDEX 0x0F04
#define HM_HELP_CONTENTS 0x0F05
#define HM_REPLACE_HELP_FOR_HELP 0x0F06 /* mp1 the panel that help for help shows */
#define HM_SET_ACTIVE_WINDOW 0x0F07     /* mp1 the window help is for, 0: as usual */
#define HM_LOAD_HELP_TABLE 0x0F08       /* mp1 table id, mp2 module */
#define HM_SET_HELP_TABLE 0x0F09        /* mp1 PHELPTABLE */
#define HM_SET_HELP_WINDOW_TITLE 0x0F0A /* mp1 PSZ */
#define HM_SET_SHOW_PANEL_ID 0x0F0B     /* mp1 CMIC_ */
#define HM_SET_HELP_LIBRARY_NAME 0x0F0C /* mp1 PSZ, names separated by blanks */

/* From the help instance to the application. */
#define HM_ERROR 0x0F10                 /* mp1 the HMERR_ code */
#define HM_EXT_HELP_UNDEFINED 0x0F11    /* the frame has no extended-help panel */
#define HM_HELPSUBITEM_NOT_FOUND 0x0F12 /* mp1 HLPM_WINDOW, mp2 frame id (low) and item (high); TRUE: handled */
#define HM_QUERY_KEYS_HELP 0x0F13       /* answer: the keys-help panel */

#define HM_RESOURCEID 0
#define HM_PANELNAME 1

#define HLPM_FRAME (-1)
#define HLPM_WINDOW (-2)
#define HLPM_MENU (-3)

/* ----- Errors (ulReturnCode, HM_ERROR, the answers of requests) -------- */

#define HMERR_NO_FRAME_WND_IN_CHAIN 0x00001001 /* no frame is served by the instance */
#define HMERR_INVALID_ASSOC_APP_WND 0x00001002 /* not a window */
#define HMERR_INVALID_HELP_INSTANCE 0x00001003 /* not a help instance */
#define HMERR_INVALID_DESTROY 0x00001004       /* destroyed from another thread */
#define HMERR_INVALID_INIT 0x00001005          /* no HELPINIT, or its cb too small */
#define HMERR_HELPTABLE_UNDEFINE 0x00001006    /* no help table, or a resource that is not there */
#define HMERR_INVALID_HELPTABLE 0x00001007     /* a damaged table or subtable */
#define HMERR_HELPITEM_NOT_FOUND 0x00001008    /* no help for the item, nor for its frame */
#define HMERR_EXT_HELP_UNDEFINED 0x00001009    /* the frame has no extended-help panel */
#define HMERR_NO_KEYS_HELP 0x0000100A          /* HM_QUERY_KEYS_HELP named no panel */
#define HMERR_NO_HELP_FOR_HELP 0x0000100B      /* the libraries name no help-for-help panel */
#define HMERR_OPEN_LIB_FILE 0x00002001         /* a library not found or not readable */
#define HMERR_INVALID_LIB_FILE 0x00002002      /* a file that is not a sound help library */
#define HMERR_DATABASE_NOT_OPEN 0x00002003     /* no library is open */
#define HMERR_PANEL_NOT_FOUND 0x00002004       /* no library has the panel */
#define HMERR_NO_MEMORY 0x00002005

/* ----- Calls ----------------------------------------------------------- */

/* Makes a help instance on the calling thread.  NULLHANDLE when the
 * HELPINIT or its help table is unusable (ulReturnCode says why).  A
 * library that cannot be opened does not stop the instance: ulReturnCode
 * then holds HMERR_OPEN_LIB_FILE or HMERR_INVALID_LIB_FILE, the libraries
 * that opened serve, and requests for panels answer HMERR_DATABASE_NOT_OPEN
 * while none is open. */
PLAT_API HWND APIENTRY WinCreateHelpInstance(HAB hab, PHELPINIT phinitHMInitStructure);
/* Destroys the help window and the instance on its own thread; every
 * association ends. */
PLAT_API BOOL APIENTRY WinDestroyHelpInstance(HWND hwndHelpInstance);
/* Associates the instance with the window and the windows it owns or
 * holds; NULLHANDLE ends the window's association. */
PLAT_API BOOL APIENTRY WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp);
/* The instance associated with the window or the nearest window of its
 * owner and parent chain; NULLHANDLE when there is none. */
PLAT_API HWND APIENTRY WinQueryHelpInstance(HWND hwndApp);
/* Replaces the instance's help table by table idHelpTable of the module. */
PLAT_API BOOL APIENTRY WinLoadHelpTable(HWND hwndHelpInstance, ULONG idHelpTable, HMODULE Module);

/* Help for item idItem (a menu item or control id) of the frame, as F1
 * asks: the panel the frame's subtable names; else HM_HELPSUBITEM_NOT_FOUND
 * to the frame's client, and when that answers FALSE the frame's
 * extended-help panel.  FALSE when no instance serves the frame or nothing
 * could be shown. */
PLAT_API BOOL APIENTRY PlatHelpForWindow(HWND hwndFrame, ULONG idItem);

PLAT_EXTERN_C_END

#endif
