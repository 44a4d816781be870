/* Frames, menus, accelerator tables, icons and the switch list.
 *
 * Included by plat/win.h; not meant to be included on its own.
 *
 * Frames.  A frame window (class WC_FRAME) holds its frame controls as
 * children: the system menu (FID_SYSMENU), the title bar (FID_TITLEBAR),
 * the minimise and maximise buttons (FID_MINMAX), the menu bar (FID_MENU)
 * and the client (FID_CLIENT).  The frame places them on WM_FORMATFRAME,
 * which it sends itself whenever its size changes or WM_UPDATEFRAME says a
 * control came or went.  From the outer edge in: the border (FCF_BORDER
 * 1 pel, FCF_DLGBORDER 3, FCF_SIZEBORDER 4, SV_CX/CYSIZEBORDER), then the
 * title bar row (SV_CYTITLEBAR high, the system menu button at its left,
 * the buttons at its right), then the menu bar (SV_CYMENU), then the
 * client, which takes the rest.  WinCalcFrameRect does the same
 * arithmetic, so it holds alike for top-level frames (each a window of its
 * own on the screen) and for frames inside another window.
 *
 * A frame keeps its restore rectangle in the words QWS_XRESTORE ..
 * QWS_CYRESTORE and tells itself WM_MINMAXFRAME (mp1 the new SWP) before it
 * is minimised, maximised or restored.  A top-level frame that is
 * minimised is hidden from the screen; it stays in the switch list, from
 * which it is restored.  A minimised frame inside another window shows as
 * its icon with the title below it, at the bottom of its parent.
 *
 * Moving and sizing.  Pressing mouse button 1 on the title bar moves the
 * frame, on the size border sizes it (corners two sides at once), while
 * the button is held.  Before it starts, the frame asks itself
 * WM_QUERYTRACKINFO (mp1 the TF_ flags, mp2 a TRACKINFO filled with the
 * defaults); FALSE cancels, and the sizes in ptlMinTrackSize and
 * ptlMaxTrackSize bound the new size of the whole frame.  The system
 * menu's Move and Size track by keyboard: arrows, Enter to keep, Esc to go
 * back.
 *
 * Messages.  WM_COMMAND, WM_HELP, WM_CONTROL, WM_INITMENU, WM_MENUSELECT
 * and WM_MENUEND that reach the frame from its controls go on to the
 * client; WM_SYSCOMMAND is the frame's own (SC_*).  WM_CHAR that nobody
 * took goes through the frame's accelerator table, then to the menu bar for
 * its mnemonics (Alt+letter, F10), then to the owner.  WM_CLOSE of the
 * frame is passed to the client (which closes or not), and a click into a
 * frame activates it and gives the focus to its client. */
#ifndef PLAT_WINFRAME_H
#define PLAT_WINFRAME_H

#include "plat/types.h"

PLAT_EXTERN_C_BEGIN

/* ----- Classes of the layer ---------------------------------------------- */

/* Names "#1" .. "#10" belong to the layer's classes: frame, combination
 * box, button, menu, static, entry field, list box, scroll bar, title bar,
 * multi-line editor. */
#define WC_FRAME ((PCSZ) "#1")
#define WC_MENU ((PCSZ) "#4")
#define WC_TITLEBAR ((PCSZ) "#9")

/* ----- Frame creation flags ---------------------------------------------- */

