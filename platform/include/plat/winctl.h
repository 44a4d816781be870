/* Styles of the standard controls, and the frame creation flags, frame
 * styles and presentation parameters that dialog templates name.
 *
 * The low 16 bits of a window style belong to its class; the high 16 bits
 * are the WS_ styles of plat/win.h.  A static control keeps its kind in the
 * low 7 bits and the text placement (the DT_ flags of plat/gpi.h) above;
 * a button keeps its kind in the low 4 bits (BS_PRIMARYSTYLES).
 *
 * The frame flags, frame styles and presentation parameters belong to the
 * frame and window code as well; they are defined here only where that code
 * has not defined them first, so both always agree. */
#ifndef PLAT_WINCTL_H
#define PLAT_WINCTL_H

#include "plat/types.h"
#include "plat/win.h"
#include "plat/gpi.h"

/* ----- Static controls ------------------------------------------------- */
#define SS_TEXT 0x0001U
#define SS_GROUPBOX 0x0002U
#define SS_ICON 0x0003U
#define SS_BITMAP 0x0004U
#define SS_FGNDRECT 0x0005U
#define SS_HALFTONERECT 0x0006U
#define SS_BKGNDRECT 0x0007U
#define SS_FGNDFRAME 0x0008U
#define SS_HALFTONEFRAME 0x0009U
#define SS_BKGNDFRAME 0x000AU
#define SS_SYSICON 0x000BU
#define SS_KINDMASK 0x007FU

/* ----- Buttons --------------------------------------------------------- */
#define BS_PUSHBUTTON 0x0000U
#define BS_CHECKBOX 0x0001U
#define BS_AUTOCHECKBOX 0x0002U
#define BS_RADIOBUTTON 0x0003U
#define BS_AUTORADIOBUTTON 0x0004U
#define BS_3STATE 0x0005U
#define BS_AUTO3STATE 0x0006U
#define BS_USERBUTTON 0x0007U
#define BS_PRIMARYSTYLES 0x000FU
#define BS_HELP 0x0100U
#define BS_SYSCOMMAND 0x0200U
#define BS_DEFAULT 0x0400U
#define BS_NOPOINTERFOCUS 0x0800U
#define BS_NOBORDER 0x1000U
#define BS_NOCURSORSELECT 0x2000U
#define BS_AUTOSIZE 0x4000U

/* ----- Entry fields ---------------------------------------------------- */
#define ES_LEFT 0x0000U
#define ES_CENTER 0x0001U
#define ES_RIGHT 0x0002U
#define ES_AUTOSCROLL 0x0004U
#define ES_MARGIN 0x0008U
#define ES_AUTOTAB 0x0010U
#define ES_READONLY 0x0020U
#define ES_COMMAND 0x0040U
#define ES_UNREADABLE 0x0080U
#define ES_AUTOSIZE 0x0200U

/* ----- List boxes ------------------------------------------------------ */
#define LS_MULTIPLESEL 0x0001U
#define LS_OWNERDRAW 0x0002U
#define LS_NOADJUSTPOS 0x0004U
#define LS_HORZSCROLL 0x0008U
#define LS_EXTENDEDSEL 0x0010U

/* ----- Combination boxes: one of the three kinds ----------------------- */
#define CBS_SIMPLE 0x0001U
#define CBS_DROPDOWN 0x0002U
#define CBS_DROPDOWNLIST 0x0004U
#define CBS_KINDMASK 0x0007U

/* ----- Scroll bars ----------------------------------------------------- */
#define SBS_HORZ 0x0000U
#define SBS_VERT 0x0001U
#define SBS_THUMBSIZE 0x0002U
#define SBS_AUTOTRACK 0x0004U
#define SBS_AUTOSIZE 0x2000U

/* ----- Multi-line editors ---------------------------------------------- */
#define MLS_WORDWRAP 0x0001U
#define MLS_BORDER 0x0002U
#define MLS_VSCROLL 0x0004U
#define MLS_HSCROLL 0x0008U
#define MLS_READONLY 0x0010U
#define MLS_IGNORETAB 0x0020U
#define MLS_DISABLEUNDO 0x0040U

