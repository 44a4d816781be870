/* List boxes, combination boxes and the multi-line editor: their classes,
 * styles, messages and notifications.
 *
 * The three classes are registered by WinInitialize.  Each control tells
 * its owner (QW_OWNER) of what the user does with WM_CONTROL: mp1 =
 * MPFROM2SHORT(control id, notification code), mp2 = the control's window.
 *
 * List boxes.  Items are numbered from 0; a list holds at most
 * LIT_MAXITEMS items.  Indexes travel as signed 16-bit values in the low
 * half of mp1 (MPFROMSHORT(LIT_END) and MPFROMLONG(LIT_END) both work) and
 * come back sign-extended (LIT_NONE is 0xFFFFFFFF, and -1 in its low 16
 * bits).  An item handle is pointer-sized, so it may hold an address.
 * LN_SELECT is sent for every change of the selection, whether the user or
 * LM_SELECTITEM made it; LN_ENTER for Enter and for a double click on an
 * item (after the LN_SELECT of its first click).
 *
 * Combination boxes.  The rectangle given to the box holds its entry line at
 * the top and room for its list below.  While the list is not showing the
 * box's window is only the entry line (the top of that rectangle), so it
 * neither covers nor takes the clicks of its neighbours below; showing the
 * list (the button, Alt+Down or F4, CBM_SHOWLIST) stretches the window down
 * to the whole rectangle, on top of its siblings, until the list closes on
 * a choice, Escape, Enter or the loss of the focus.  Moving or sizing the
 * box keeps working in whole rectangles, so WinQueryWindowPos reports the
 * entry line alone while the list is closed.  LM_ messages go to the list;
 * EM_ messages and the window text to the entry line, which in a drop-down
 * or simple box is an entry field child (CBID_EDIT) that takes the focus
 * given to the box.  Choosing an item puts its text into the entry line,
 * then sends CBN_LBSELECT and CBN_EFCHANGE.
 *
 * Multi-line editor.  Positions (IPT) count characters from 0; a line end
 * counts as one character.  Text crosses the editor in the import/export
 * buffer (MLM_SETIMPORTEXPORT) in the format chosen with MLM_FORMAT:
 * MLFIE_CFTEXT ends lines with CR LF (a lone CR or LF read in also ends a
 * line), MLFIE_NOTRANS with LF alone (a CR is kept as a character), and
 * MLFIE_WINFMT as CR LF with CR CR LF at the places where word wrap broke a
 * line.  Zero bytes are never taken in.  The clipboard and the window text
 * use CR LF.  A read-only editor refuses what the user types, cuts and
 * pastes; the messages that change the text (MLM_IMPORT, MLM_INSERT,
 * MLM_DELETE) still do. */
#ifndef PLAT_WINLIST_H
#define PLAT_WINLIST_H

#include "plat/types.h"
#include "plat/win.h"
#include "plat/winctl.h" /* the LS_, CBS_ and MLS_ styles */

PLAT_EXTERN_C_BEGIN

/* ----- Classes (named by their numbers, as WC_FRAME is) ----------------- */

#define WC_COMBOBOX ((PCSZ) "#2")
#define WC_LISTBOX ((PCSZ) "#7")
#define WC_MLE ((PCSZ) "#10")

/* ----- Answers to WM_QUERYDLGCODE (for the dialog manager) -------------- */

#ifndef DLGC_ENTRYFIELD
#define DLGC_ENTRYFIELD 0x0001   /* an entry field: text selected when tabbed to */
#define DLGC_BUTTON 0x0002
#define DLGC_RADIOBUTTON 0x0004
#define DLGC_STATIC 0x0008
#define DLGC_DEFAULT 0x0010
#define DLGC_PUSHBUTTON 0x0020
#define DLGC_CHECKBOX 0x0040
#define DLGC_SCROLLBAR 0x0080
#define DLGC_MENU 0x0100
#define DLGC_TABONCLICK 0x0200
#define DLGC_MLE 0x0400          /* a multi-line editor: keeps Tab unless MLS_IGNORETAB */
#endif

/* ----- List boxes ------------------------------------------------------ */

/* Styles (plat/winctl.h).  Without LS_MULTIPLESEL or
 * LS_EXTENDEDSEL one item at most is selected.  LS_MULTIPLESEL alone: a
 * click or Space toggles an item.  LS_EXTENDEDSEL (with or without
 * LS_MULTIPLESEL): a click or a cursor key selects one item, Shift extends
 * from the anchor, Ctrl toggles (Ctrl+Space) or moves without selecting.
 * Without LS_NOADJUSTPOS the box makes its height a whole number of items
 * (keeping its top edge). */