#define FCF_TITLEBAR 0x00000001U
#define FCF_SYSMENU 0x00000002U
#define FCF_MENU 0x00000004U
#define FCF_SIZEBORDER 0x00000008U
#define FCF_MINBUTTON 0x00000010U
#define FCF_MAXBUTTON 0x00000020U
#define FCF_MINMAX (FCF_MINBUTTON | FCF_MAXBUTTON)
#define FCF_VERTSCROLL 0x00000040U
#define FCF_HORZSCROLL 0x00000080U
#define FCF_DLGBORDER 0x00000100U
#define FCF_BORDER 0x00000200U
#define FCF_SHELLPOSITION 0x00000400U /* placed by WinQueryTaskSizePos */
#define FCF_TASKLIST 0x00000800U      /* gets a switch list entry */
#define FCF_NOBYTEALIGN 0x00001000U   /* no meaning here: frames are placed to the pel */
#define FCF_NOMOVEWITHOWNER 0x00002000U
#define FCF_ICON 0x00004000U          /* icon resource id of the frame */
#define FCF_ACCELTABLE 0x00008000U    /* accelerator table id of the frame */
#define FCF_STANDARD                                                                                         \
  (FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_SHELLPOSITION | FCF_TASKLIST | \
   FCF_ICON | FCF_ACCELTABLE)

/* Frame styles (the low 16 bits of a frame's window style). */
#define FS_ICON 0x00000001U
#define FS_ACCELTABLE 0x00000002U
#define FS_SHELLPOSITION 0x00000004U
#define FS_TASKLIST 0x00000008U
#define FS_NOBYTEALIGN 0x00000010U
#define FS_NOMOVEWITHOWNER 0x00000020U
#define FS_SYSMODAL 0x00000040U
#define FS_DLGBORDER 0x00000080U
#define FS_BORDER 0x00000100U
#define FS_SCREENALIGN 0x00000200U
#define FS_MOUSEALIGN 0x00000400U
#define FS_SIZEBORDER 0x00000800U

#pragma pack(push, 2)
/* Control data of WinCreateWindow(WC_FRAME): 10 bytes.  hmodResources 0 is
 * the program, else the low 16 bits of a module handle. */
typedef struct _FRAMECDATA {
  USHORT cb;
  ULONG flCreateFlags;
  USHORT hmodResources;
  USHORT idResources;
} FRAMECDATA, *PFRAMECDATA;
#pragma pack(pop)

/* Makes a frame with the controls flCreateFlags asks for and, when
 * pszClientClass is not NULL or empty, a client of that class (id
 * FID_CLIENT, owner the frame).  The resources (menu, accelerator table,
 * icon) are idResources of module hmod.  flStyle is the frame's style
 * (WS_VISIBLE shows it once it is made).  *pflCreateFlags may be changed to
 * what was made.  NULLHANDLE when the frame or the client cannot be made
 * or a resource asked for is missing (nothing is left behind). */
PLAT_API HWND APIENTRY WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags,
                                          PCSZ pszClientClass, PCSZ pszTitle, ULONG flClientStyle,
                                          HMODULE hmod, ULONG idResources, PHWND phwndClient);

/* fClient TRUE: prcl holds the frame's rectangle and becomes the client's;
 * FALSE: the client's becomes the frame's.  For a window that is not a
 * frame the rectangle is left alone.  FALSE when it would be empty. */
PLAT_API BOOL APIENTRY WinCalcFrameRect(HWND hwndFrame, PRECTL prcl, BOOL fClient);

/* fFlash TRUE: the frame (or the top-level frame it lies in) asks for the
 * user's attention without taking the keyboard focus: its window is marked
 * urgent for the desktop, until it is activated or FALSE is given.  FALSE
 * for a window that is not shown on the screen. */
PLAT_API BOOL APIENTRY WinFlashWindow(HWND hwndFrame, BOOL fFlash);

/* WM_QUERYTRACKINFO: mp1 the TF_ flags, mp2 PTRACKINFO. */
typedef struct _TRACKINFO {
  LONG cxBorder;
  LONG cyBorder;
  LONG cxGrid;
  LONG cyGrid;
  LONG cxKeyboard;
  LONG cyKeyboard;
  RECTL rclTrack;    /* the frame's rectangle in its parent */
  RECTL rclBoundary; /* where it may go */
  POINTL ptlMinTrackSize;
  POINTL ptlMaxTrackSize;
  ULONG fs;
} TRACKINFO, *PTRACKINFO;