/* ----- Frame creation flags -------------------------------------------- */
#ifndef FCF_TITLEBAR
#define FCF_TITLEBAR 0x00000001U
#endif
#ifndef FCF_SYSMENU
#define FCF_SYSMENU 0x00000002U
#endif
#ifndef FCF_MENU
#define FCF_MENU 0x00000004U
#endif
#ifndef FCF_SIZEBORDER
#define FCF_SIZEBORDER 0x00000008U
#endif
#ifndef FCF_MINBUTTON
#define FCF_MINBUTTON 0x00000010U
#endif
#ifndef FCF_MAXBUTTON
#define FCF_MAXBUTTON 0x00000020U
#endif
#ifndef FCF_MINMAX
#define FCF_MINMAX 0x00000030U
#endif
#ifndef FCF_VERTSCROLL
#define FCF_VERTSCROLL 0x00000040U
#endif
#ifndef FCF_HORZSCROLL
#define FCF_HORZSCROLL 0x00000080U
#endif
#ifndef FCF_DLGBORDER
#define FCF_DLGBORDER 0x00000100U
#endif
#ifndef FCF_BORDER
#define FCF_BORDER 0x00000200U
#endif
#ifndef FCF_SHELLPOSITION
#define FCF_SHELLPOSITION 0x00000400U
#endif
#ifndef FCF_TASKLIST
#define FCF_TASKLIST 0x00000800U
#endif
#ifndef FCF_NOBYTEALIGN
#define FCF_NOBYTEALIGN 0x00001000U
#endif
#ifndef FCF_NOMOVEWITHOWNER
#define FCF_NOMOVEWITHOWNER 0x00002000U
#endif
#ifndef FCF_ICON
#define FCF_ICON 0x00004000U
#endif
#ifndef FCF_ACCELTABLE
#define FCF_ACCELTABLE 0x00008000U
#endif

/* ----- Frame styles ---------------------------------------------------- */
#ifndef FS_ICON
#define FS_ICON 0x00000001U
#endif
#ifndef FS_ACCELTABLE
#define FS_ACCELTABLE 0x00000002U
#endif
#ifndef FS_SHELLPOSITION
#define FS_SHELLPOSITION 0x00000004U
#endif
#ifndef FS_TASKLIST
#define FS_TASKLIST 0x00000008U
#endif
#ifndef FS_NOBYTEALIGN
#define FS_NOBYTEALIGN 0x00000010U
#endif
#ifndef FS_NOMOVEWITHOWNER
#define FS_NOMOVEWITHOWNER 0x00000020U
#endif
#ifndef FS_SYSMODAL
#define FS_SYSMODAL 0x00000040U
#endif
#ifndef FS_DLGBORDER
#define FS_DLGBORDER 0x00000080U
#endif
#ifndef FS_BORDER
#define FS_BORDER 0x00000100U
#endif
#ifndef FS_SCREENALIGN
#define FS_SCREENALIGN 0x00000200U
#endif
#ifndef FS_MOUSEALIGN
#define FS_MOUSEALIGN 0x00000400U
#endif
#ifndef FS_SIZEBORDER
#define FS_SIZEBORDER 0x00000800U
#endif
#ifndef FS_AUTOICON
#define FS_AUTOICON 0x00001000U
#endif

/* ----- Presentation parameters: colours are 4-byte values (RGB 0xRRGGBB or
 * a colour index), PP_FONTNAMESIZE a zero-terminated "points.face". ----- */