/* Messages.  Results not named are TRUE or FALSE. */
#define LM_QUERYITEMCOUNT 0x0160      /* -> number of items */
#define LM_INSERTITEM 0x0161          /* mp1 index or LIT_END / LIT_SORTASCENDING / LIT_SORTDESCENDING,
                                          mp2 PSZ -> index given, LIT_ERROR, LIT_MEMERROR */
#define LM_SETTOPINDEX 0x0162         /* mp1 index */
#define LM_DELETEITEM 0x0163          /* mp1 index -> number of items left */
#define LM_SELECTITEM 0x0164          /* mp1 index (LIT_NONE with FALSE: every item), mp2 select */
#define LM_QUERYSELECTION 0x0165      /* mp1 LIT_FIRST or an index -> the next selected item, LIT_NONE */
#define LM_SETITEMTEXT 0x0166         /* mp1 index, mp2 PSZ */
#define LM_QUERYITEMTEXTLENGTH 0x0167 /* mp1 index -> length, LIT_ERROR */
#define LM_QUERYITEMTEXT 0x0168       /* mp1 MPFROM2SHORT(index, buffer size), mp2 buffer
                                          -> characters copied (the text ends with a zero) */
#define LM_SETITEMHANDLE 0x0169       /* mp1 index, mp2 handle (pointer-sized) */
#define LM_QUERYITEMHANDLE 0x016A     /* mp1 index -> handle, 0 for a bad index */
#define LM_SEARCHSTRING 0x016B        /* mp1 MPFROM2SHORT(LSS_ flags, LIT_FIRST or the index after
                                          which to start), mp2 PSZ -> index, LIT_NONE, LIT_ERROR */
#define LM_SETITEMHEIGHT 0x016C       /* mp1 pels (0: the font's line height again) */
#define LM_QUERYTOPINDEX 0x016D       /* -> index of the first visible item, LIT_NONE when empty */
#define LM_DELETEALL 0x016E

/* Indexes and results */
#define LIT_END (-1)
#define LIT_SORTASCENDING (-2)
#define LIT_SORTDESCENDING (-3)
#define LIT_FIRST (-1)
#define LIT_NONE (-1)
#define LIT_MEMERROR (-2)
#define LIT_ERROR (-3)
#define LIT_MAXITEMS 32767

/* LM_SEARCHSTRING: the whole text, case ignored, unless: */
#define LSS_SUBSTRING 0x0001
#define LSS_PREFIX 0x0002
#define LSS_CASESENSITIVE 0x0004

/* Notification codes (WM_CONTROL) */
#define LN_SELECT 1
#define LN_SETFOCUS 2
#define LN_KILLFOCUS 3
#define LN_SCROLL 4
#define LN_ENTER 5

/* LS_OWNERDRAW: WM_MEASUREITEM (mp1 id, mp2 index) to the owner at creation
 * answers the item height in its low 16 bits (0: the font's); WM_DRAWITEM
 * (mp1 id, mp2 POWNERITEM) asks the owner to draw an item, and an answer of
 * FALSE has the box draw it itself.  fsState and fsStateOld are TRUE for a
 * selected item; the space draws in RGB colours. */
typedef struct _OWNERITEM {
  HWND hwnd;
  HPS hps;
  ULONG fsState;
  ULONG fsAttribute;
  ULONG fsStateOld;
  ULONG fsAttributeOld;
  RECTL rclItem;
  LONG idItem;
  MPARAM hItem;
} OWNERITEM, *POWNERITEM;

/* ----- Combination boxes ----------------------------------------------- */

/* Styles (plat/winctl.h): CBS_SIMPLE shows its list always, CBS_DROPDOWN
 * drops it and takes typed text, CBS_DROPDOWNLIST drops it and shows only
 * what is chosen. */

#define CBM_SHOWLIST 0x0180      /* mp1 TRUE to show, FALSE to hide */
#define CBM_HILITE 0x0181        /* mp1 TRUE: the button shown pressed */
#define CBM_ISLISTSHOWING 0x0182 /* -> TRUE while the list shows */

/* Ids of the parts, for WinWindowFromID on the box. */
#define CBID_LIST 0x029A
#define CBID_EDIT 0x029B

/* Notification codes (WM_CONTROL) */
#define CBN_EFCHANGE 1  /* the entry line's text changed */
#define CBN_EFSCROLL 2
#define CBN_MEMERROR 3
#define CBN_LBSELECT 4  /* an item was chosen (its text is in the entry line) */
#define CBN_LBSCROLL 5
#define CBN_SHOWLIST 6  /* the list is about to show */
#define CBN_ENTER 7     /* Enter, or a double click in the list */