#define TF_LEFT 0x0001
#define TF_TOP 0x0002
#define TF_RIGHT 0x0004
#define TF_BOTTOM 0x0008
#define TF_MOVE 0x000F /* all four sides: a move */
#define TF_SETPOINTERPOS 0x0010
#define TF_GRID 0x0020
#define TF_STANDARD 0x0040
#define TF_ALLINBOUNDARY 0x0080
#define TF_VALIDATETRACKRECT 0x0100
#define TF_PARTINBOUNDARY 0x0200

/* WM_SYSCOMMAND codes (mp1); mp2 is MPFROM2SHORT(CMDSRC_*, pointer). */
#define SC_SIZE 0x8000
#define SC_MOVE 0x8001
#define SC_MINIMIZE 0x8002
#define SC_MAXIMIZE 0x8003
#define SC_CLOSE 0x8004
#define SC_NEXT 0x8005
#define SC_APPMENU 0x8006 /* opens the menu bar (F10) */
#define SC_SYSMENU 0x8007 /* opens the system menu (Alt+Space) */
#define SC_RESTORE 0x8008

/* Sources of WM_COMMAND and WM_SYSCOMMAND (low 16 bits of mp2). */
#define CMDSRC_OTHER 0
#define CMDSRC_PUSHBUTTON 1
#define CMDSRC_MENU 2
#define CMDSRC_ACCELERATOR 3
#define CMDSRC_FONTDLG 4
#define CMDSRC_FILEDLG 5
#define CMDSRC_PRINTDLG 6
#define CMDSRC_COLORDLG 7

/* ----- Menus ------------------------------------------------------------- */

/* Item styles */
#define MIS_TEXT 0x0001
#define MIS_BITMAP 0x0002
#define MIS_SEPARATOR 0x0004
#define MIS_OWNERDRAW 0x0008
#define MIS_SUBMENU 0x0010
#define MIS_MULTMENU 0x0020
#define MIS_SYSCOMMAND 0x0040   /* the item sends WM_SYSCOMMAND */
#define MIS_HELP 0x0080         /* the item sends WM_HELP */
#define MIS_STATIC 0x0100       /* shown, never selected */
#define MIS_BUTTONSEPARATOR 0x0200 /* in a menu bar: set apart at the right */
#define MIS_BREAK 0x0400
#define MIS_BREAKSEPARATOR 0x0800

/* Item attributes */
#define MIA_NODISMISS 0x0020
#define MIA_FRAMED 0x1000
#define MIA_CHECKED 0x2000
#define MIA_DISABLED 0x4000
#define MIA_HILITED 0x8000

/* Positions and errors */
#define MIT_END ((SHORT)-1)
#define MIT_NONE ((SHORT)-1)
#define MIT_MEMERROR ((SHORT)-1)
#define MIT_ERROR ((SHORT)-1)
#define MIT_FIRST ((SHORT)-2)
#define MIT_LAST ((SHORT)-3)

/* Menu styles */
#define MS_ACTIONBAR 0x00000001U  /* a menu bar: items side by side */
#define MS_TITLEBUTTON 0x00000002U /* the system menu button of a frame */
#define MS_VERTICALFLIP 0x00000004U

typedef struct _MENUITEM {
  SHORT iPosition;
  USHORT afStyle;
  USHORT afAttribute;
  USHORT id;
  HWND hwndSubMenu;
  ULONG hItem;
} MENUITEM, *PMENUITEM;

/* Menu messages.  "fIncludeSubmenus" TRUE searches the submenus (to any
 * depth) for the item id, else only the menu itself. */