#ifndef PP_FOREGROUNDCOLOR
#define PP_FOREGROUNDCOLOR 1L
#endif
#ifndef PP_FOREGROUNDCOLORINDEX
#define PP_FOREGROUNDCOLORINDEX 2L
#endif
#ifndef PP_BACKGROUNDCOLOR
#define PP_BACKGROUNDCOLOR 3L
#endif
#ifndef PP_BACKGROUNDCOLORINDEX
#define PP_BACKGROUNDCOLORINDEX 4L
#endif
#ifndef PP_HILITEFOREGROUNDCOLOR
#define PP_HILITEFOREGROUNDCOLOR 5L
#endif
#ifndef PP_HILITEFOREGROUNDCOLORINDEX
#define PP_HILITEFOREGROUNDCOLORINDEX 6L
#endif
#ifndef PP_HILITEBACKGROUNDCOLOR
#define PP_HILITEBACKGROUNDCOLOR 7L
#endif
#ifndef PP_HILITEBACKGROUNDCOLORINDEX
#define PP_HILITEBACKGROUNDCOLORINDEX 8L
#endif
#ifndef PP_DISABLEDFOREGROUNDCOLOR
#define PP_DISABLEDFOREGROUNDCOLOR 9L
#endif
#ifndef PP_DISABLEDFOREGROUNDCOLORINDEX
#define PP_DISABLEDFOREGROUNDCOLORINDEX 10L
#endif
#ifndef PP_DISABLEDBACKGROUNDCOLOR
#define PP_DISABLEDBACKGROUNDCOLOR 11L
#endif
#ifndef PP_DISABLEDBACKGROUNDCOLORINDEX
#define PP_DISABLEDBACKGROUNDCOLORINDEX 12L
#endif
#ifndef PP_BORDERCOLOR
#define PP_BORDERCOLOR 13L
#endif
#ifndef PP_BORDERCOLORINDEX
#define PP_BORDERCOLORINDEX 14L
#endif
#ifndef PP_FONTNAMESIZE
#define PP_FONTNAMESIZE 15L
#endif
#ifndef PP_FONTHANDLE
#define PP_FONTHANDLE 16L
#endif
#ifndef PP_USER
#define PP_USER 0x8000L
#endif

/* ======================================================================
 * The standard controls: classes, messages and notifications.
 *
 * A control is made with WinCreateWindow by its class (WC_STATIC, ...);
 * the classes are registered by WinInitialize.  Notifications go to the
 * control's owner: WM_CONTROL (sent) with mp1 = MPFROM2SHORT(id, code) and
 * mp2 = the control; a push button posts WM_COMMAND with mp1 = its id and
 * mp2 = MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE when the mouse pressed it).
 * Window word 0 (QWL_USER) of a control is left to the application.
 *
 * Message numbers: 0x0100-0x013F static, button, entry field and scroll
 * bar; 0x0140-0x017F list box, combination box and multi-line editor;
 * 0x0180-0x01FF menus and frame controls.
 * ====================================================================== */

#define WC_BUTTON ((PCSZ) "#3")
#define WC_STATIC ((PCSZ) "#5")
#define WC_ENTRYFIELD ((PCSZ) "#6")
#define WC_SCROLLBAR ((PCSZ) "#8")

#ifndef CMDSRC_PUSHBUTTON
#define CMDSRC_PUSHBUTTON 1
#endif

/* WM_QUERYDLGCODE: what a control is to the dialog manager. */
#define DLGC_ENTRYFIELD 0x0001U  /* an entry field: takes typed characters */
#define DLGC_BUTTON 0x0002U      /* any button: takes Space */
#define DLGC_RADIOBUTTON 0x0004U
#define DLGC_STATIC 0x0008U      /* never takes the focus */
#define DLGC_DEFAULT 0x0010U     /* the push button Enter presses now */
#define DLGC_PUSHBUTTON 0x0020U
#define DLGC_CHECKBOX 0x0040U
#define DLGC_SCROLLBAR 0x0080U
#define DLGC_MENU 0x0100U
#define DLGC_TABONCLICK 0x0200U  /* a click moves the focus on as Tab does */
#define DLGC_MLE 0x0400U

/* WM_MATCHMNEMONIC (mp1 the character): TRUE when the control's "~"
 * letter is that character, in either case. */

/* ----- Static controls ------------------------------------------------- */
/* SS_TEXT draws its text with the DT_ flags of its style (DT_MNEMONIC
 * underlines the letter after "~"; DT_WORDBREAK breaks lines).  SS_ICON
 * shows a pointer: the one of SM_SETHANDLE, or, for a text "#id", the
 * program's pointer resource id. */
#define SM_SETHANDLE 0x0100   /* mp1 HPOINTER: the previous one */
#define SM_QUERYHANDLE 0x0101