/* ----- Multi-line editor ----------------------------------------------- */

typedef LONG IPT;
typedef IPT *PIPT;

/* Styles: MLS_ of plat/winctl.h. */

/* Import and export formats (MLM_FORMAT) */
#define MLFIE_CFTEXT 0
#define MLFIE_NOTRANS 1
#define MLFIE_WINFMT 2

/* MLM_QUERYSEL */
#define MLFQS_MINMAXSEL 0 /* -> MRFROM2SHORT(first, last) of the selection, each at most 0xFFFF */
#define MLFQS_MINSEL 1
#define MLFQS_MAXSEL 2
#define MLFQS_ANCHORSEL 3
#define MLFQS_CURSORSEL 4

/* Messages.  Positions and counts are LONGs in mp1 / mp2 unless named. */
#define MLM_SETTEXTLIMIT 0x01B0     /* mp1 characters (0 up to MLE_MAXTEXT) -> TRUE; FALSE when the
                                        text is longer already (the limit stays) */
#define MLM_QUERYTEXTLIMIT 0x01B1
#define MLM_SETWRAP 0x01B2          /* mp1 TRUE for word wrap -> TRUE */
#define MLM_QUERYWRAP 0x01B3
#define MLM_SETTABSTOP 0x01B4       /* mp1 pels between tab stops (at least 1) -> TRUE */
#define MLM_QUERYTABSTOP 0x01B5
#define MLM_SETREADONLY 0x01B6      /* mp1 TRUE -> the previous state */
#define MLM_QUERYREADONLY 0x01B7
#define MLM_SETCHANGED 0x01B8       /* mp1 TRUE -> the previous state */
#define MLM_QUERYCHANGED 0x01B9     /* -> TRUE when the text changed since MLM_SETCHANGED FALSE */
#define MLM_QUERYLINECOUNT 0x01BA   /* -> lines as shown (word wrap counts) */
#define MLM_CHARFROMLINE 0x01BB     /* mp1 line (-1: the cursor's) -> position of its start, -1 */
#define MLM_LINEFROMCHAR 0x01BC     /* mp1 position (-1: the cursor) -> line */
#define MLM_QUERYLINELENGTH 0x01BD  /* mp1 position (-1: the cursor) -> characters of its line */
#define MLM_QUERYTEXTLENGTH 0x01BE  /* -> characters */
#define MLM_QUERYFORMATTEXTLENGTH 0x01BF /* mp1 position, mp2 characters -> bytes in the format */
#define MLM_FORMAT 0x01C0           /* mp1 MLFIE_ -> TRUE, FALSE for an unknown format */
#define MLM_SETIMPORTEXPORT 0x01C1  /* mp1 buffer, mp2 its size in bytes -> TRUE */
#define MLM_IMPORT 0x01C2           /* mp1 PIPT (-1: the cursor; moved past the text), mp2 bytes of
                                        the buffer -> bytes taken (fewer when the limit is reached) */
#define MLM_EXPORT 0x01C3           /* mp1 PIPT (moved past what went out), mp2 PULONG bytes
                                        (less what was written) -> bytes written to the buffer */
#define MLM_DELETE 0x01C4           /* mp1 position, mp2 characters -> characters deleted */
#define MLM_INSERT 0x01C5           /* mp1 PSZ in place of the selection -> characters inserted */
#define MLM_SETSEL 0x01C6           /* mp1 anchor, mp2 cursor -> TRUE */
#define MLM_QUERYSEL 0x01C7         /* mp1 MLFQS_ -> position(s) */
#define MLM_SETFIRSTCHAR 0x01C8     /* mp1 position: its line becomes the first shown -> TRUE */
#define MLM_QUERYFIRSTCHAR 0x01C9   /* -> position of the first line shown */
#define MLM_CUT 0x01CA              /* -> characters cut to the clipboard */
#define MLM_COPY 0x01CB             /* -> characters copied */
#define MLM_PASTE 0x01CC            /* -> characters inserted */
#define MLM_CLEAR 0x01CD            /* -> characters deleted */

#define MLE_MAXTEXT 1048576 /* the largest text limit */

/* Notification codes (WM_CONTROL) */
#define MLN_OVERFLOW 1  /* typed or pasted text did not fit the limit */
#define MLN_CHANGE 2    /* the text changed */
#define MLN_SETFOCUS 3
#define MLN_KILLFOCUS 4
#define MLN_VSCROLL 5
#define MLN_HSCROLL 6
#define MLN_CLPBDFAIL 7 /* the clipboard could not be used */

PLAT_EXTERN_C_END

#endif