#define MM_INSERTITEM 0x0180       /* mp1 PMENUITEM, mp2 text: the position or MIT_ERROR */
#define MM_DELETEITEM 0x0181       /* mp1 MPFROM2SHORT(id, fIncludeSubmenus): items left */
#define MM_QUERYITEM 0x0182        /* mp1 MPFROM2SHORT(id, fIncludeSubmenus), mp2 PMENUITEM: TRUE found */
#define MM_SETITEM 0x0183          /* mp1 MPFROM2SHORT(0, fIncludeSubmenus), mp2 PMENUITEM */
#define MM_QUERYITEMCOUNT 0x0184
#define MM_STARTMENUMODE 0x0185    /* mp1 MPFROM2SHORT(fShowSubmenu, fResumeMenu) */
#define MM_ENDMENUMODE 0x0186      /* mp1 MPFROMSHORT(fDismiss) */
#define MM_REMOVEITEM 0x0187       /* as MM_DELETEITEM, the submenu window is kept */
#define MM_SELECTITEM 0x0188       /* mp1 MPFROM2SHORT(id, fIncludeSubmenus), mp2 MPFROM2SHORT(0, fDismissed) */
#define MM_QUERYSELITEMID 0x0189   /* mp1 MPFROM2SHORT(0, fIncludeSubmenus) */
#define MM_QUERYITEMTEXT 0x018A    /* mp1 MPFROM2SHORT(id, cchBuffer), mp2 buffer: the length copied */
#define MM_QUERYITEMTEXTLENGTH 0x018B /* mp1 id */
#define MM_SETITEMHANDLE 0x018C    /* mp1 id, mp2 handle */
#define MM_SETITEMTEXT 0x018D      /* mp1 id, mp2 text */
#define MM_ITEMPOSITIONFROMID 0x018E /* mp1 MPFROM2SHORT(id, fIncludeSubmenus) */
#define MM_ITEMIDFROMPOSITION 0x018F /* mp1 position: the id or MIT_ERROR */
#define MM_QUERYITEMATTR 0x0190    /* mp1 MPFROM2SHORT(id, fIncludeSubmenus), mp2 mask: attributes & mask */
#define MM_SETITEMATTR 0x0191      /* mp1 MPFROM2SHORT(id, fIncludeSubmenus), mp2 MPFROM2SHORT(mask, data) */
#define MM_ISITEMVALID 0x0192      /* mp1 MPFROM2SHORT(id, fIncludeSubmenus): TRUE when it can be chosen */
#define MM_QUERYITEMRECT 0x0193    /* mp1 MPFROM2SHORT(id, fIncludeSubmenus), mp2 PRECTL */

/* Title bar messages: the active look on or off, and asking for it. */
#define TBM_SETHILITE 0x01E3 /* mp1 fHilite */
#define TBM_QUERYHILITE 0x01E4

/* The menu template idMenu of module hmod as a menu bar (MS_ACTIONBAR) of
 * hwndFrame, id FID_MENU; with hwndFrame NULLHANDLE a pop-up menu (an
 * object window until it is shown).  NULLHANDLE when the template is
 * missing or damaged. */
PLAT_API HWND APIENTRY WinLoadMenu(HWND hwndFrame, HMODULE hmod, ULONG idMenu);

/* ----- Accelerator tables ------------------------------------------------ */

#define AF_CHAR 0x0001       /* key is a character (case counts) */
#define AF_VIRTUALKEY 0x0002 /* key is a VK_ code */
#define AF_SCANCODE 0x0004
#define AF_SHIFT 0x0008
#define AF_CONTROL 0x0010
#define AF_ALT 0x0020
#define AF_LONEKEY 0x0040
#define AF_SYSCOMMAND 0x0100 /* gives WM_SYSCOMMAND */
#define AF_HELP 0x0200       /* gives WM_HELP */

typedef struct _ACCEL {
  USHORT fs;
  USHORT key;
  USHORT cmd;
} ACCEL, *PACCEL;

typedef struct _ACCELTABLE {
  USHORT cAccel;
  USHORT codepage;
  ACCEL aaccel[1];
} ACCELTABLE, *PACCELTABLE;

/* Tables hold at most ACCEL_MAX_ENTRIES entries. */
#define ACCEL_MAX_ENTRIES 1024