/* ----- Buttons --------------------------------------------------------- */
/* Check states: 0 unchecked, 1 checked, 2 indeterminate (3-state only). */
#define BM_CLICK 0x0110          /* as a click by the mouse, mp1 ignored */
#define BM_QUERYCHECKINDEX 0x0111 /* the index of the checked radio button of the group, -1 none */
#define BM_QUERYHILITE 0x0112
#define BM_SETHILITE 0x0113      /* mp1 fHilite: the previous state */
#define BM_QUERYCHECK 0x0114
#define BM_SETCHECK 0x0115       /* mp1 the state: the previous state */
#define BM_SETDEFAULT 0x0116     /* mp1 fDefault: TRUE */

#define BN_CLICKED 1
#define BN_DBLCLICKED 2

/* ----- Entry fields ---------------------------------------------------- */
/* Positions are character offsets 0..length.  The text never holds more
 * than the text limit (32 unless set): longer text given to it is cut.
 * With ES_MARGIN the field draws a border around the rectangle it is
 * given: its window grows by 3 pels on every side when it is made, moved
 * or sized. */
#define EM_QUERYCHANGED 0x0120   /* TRUE when the text changed since the last EM_QUERYCHANGED */
#define EM_QUERYSEL 0x0121       /* MRFROM2SHORT(first, last) of the selection */
#define EM_SETSEL 0x0122         /* mp1 MPFROM2SHORT(anchor, cursor); TRUE */
#define EM_SETTEXTLIMIT 0x0123   /* mp1 the limit, 0..32767; TRUE */
#define EM_CUT 0x0124            /* the selection to the clipboard and away; TRUE when done */
#define EM_COPY 0x0125
#define EM_CLEAR 0x0126          /* the selection away */
#define EM_PASTE 0x0127          /* the clipboard text for the selection */
#define EM_QUERYFIRSTCHAR 0x0128 /* the first character shown */
#define EM_SETFIRSTCHAR 0x0129   /* mp1 offset: TRUE */
#define EM_QUERYREADONLY 0x012A
#define EM_SETREADONLY 0x012B    /* mp1 fReadOnly: the previous state */
#define EM_QUERYTEXTLIMIT 0x012C

#define EN_CHANGE 0x0001   /* the text changed (by typing or by the program) */
#define EN_SETFOCUS 0x0002
#define EN_KILLFOCUS 0x0003
#define EN_SCROLL 0x0004   /* the text scrolled sideways */
#define EN_OVERFLOW 0x0005 /* typed or pasted text did not fit the limit */

/* Control data of WinCreateWindow(WC_ENTRYFIELD). */
typedef struct _ENTRYFDATA {
  USHORT cb;
  USHORT cchEditLimit;
  USHORT ichMinSel;
  USHORT ichMaxSel;
} ENTRYFDATA, *PENTRYFDATA;

/* ----- Scroll bars ----------------------------------------------------- */
/* The owner hears of the user's commands by WM_HSCROLL (SBS_HORZ) or
 * WM_VSCROLL (SBS_VERT): mp1 the id, mp2 MPFROM2SHORT(position, command).
 * The bar moves its slider only when told (SBM_SETPOS), except while the
 * user drags it. */
#define SBM_SETSCROLLBAR 0x0130 /* mp1 position, mp2 MPFROM2SHORT(first, last): TRUE */
#define SBM_SETPOS 0x0131       /* mp1 position, kept within the range: TRUE */
#define SBM_QUERYPOS 0x0132
#define SBM_QUERYRANGE 0x0133   /* MRFROM2SHORT(first, last) */
#define SBM_SETTHUMBSIZE 0x0134 /* mp1 MPFROM2SHORT(visible, total): TRUE */

#define SB_LINEUP 1
#define SB_LINELEFT 1
#define SB_LINEDOWN 2
#define SB_LINERIGHT 2
#define SB_PAGEUP 3
#define SB_PAGELEFT 3
#define SB_PAGEDOWN 4
#define SB_PAGERIGHT 4
#define SB_SLIDERTRACK 5    /* the slider is being dragged to the position */
#define SB_SLIDERPOSITION 6 /* the slider was let go at the position */
#define SB_ENDSCROLL 7      /* the mouse button or key was released */

/* Control data of WinCreateWindow(WC_SCROLLBAR). */
typedef struct _SBCDATA {
  USHORT cb;
  USHORT sHilite;
  SHORT posFirst;
  SHORT posLast;
  SHORT posThumb;
  SHORT cVisible;
  SHORT cTotal;
} SBCDATA, *PSBCDATA;

#endif