PLAT_API HACCEL APIENTRY WinLoadAccelTable(HAB hab, HMODULE hmod, ULONG idAccelTable);
PLAT_API HACCEL APIENTRY WinCreateAccelTable(HAB hab, PACCELTABLE pAccelTable);
PLAT_API BOOL APIENTRY WinDestroyAccelTable(HACCEL haccel);
/* Copies the table (at most cbCopyMax bytes) and answers the bytes it
 * needs; pAccelTable NULL only asks. */
PLAT_API ULONG APIENTRY WinCopyAccelTable(HACCEL haccel, PACCELTABLE pAccelTable, ULONG cbCopyMax);
/* hwndFrame NULLHANDLE sets the table of the calling thread's queue, used
 * for every window of the thread after the frame's own. */
PLAT_API BOOL APIENTRY WinSetAccelTable(HAB hab, HACCEL haccel, HWND hwndFrame);
PLAT_API HACCEL APIENTRY WinQueryAccelTable(HAB hab, HWND hwndFrame);
/* Turns a WM_CHAR in *pqmsg that matches an entry of haccel into
 * WM_COMMAND (mp1 the command, mp2 MPFROM2SHORT(CMDSRC_ACCELERATOR,
 * FALSE)), WM_SYSCOMMAND or WM_HELP addressed to hwnd; TRUE when it did.
 * A command whose menu item (in hwnd's FID_MENU or system menu) is
 * disabled is not translated and the key is dropped. */
PLAT_API BOOL APIENTRY WinTranslateAccel(HAB hab, HWND hwnd, HACCEL haccel, PQMSG pqmsg);

/* ----- Icons and pointers ------------------------------------------------ */

/* An icon or pointer resource (RT_POINTER) idres of module hmod (0: the
 * program); NULLHANDLE when the module has no such resource. */
PLAT_API HPOINTER APIENTRY WinLoadPointer(HWND hwndDesktop, HMODULE hmod, ULONG idres);
/* Loaded pointers only; the system pointers are never destroyed. */
PLAT_API BOOL APIENTRY WinDestroyPointer(HPOINTER hptr);

#define DP_NORMAL 0x0000
#define DP_HALFTONED 0x0001
#define DP_INVERTED 0x0002
/* Draws the icon with its lower left corner at x, y of the space. */
PLAT_API BOOL APIENTRY WinDrawPointer(HPS hps, LONG x, LONG y, HPOINTER hptr, ULONG fs);

/* ----- Switch list ------------------------------------------------------- */

#define MAXNAMEL 60
typedef LHANDLE HPROGRAM;

typedef struct _SWCNTRL {
  HWND hwnd;
  HWND hwndIcon;
  HPROGRAM hprog;
  PID idProcess;
  ULONG idSession;
  ULONG uchVisibility;
  ULONG fbJump;
  CHAR szSwtitle[MAXNAMEL + 4]; /* at most 63 characters and a zero */
  ULONG bProgType;
} SWCNTRL, *PSWCNTRL;

#define SWL_INVISIBLE 0x01
#define SWL_GRAYED 0x02
#define SWL_VISIBLE 0x04
#define SWL_NOTJUMPABLE 0x01
#define SWL_JUMPABLE 0x02

/* The switch list is the set of the program's entries; for a top-level
 * frame the entry's title and icon are the name and icon of its window on
 * the screen. */
PLAT_API HSWITCH APIENTRY WinAddSwitchEntry(const SWCNTRL *pswctl);
PLAT_API ULONG APIENTRY WinRemoveSwitchEntry(HSWITCH hsw);
PLAT_API ULONG APIENTRY WinChangeSwitchEntry(HSWITCH hsw, const SWCNTRL *pswctl);
PLAT_API ULONG APIENTRY WinQuerySwitchEntry(HSWITCH hsw, PSWCNTRL pswctl);
/* The entry of window hwnd (pid 0: this process), NULLHANDLE when none. */
PLAT_API HSWITCH APIENTRY WinQuerySwitchHandle(HWND hwnd, PID pid);

PLAT_EXTERN_C_END

#endif
