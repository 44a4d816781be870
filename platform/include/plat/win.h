/* Windowing: anchor blocks, message queues, window classes and windows,
 * messages, timers, system values, message boxes and dialogs.
 *
 * Threads.  A thread that owns windows calls WinInitialize and
 * WinCreateMsgQueue (one queue per thread) and runs WinGetMsg /
 * WinDispatchMsg until WM_QUIT.  Threads without a queue may post but own no
 * window.
 *
 * Queues.  A queue holds at most the number of posted messages given to
 * WinCreateMsgQueue; 0 asks for the default of MQ_DEFAULT_SIZE (256), and
 * larger requests are cut to MQ_MAX_SIZE.  WinPostMsg answers FALSE when the
 * queue is full.  Posted messages of one queue arrive in the order posted.
 * Sent messages are not counted against the size; WM_TIMER is made when it
 * is retrieved and never takes a place either.  WM_QUIT is never lost: when
 * the queue is full it is kept aside and delivered once the messages before
 * it have been retrieved.
 *
 * Sending.  WinSendMsg to a window of the calling thread calls its
 * procedure directly.  To a window of another thread it waits for that
 * thread to run the procedure; while it waits, it runs the messages other
 * threads send to its own windows, so two threads that send to each other
 * do not deadlock.  Sending to a destroyed or unknown window returns 0.
 *
 * Timers.  A timer whose period is a whole number of seconds ticks just
 * after each second boundary of the layer's clock (plat/testclock.h), so a
 * one-second timer sees a minute change within milliseconds.  Under the test
 * clock, timers fall due by test time only.
 *
 * Handles.  HWND_DESKTOP and HWND_OBJECT are the parents of top-level and of
 * object windows; WinQueryWindow(QW_PARENT) answers these very values for
 * their children.  An anchor block names the calling thread: the calls that
 * take one work on the calling thread's queue.
 *
 * Tracing.  With the environment variable PLAT_TRACE=1 every message sent,
 * posted and dispatched is printed on standard error with its name, its
 * parameters and its result, indented by the depth of nested sends. */
#ifndef PLAT_WIN_H
#define PLAT_WIN_H

#include "plat/types.h"
#include "plat/errors.h"

PLAT_EXTERN_C_BEGIN

/* ----- Anchor blocks and queues ---------------------------------------- */

#define MQ_DEFAULT_SIZE 256
#define MQ_MAX_SIZE 65535

PLAT_API HAB APIENTRY WinInitialize(ULONG flOptions);
PLAT_API BOOL APIENTRY WinTerminate(HAB hab);
PLAT_API HMQ APIENTRY WinCreateMsgQueue(HAB hab, LONG cmsg);
/* Destroys the windows still owned by the queue (each gets WM_DESTROY);
 * threads waiting for a reply from them get 0. */
PLAT_API BOOL APIENTRY WinDestroyMsgQueue(HMQ hmq);
/* fCancelAlways TRUE: the queue gets no WM_QUIT when the system shuts down. */
PLAT_API BOOL APIENTRY WinCancelShutdown(HMQ hmq, BOOL fCancelAlways);

/* What a queue is: its process, the thread that owns it and its size.
 * HMQ_CURRENT names the calling thread's queue.  FALSE for an unknown
 * queue or a calling thread without one. */
#define HMQ_CURRENT ((HMQ)1)
typedef struct _MQINFO {
  ULONG cb;
  PID pid;
  TID tid;
  ULONG cmsgs;
  PVOID pReserved;
} MQINFO, *PMQINFO;
PLAT_API BOOL APIENTRY WinQueryQueueInfo(HMQ hmq, PMQINFO pmqi, ULONG cbCopy);

/* ----- Special window handles and window relations --------------------- */

#define HWND_DESKTOP ((HWND)1)
#define HWND_OBJECT ((HWND)2)
#define HWND_TOP ((HWND)3)
#define HWND_BOTTOM ((HWND)4)

/* WinQueryWindow */
#define QW_NEXT 0   /* next sibling below */
#define QW_PREV 1   /* next sibling above */
#define QW_TOP 2    /* topmost child */
#define QW_BOTTOM 3 /* bottom child */
#define QW_OWNER 4
#define QW_PARENT 5
#define QW_NEXTTOP 6 /* next window of the same owner below, or the next sibling */
#define QW_PREVTOP 7
#define QW_FRAMEOWNER 8 /* the owner when it has the same parent, else none */

/* Frame control ids (used by the frame windows). */
#define FID_SYSMENU 0x8002
#define FID_TITLEBAR 0x8003
#define FID_MINMAX 0x8004
#define FID_MENU 0x8005
#define FID_VERTSCROLL 0x8006
#define FID_HORZSCROLL 0x8007
#define FID_CLIENT 0x8008

/* ----- Window styles (high 16 bits; the low 16 bits belong to the class) */

#define WS_VISIBLE 0x80000000U
#define WS_DISABLED 0x40000000U
#define WS_CLIPCHILDREN 0x20000000U
#define WS_CLIPSIBLINGS 0x10000000U
#define WS_PARENTCLIP 0x08000000U
#define WS_SAVEBITS 0x04000000U
#define WS_SYNCPAINT 0x02000000U
#define WS_MINIMIZED 0x01000000U
#define WS_MAXIMIZED 0x00800000U
#define WS_ANIMATE 0x00400000U
#define WS_GROUP 0x00010000U
#define WS_TABSTOP 0x00020000U
#define WS_MULTISELECT 0x00040000U

/* ----- Class styles ---------------------------------------------------- */

#define CS_MOVENOTIFY 0x00000001U
#define CS_SIZEREDRAW 0x00000004U
#define CS_HITTEST 0x00000008U
#define CS_PUBLIC 0x00000010U
#define CS_FRAME 0x00000020U
#define CS_CLIPCHILDREN 0x20000000U
#define CS_CLIPSIBLINGS 0x10000000U
#define CS_PARENTCLIP 0x08000000U
#define CS_SAVEBITS 0x04000000U
#define CS_SYNCPAINT 0x02000000U

/* ----- Window position flags and record -------------------------------- */

#define SWP_SIZE 0x0001
#define SWP_MOVE 0x0002
#define SWP_ZORDER 0x0004
#define SWP_SHOW 0x0008
#define SWP_HIDE 0x0010
#define SWP_NOREDRAW 0x0020
#define SWP_NOADJUST 0x0040
#define SWP_ACTIVATE 0x0080
#define SWP_DEACTIVATE 0x0100
#define SWP_EXTSTATECHANGE 0x0200
#define SWP_MINIMIZE 0x0400
#define SWP_MAXIMIZE 0x0800
#define SWP_RESTORE 0x1000
#define SWP_FOCUSACTIVATE 0x2000
#define SWP_FOCUSDEACTIVATE 0x4000
#define SWP_NOAUTOCLOSE 0x8000

/* The position record, 36 bytes, in the order a saved record is stored. */
typedef struct _SWP {
  ULONG fl;
  LONG cy;
  LONG cx;
  LONG y;
  LONG x;
  HWND hwndInsertBehind;
  HWND hwnd;
  ULONG ulReserved1;
  ULONG ulReserved2;
} SWP, *PSWP;

/* ----- Messages -------------------------------------------------------- */

/* Numbers below WM_USER belong to the layer: 0x0001-0x00FF the window
 * manager's messages, 0x0100-0x0FFF the standard controls' messages. */
#define WM_NULL 0x0000
/* Life of a window */
#define WM_CREATE 0x0001  /* mp1 control data, mp2 PCREATESTRUCT; TRUE fails the creation */
#define WM_DESTROY 0x0002
#define WM_CLOSE 0x0003   /* default: posts WM_QUIT to the window's queue */
#define WM_QUIT 0x0004
#define WM_SAVEAPPLICATION 0x0005
#define WM_TIMER 0x0006   /* mp1 timer id */
#define WM_ENABLE 0x0007  /* mp1 new enabled state */
#define WM_SHOW 0x0008    /* mp1 new visibility */
#define WM_SETWINDOWPARAMS 0x0009   /* mp1 PWNDPARAMS */
#define WM_QUERYWINDOWPARAMS 0x000A /* mp1 PWNDPARAMS */
/* Commands and notifications */
#define WM_COMMAND 0x0010 /* mp1 command id; mp2 source and pointer flag */
#define WM_SYSCOMMAND 0x0011
#define WM_HELP 0x0012
#define WM_CONTROL 0x0013 /* mp1 id (low) and notification code (high) */
#define WM_CONTROLPOINTER 0x0014
#define WM_PRESPARAMCHANGED 0x0015
#define WM_SYSCOLORCHANGE 0x0016
#define WM_SYSVALUECHANGED 0x0017
/* Position, size, painting, activation */
#define WM_MOVE 0x0020
#define WM_SIZE 0x0021    /* mp1 old cx/cy, mp2 new cx/cy (low/high 16 bits) */
#define WM_ADJUSTWINDOWPOS 0x0022
#define WM_WINDOWPOSCHANGED 0x0023
#define WM_CALCVALIDRECTS 0x0024
#define WM_PAINT 0x0025
#define WM_ERASEBACKGROUND 0x0026
#define WM_ACTIVATE 0x0027 /* mp1 activation flag (low 16 bits) */
#define WM_SETFOCUS 0x0028
#define WM_FOCUSCHANGE 0x0029
#define WM_SETSELECTION 0x002A
/* Frames */
#define WM_MINMAXFRAME 0x0040 /* mp1 PSWP of the new position */
#define WM_QUERYTRACKINFO 0x0041
#define WM_TRACKFRAME 0x0042
#define WM_FORMATFRAME 0x0043
#define WM_UPDATEFRAME 0x0044
#define WM_QUERYFRAMECTLCOUNT 0x0045
#define WM_CALCFRAMERECT 0x0046
#define WM_SETICON 0x0047
#define WM_QUERYICON 0x0048
#define WM_SETBORDERSIZE 0x0049
#define WM_QUERYBORDERSIZE 0x004A
#define WM_SETACCELTABLE 0x004B
#define WM_QUERYACCELTABLE 0x004C
#define WM_TRANSLATEACCEL 0x004D
#define WM_FLASHWINDOW 0x004E
#define WM_OWNERPOSCHANGE 0x004F
/* Menus and dialogs */
#define WM_INITMENU 0x0060 /* mp1 submenu id */
#define WM_MENUSELECT 0x0061
#define WM_MENUEND 0x0062
#define WM_NEXTMENU 0x0063
#define WM_INITDLG 0x0064  /* mp1 focus window, mp2 creation parameter */
#define WM_QUERYDLGCODE 0x0065
#define WM_MATCHMNEMONIC 0x0066
#define WM_SUBSTITUTESTRING 0x0067
#define WM_DRAWITEM 0x0068
#define WM_MEASUREITEM 0x0069
/* Scrolling */
#define WM_VSCROLL 0x0070
#define WM_HSCROLL 0x0071 /* mp1 control id, mp2 slider position (low) and command (high) */
/* Mouse and keyboard */
#define WM_MOUSEMOVE 0x0080
#define WM_BUTTON1DOWN 0x0081 /* mp1 pointer position x (low), y (high) */
#define WM_BUTTON1UP 0x0082
#define WM_BUTTON1DBLCLK 0x0083
#define WM_BUTTON2DOWN 0x0084
#define WM_BUTTON2UP 0x0085
#define WM_BUTTON2DBLCLK 0x0086
#define WM_BUTTON3DOWN 0x0087
#define WM_BUTTON3UP 0x0088
#define WM_BUTTON3DBLCLK 0x0089
#define WM_CHAR 0x008A    /* mp1 key flags (low 16 bits), mp2 character (low) and virtual key (high) */
#define WM_HITTEST 0x008B
#define WM_BEGINDRAG 0x008C
#define WM_ENDDRAG 0x008D
#define WM_CONTEXTMENU 0x008E

#define WM_USER 0x1000

/* ----- Structures of messages and classes ------------------------------ */

typedef struct _QMSG {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
  ULONG time; /* low 32 bits of the layer clock, ms */
  POINTL ptl;
  ULONG reserved;
} QMSG, *PQMSG;

/* mp2 of WM_CREATE, in the order of WinCreateWindow's arguments. */
typedef struct _CREATESTRUCT {
  HWND hwndParent;
  PCSZ pszClass;
  PCSZ pszText;
  ULONG flStyle;
  LONG x;
  LONG y;
  LONG cx;
  LONG cy;
  HWND hwndOwner;
  HWND hwndInsertBehind;
  ULONG id;
  PVOID pCtlData;
  PVOID pPresParams;
} CREATESTRUCT, *PCREATESTRUCT;

typedef struct _CLASSINFO {
  ULONG flClassStyle;
  PFNWP pfnWindowProc;
  ULONG cbWindowData;
} CLASSINFO, *PCLASSINFO;

/* mp1 of WM_SETWINDOWPARAMS and WM_QUERYWINDOWPARAMS. */
typedef struct _WNDPARAMS {
  ULONG fsStatus; /* WPM_* naming the fields asked for or given */
  ULONG cchText;  /* text length, or the size of pszText's buffer */
  PSZ pszText;
  ULONG cbPresParams;
  PVOID pPresParams;
  ULONG cbCtlData;
  PVOID pCtlData;
} WNDPARAMS, *PWNDPARAMS;

#define WPM_TEXT 0x0001
#define WPM_CTLDATA 0x0002
#define WPM_PRESPARAMS 0x0004
#define WPM_CCHTEXT 0x0008
#define WPM_CBCTLDATA 0x0010
#define WPM_CBPRESPARAMS 0x0020

/* ----- Window classes -------------------------------------------------- */

/* Registering a name again replaces the class for windows created later.
 * cbWindowData is at most 65536 bytes. */
PLAT_API BOOL APIENTRY WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle,
                                        ULONG cbWindowData);
PLAT_API BOOL APIENTRY WinQueryClassInfo(HAB hab, PCSZ pszClassName, PCLASSINFO pClassInfo);
/* Copies at most cchMax - 1 characters and a zero; returns the count copied. */
PLAT_API LONG APIENTRY WinQueryClassName(HWND hwnd, LONG cchMax, PCH pch);

/* ----- Windows --------------------------------------------------------- */

/* Parent HWND_OBJECT makes an object window, HWND_DESKTOP a top-level one.
 * hwndInsertBehind is HWND_TOP, HWND_BOTTOM or a sibling.  The window gets
 * WM_CREATE (mp1 pCtlData, mp2 a CREATESTRUCT); when that answers TRUE the
 * window is removed again (without WM_DESTROY, since it never finished its
 * creation; children it made are destroyed normally) and the result is
 * NULLHANDLE.  A window created with a size gets WM_SIZE after WM_CREATE. */
PLAT_API HWND APIENTRY WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle,
                                       LONG x, LONG y, LONG cx, LONG cy, HWND hwndOwner,
                                       HWND hwndInsertBehind, ULONG id, PVOID pCtlData,
                                       PVOID pPresParams);
/* Destroys the children first (each gets WM_DESTROY after its own
 * children), then sends WM_DESTROY to the window; windows it owned lose
 * their owner, its timers stop.  Only the thread that owns the window may
 * destroy it. */
PLAT_API BOOL APIENTRY WinDestroyWindow(HWND hwnd);
PLAT_API BOOL APIENTRY WinIsWindow(HAB hab, HWND hwnd);
PLAT_API HWND APIENTRY WinQueryWindow(HWND hwnd, LONG cmd);
PLAT_API HWND APIENTRY WinWindowFromID(HWND hwndParent, ULONG id);
PLAT_API BOOL APIENTRY WinIsChild(HWND hwnd, HWND hwndParent);
/* Moves the window to the top of the new parent's children. */
PLAT_API BOOL APIENTRY WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL fRedraw);
PLAT_API BOOL APIENTRY WinSetOwner(HWND hwnd, HWND hwndNewOwner);
PLAT_API HWND APIENTRY WinQueryDesktopWindow(HAB hab, HDC hdc);
PLAT_API HWND APIENTRY WinQueryObjectWindow(HWND hwndDesktop);
PLAT_API HAB APIENTRY WinQueryAnchorBlock(HWND hwnd);
/* The process and the thread (the system's thread id) that own the window. */
PLAT_API BOOL APIENTRY WinQueryWindowProcess(HWND hwnd, PPID ppid, PTID ptid);
/* Installs a new window procedure and returns the previous one, to which
 * the new procedure passes what it does not handle. */
PLAT_API PFNWP APIENTRY WinSubclassWindow(HWND hwnd, PFNWP pfnwp);

/* Text: stored by the default window procedure through
 * WM_SETWINDOWPARAMS / WM_QUERYWINDOWPARAMS, so a class may keep its own. */
PLAT_API BOOL APIENTRY WinSetWindowText(HWND hwnd, PCSZ pszText);
PLAT_API LONG APIENTRY WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer);
PLAT_API LONG APIENTRY WinQueryWindowTextLength(HWND hwnd);

/* State.  Both keep the style bits (WS_DISABLED, WS_VISIBLE) and tell the
 * window of a change (WM_ENABLE, WM_SHOW). */
PLAT_API BOOL APIENTRY WinEnableWindow(HWND hwnd, BOOL fEnable);
PLAT_API BOOL APIENTRY WinIsWindowEnabled(HWND hwnd);
PLAT_API BOOL APIENTRY WinShowWindow(HWND hwnd, BOOL fShow);
/* TRUE when the window and all its ancestors up to the desktop are visible;
 * object windows are never visible. */
PLAT_API BOOL APIENTRY WinIsWindowVisible(HWND hwnd);

/* ----- Window words ---------------------------------------------------- */

/* Offsets 0 and up address the class's window data in bytes; every 4-byte
 * offset is a slot that holds a pointer, a ULONG or two USHORTs (offset +0
 * the low, +2 the high half).  Negative offsets are the system's words. */
#define QWL_USER 0
#define QWS_USER 0
#define QWS_ID (-1)         /* USHORT: window id */
#define QWL_STYLE (-2)      /* ULONG: window style */
#define QWP_PFNWP (-3)      /* pointer: window procedure */
#define QWL_HMQ (-4)        /* ULONG, read only: the owning queue */
#define QWS_XRESTORE (-5)   /* USHORT: restore rectangle of a frame */
#define QWS_YRESTORE (-6)
#define QWS_CXRESTORE (-7)
#define QWS_CYRESTORE (-8)
#define QWS_XMINIMIZE (-9)  /* USHORT: icon position of a minimised frame */
#define QWS_YMINIMIZE (-10)

PLAT_API BOOL APIENTRY WinSetWindowPtr(HWND hwnd, LONG index, PVOID p);
PLAT_API PVOID APIENTRY WinQueryWindowPtr(HWND hwnd, LONG index);
PLAT_API BOOL APIENTRY WinSetWindowULong(HWND hwnd, LONG index, ULONG ul);
PLAT_API ULONG APIENTRY WinQueryWindowULong(HWND hwnd, LONG index);
PLAT_API BOOL APIENTRY WinSetWindowUShort(HWND hwnd, LONG index, USHORT us);
PLAT_API USHORT APIENTRY WinQueryWindowUShort(HWND hwnd, LONG index);

/* ----- Messages -------------------------------------------------------- */

/* To a window of another thread, waits for the reply (see the top). */
PLAT_API MRESULT APIENTRY WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
/* FALSE when the window is unknown or its queue is full.  hwnd NULLHANDLE
 * posts to the calling thread's queue. */
PLAT_API BOOL APIENTRY WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
PLAT_API BOOL APIENTRY WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2);
/* Waits for the next message of the calling thread's queue (sent messages
 * are run meanwhile) and answers FALSE for WM_QUIT.  hwndFilter limits it
 * to a window and its descendants; msgFirst..msgLast to a range of
 * messages (both 0: all; msgFirst above msgLast: all but those between). */
PLAT_API BOOL APIENTRY WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFirst, ULONG msgLast);
#define PM_REMOVE 0x0001
#define PM_NOREMOVE 0x0000
/* As WinGetMsg without waiting: FALSE when nothing is there. */
PLAT_API BOOL APIENTRY WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFirst, ULONG msgLast,
                                  ULONG fl);
PLAT_API MRESULT APIENTRY WinDispatchMsg(HAB hab, PQMSG pqmsg);
/* TRUE while the calling thread runs a message sent by another thread. */
PLAT_API BOOL APIENTRY WinInSendMsg(HAB hab);
PLAT_API MRESULT APIENTRY WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

/* ----- Timers ---------------------------------------------------------- */

/* Application timer ids go up to TID_USERMAX; a timer started without a
 * window gets an id above it and its WM_TIMER has no window. */
#define TID_USERMAX 0x7FFF

/* Starts or restarts timer idTimer (1..0xFFFF) of a window of the calling
 * thread: WM_TIMER with the id in mp1 every dtTimeout ms.  Returns the
 * timer id, 0 on failure. */
PLAT_API ULONG APIENTRY WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG dtTimeout);
PLAT_API BOOL APIENTRY WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer);

/* ----- System values --------------------------------------------------- */

/* Values fixed by the layer (pixels unless said otherwise); the display
 * sets the screen size when it opens:
 *   screen 1024 x 768; icon and pointer 32 x 32; title bar 20; menu bar 20;
 *   sizing border 4 x 4; thin border 1 x 1; dialog border 3 x 3;
 *   minimise/maximise button 20 x 20; scroll bars, arrows and sliders 16;
 *   mouse present with 3 buttons; double click 500 ms within 4 x 4;
 *   cursor blink 500 ms; scroll rates 200 ms first, 50 ms after;
 *   minimum tracking size 100 x 40; alarm on. */
#define SV_SWAPBUTTON 0
#define SV_DBLCLKTIME 1
#define SV_CXDBLCLK 2
#define SV_CYDBLCLK 3
#define SV_CXSIZEBORDER 4
#define SV_CYSIZEBORDER 5
#define SV_ALARM 6
#define SV_CURSORRATE 7
#define SV_FIRSTSCROLLRATE 8
#define SV_SCROLLRATE 9
#define SV_CXBORDER 10
#define SV_CYBORDER 11
#define SV_CXDLGFRAME 12
#define SV_CYDLGFRAME 13
#define SV_CXVSCROLL 14
#define SV_CYHSCROLL 15
#define SV_CYVSCROLLARROW 16
#define SV_CXHSCROLLARROW 17
#define SV_CXPOINTER 18
#define SV_CYPOINTER 19
#define SV_CXSCREEN 20
#define SV_CYSCREEN 21
#define SV_CXFULLSCREEN 22
#define SV_CYFULLSCREEN 23
#define SV_MOUSEPRESENT 24
#define SV_CMOUSEBUTTONS 25
#define SV_CXMINTRACK 26
#define SV_CYMINTRACK 27
#define SV_CXVSLIDER 28
#define SV_CYHSLIDER 29
#define SV_CYTITLEBAR 30
#define SV_KEYBOARDPRESENT 31
#define SV_CXMINMAXBUTTON 33
#define SV_CYMINMAXBUTTON 34
#define SV_CYMENU 35
#define SV_CXICON 38
#define SV_CYICON 39
#define SV_CSYSVALUES 40

/* 0 for an unknown value. */
PLAT_API LONG APIENTRY WinQuerySysValue(HWND hwndDesktop, LONG iSysValue);
/* Only the user's preferences can be set: SV_ALARM, SV_SWAPBUTTON, the
 * double-click time and area, the cursor rate and the scroll rates. */
PLAT_API BOOL APIENTRY WinSetSysValue(HWND hwndDesktop, LONG iSysValue, LONG lValue);

#define WA_WARNING 0
#define WA_NOTE 1
#define WA_ERROR 2
/* Sounds nothing while SV_ALARM is 0; FALSE for an unknown kind. */
PLAT_API BOOL APIENTRY WinAlarm(HWND hwndDesktop, ULONG rgfType);

/* ----- Message boxes and dialogs --------------------------------------- */

/* Buttons (low 4 bits) */
#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_RETRYCANCEL 0x0002
#define MB_ABORTRETRYIGNORE 0x0003
#define MB_YESNO 0x0004
#define MB_YESNOCANCEL 0x0005
#define MB_CANCEL 0x0006
#define MB_ENTER 0x0007
#define MB_ENTERCANCEL 0x0008
/* Icons (bits 4-7) */
#define MB_NOICON 0x0000
#define MB_ICONQUESTION 0x0010
#define MB_ICONEXCLAMATION 0x0020
#define MB_ICONASTERISK 0x0030
#define MB_ICONHAND 0x0040
#define MB_QUERY MB_ICONQUESTION
#define MB_WARNING MB_ICONEXCLAMATION
#define MB_INFORMATION MB_ICONASTERISK
#define MB_CRITICAL MB_ICONHAND
#define MB_ERROR MB_ICONHAND
/* Default button (bits 8-11) */
#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200
/* Modality and frame */
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_HELP 0x2000
#define MB_MOVEABLE 0x4000

#define MBID_OK 1
#define MBID_CANCEL 2
#define MBID_ABORT 3
#define MBID_RETRY 4
#define MBID_IGNORE 5
#define MBID_YES 6
#define MBID_NO 7
#define MBID_HELP 8
#define MBID_ENTER 9
#define MBID_ERROR 0xFFFF

#define DID_OK 1
#define DID_CANCEL 2
#define DID_ERROR 0xFFFF

/* Modal; answers the button pressed, MBID_ERROR for a bad style.  Without a
 * display each call is recorded and answered by the test script
 * (plat/wintest.h), else by the style's default button. */
PLAT_API ULONG APIENTRY WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption,
                                      ULONG idWindow, ULONG flStyle);
/* Runs dialog template idDlg of module hmod (0: the program) modally and
 * answers the value given to WinDismissDlg; DID_ERROR when the template
 * does not exist or the dialog cannot be made. */
PLAT_API ULONG APIENTRY WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod,
                                  ULONG idDlg, PVOID pCreateParams);

/* ----- Position, size and visibility ----------------------------------- */

/* Every window has a rectangle in its parent's coordinates: x, y is its
 * lower left corner (y grows upwards), cx, cy its size.  A top-level window
 * (parent HWND_DESKTOP) is a window of its own on the screen, in screen
 * coordinates; its children draw into it.
 *
 * WinSetWindowPos applies what fl asks for, in this order, and tells the
 * window (all sent):
 *   1. SWP_MINIMIZE / SWP_MAXIMIZE / SWP_RESTORE that change the state: the
 *      new place is worked out (minimised: an icon slot at the parent's
 *      bottom, or the QWS_XMINIMIZE/QWS_YMINIMIZE words when set, SV_CXICON
 *      x SV_CYICON; maximised: the whole parent, the screen for a top-level
 *      window; restored: the restore words, unless SWP_MOVE / SWP_SIZE give
 *      a place) and WM_MINMAXFRAME (mp1 PSWP of the new place with the state
 *      flag, SWP_MOVE and SWP_SIZE) goes to the window while its old state
 *      still holds; it may change the record.
 *   2. WM_ADJUSTWINDOWPOS (mp1 PSWP) before a move or size, unless
 *      SWP_NOADJUST; the window may change the record.
 *   3. The change itself: state bits WS_MINIMIZED / WS_MAXIMIZED, place,
 *      z-order (SWP_ZORDER: HWND_TOP, HWND_BOTTOM or behind a sibling),
 *      visibility (SWP_SHOW, SWP_HIDE).  While a window is neither minimised
 *      nor maximised its restore words follow every move and size.
 *   4. WM_SHOW (mp1 new visibility) when that changed; WM_SIZE (mp1 old,
 *      mp2 new cx/cy) when the size changed; WM_MOVE to the window and each
 *      descendant whose class has CS_MOVENOTIFY when its place on the screen
 *      changed; WM_WINDOWPOSCHANGED (mp1 PSWP of two records, the new place
 *      and the old, mp2 the flags applied) when place, size, z-order or
 *      state changed.  Showing or hiding alone gives only WM_SHOW.
 *   5. SWP_ACTIVATE: a top-level window is activated (WinSetActiveWindow);
 *      a child gets the focus unless it already holds it.  SWP_DEACTIVATE
 *      of the active window activates the next visible top-level window.
 * What the window covered before and covers after is invalidated. */
PLAT_API BOOL APIENTRY WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy,
                                       ULONG fl);
/* WinSetWindowPos for each record in turn; FALSE when any failed. */
PLAT_API BOOL APIENTRY WinSetMultWindowPos(HAB hab, const SWP *pswp, ULONG cswp);
/* fl holds SWP_MOVE | SWP_SIZE, SWP_SHOW or SWP_HIDE by WS_VISIBLE, and
 * the state: SWP_MINIMIZE, SWP_MAXIMIZE, or SWP_RESTORE for a window in
 * neither state, so a saved record puts the window back as it was. */
PLAT_API BOOL APIENTRY WinQueryWindowPos(HWND hwnd, PSWP pswp);
/* 0, 0, cx, cy (the screen for HWND_DESKTOP). */
PLAT_API BOOL APIENTRY WinQueryWindowRect(HWND hwnd, PRECTL prclDest);
/* Converts points from one window's coordinates to another's; either may
 * be HWND_DESKTOP (screen coordinates). */
PLAT_API BOOL APIENTRY WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt);
/* The topmost visible child of hwnd under the point (hwnd's coordinates),
 * its topmost visible descendant there with fChildren, hwnd itself when no
 * child is there, NULLHANDLE when the point is outside hwnd.  Group boxes
 * and frames (static controls) let the point through. */
PLAT_API HWND APIENTRY WinWindowFromPoint(HWND hwnd, const POINTL *pptl, BOOL fChildren);
/* The place a new main window should take: three quarters of the screen
 * across and up, cascaded one title bar down and right per call (eight
 * places, then from the start); fl SWP_MOVE | SWP_SIZE. */
PLAT_API BOOL APIENTRY WinQueryTaskSizePos(HAB hab, ULONG idProcess, PSWP pswp);
/* FALSE: the window stops showing changes (it counts as hidden, keeps its
 * pixels and is not repainted); TRUE: it shows again and is repainted once.
 * Neither tells the window (no WM_SHOW). */
PLAT_API BOOL APIENTRY WinEnableWindowUpdate(HWND hwnd, BOOL fEnable);

/* ----- Painting -------------------------------------------------------- */

/* Each window keeps an update region.  WM_PAINT is made when a queue has
 * nothing else to do (after posted messages, input and timers), for a
 * visible window with a non-empty region, parents before children; it never
 * takes a place in the queue.  A window that handles WM_PAINT without
 * validating is validated once its procedure returns.  The default window
 * procedure paints the region with SYSCLR_WINDOW.
 *
 * Invalidating a window adds to its region; its visible children get their
 * part too with fIncludeChildren, or when the window lacks WS_CLIPCHILDREN
 * (it then paints over them).  Hidden windows are not invalidated; hiding
 * drops the region.  prcl NULL means the whole window; HWND_DESKTOP means
 * every top-level window. */
PLAT_API BOOL APIENTRY WinInvalidateRect(HWND hwnd, const RECTL *prcl, BOOL fIncludeChildren);
PLAT_API BOOL APIENTRY WinValidateRect(HWND hwnd, const RECTL *prcl, BOOL fIncludeChildren);
/* The bounds of the update region; FALSE when it is empty. */
PLAT_API BOOL APIENTRY WinQueryUpdateRect(HWND hwnd, PRECTL prcl);
/* Sends WM_PAINT now to the window and its descendants that need it. */
PLAT_API BOOL APIENTRY WinUpdateWindow(HWND hwnd);
/* A presentation space on the window (hps NULLHANDLE: a new one; else the
 * given space is moved onto the window), clipped to the update region and
 * to what is visible of the window: inside every ancestor, outside visible
 * siblings above it and above each ancestor, and outside its visible
 * children when it has WS_CLIPCHILDREN.  The region is validated;
 * prclPaint gets its bounds (empty outside WM_PAINT when nothing was
 * invalid).  WinEndPaint shows what was painted and releases a space that
 * WinBeginPaint made. */
PLAT_API HPS APIENTRY WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint);
PLAT_API BOOL APIENTRY WinEndPaint(HPS hps);
/* A space on what is visible of the window, for drawing outside WM_PAINT;
 * WinReleasePS shows the drawing and releases it (drawing through a space
 * still held is shown whenever its queue runs out of messages). */
PLAT_API HPS APIENTRY WinGetPS(HWND hwnd);
PLAT_API BOOL APIENTRY WinReleasePS(HPS hps);
/* The RGB value of a system colour (SYSCLR_*), 0 for an unknown one. */
PLAT_API LONG APIENTRY WinQuerySysColor(HWND hwndDesktop, LONG clr, LONG lReserved);

/* ----- Focus, activation and capture ------------------------------------ */

/* One window has the keyboard focus and one top-level window, the one
 * holding it, is active.  WinSetFocus sends, all sent, in this order:
 *   WM_FOCUSCHANGE to the window losing the focus (mp1 the new focus,
 *     mp2 MPFROM2SHORT(FALSE, 0)) and WM_SETFOCUS (mp1 the new focus, mp2
 *     FALSE);
 *   when the active top-level window changes, WM_ACTIVATE to the old one
 *     (mp1 FALSE, mp2 the new one), then to the new one (mp1 TRUE, mp2 the
 *     old one), which is raised and given the display's keyboard focus;
 *   WM_FOCUSCHANGE to the window getting the focus (mp1 the old focus, mp2
 *     MPFROM2SHORT(TRUE, 0)) and WM_SETFOCUS (mp1 the old focus, mp2 TRUE).
 * The default window procedure passes WM_FOCUSCHANGE to the parent, so a
 * frame inside another window sees focus moving into it.  The focus
 * cannot go to a disabled window or one being destroyed.  HWND_DESKTOP or
 * NULLHANDLE takes the focus away.  A window that is hidden or destroyed
 * while it holds the focus hands it to its parent; a top-level window hands
 * it (by activation) to its owner when that is visible, else to the
 * topmost visible top-level window. */
PLAT_API BOOL APIENTRY WinSetFocus(HWND hwndDesktop, HWND hwndSetFocus);
PLAT_API HWND APIENTRY WinQueryFocus(HWND hwndDesktop);
/* Activates the top-level window holding hwnd: the focus goes to the
 * window of it that last held the focus, else to the top-level window. */
PLAT_API BOOL APIENTRY WinSetActiveWindow(HWND hwndDesktop, HWND hwnd);
PLAT_API HWND APIENTRY WinQueryActiveWindow(HWND hwndDesktop);
/* Mouse messages go to the capture window, whatever lies under the
 * pointer, until it is released (NULLHANDLE or HWND_DESKTOP). */
PLAT_API BOOL APIENTRY WinSetCapture(HWND hwndDesktop, HWND hwnd);
PLAT_API HWND APIENTRY WinQueryCapture(HWND hwndDesktop);
/* The mouse pointer in screen coordinates. */
PLAT_API BOOL APIENTRY WinQueryPointerPos(HWND hwndDesktop, PPOINTL pptl);

/* ----- Keyboard and mouse input ----------------------------------------- */

/* WM_CHAR goes to the focus window: mp1 = MPFROM2SHORT(fs, MAKESHORT(repeat,
 * scancode)), mp2 = MPFROM2SHORT(chr, vkey).  chr is the code page 437
 * character (with Ctrl or Alt the letter itself); a character the code page
 * cannot hold comes with KC_INVALIDCHAR and chr 0.  The default window
 * procedure sends WM_CHAR on to the owner, else to the parent (not the
 * desktop), and answers with its reply.  A key release comes with KC_KEYUP
 * and the same chr and vkey; KC_LONEKEY marks the release of Shift, Ctrl or
 * Alt pressed alone.  Keys for a disabled window, or with no focus, are
 * dropped. */
#define KC_CHAR 0x0001
#define KC_VIRTUALKEY 0x0002
#define KC_SCANCODE 0x0004
#define KC_SHIFT 0x0008
#define KC_CTRL 0x0010
#define KC_ALT 0x0020
#define KC_KEYUP 0x0040
#define KC_PREVDOWN 0x0080
#define KC_LONEKEY 0x0100
#define KC_DEADKEY 0x0200
#define KC_COMPOSITE 0x0400
#define KC_INVALIDCOMP 0x0800
#define KC_INVALIDCHAR 0x1000

#define VK_BUTTON1 0x01
#define VK_BUTTON2 0x02
#define VK_BUTTON3 0x03
#define VK_BREAK 0x04
#define VK_BACKSPACE 0x05
#define VK_TAB 0x06
#define VK_BACKTAB 0x07
#define VK_NEWLINE 0x08 /* the main Enter key */
#define VK_SHIFT 0x09
#define VK_CTRL 0x0A
#define VK_ALT 0x0B
#define VK_ALTGRAF 0x0C
#define VK_PAUSE 0x0D
#define VK_CAPSLOCK 0x0E
#define VK_ESC 0x0F
#define VK_SPACE 0x10
#define VK_PAGEUP 0x11
#define VK_PAGEDOWN 0x12
#define VK_END 0x13
#define VK_HOME 0x14
#define VK_LEFT 0x15
#define VK_UP 0x16
#define VK_RIGHT 0x17
#define VK_DOWN 0x18
#define VK_PRINTSCRN 0x19
#define VK_INSERT 0x1A
#define VK_DELETE 0x1B
#define VK_SCRLLOCK 0x1C
#define VK_NUMLOCK 0x1D
#define VK_ENTER 0x1E /* the Enter key of the numeric keypad */
#define VK_F1 0x20
#define VK_F2 0x21
#define VK_F3 0x22
#define VK_F4 0x23
#define VK_F5 0x24
#define VK_F6 0x25
#define VK_F7 0x26
#define VK_F8 0x27
#define VK_F9 0x28
#define VK_F10 0x29
#define VK_F11 0x2A
#define VK_F12 0x2B

/* Mouse messages go to the capture window, else to the topmost visible
 * window under the pointer: mp1 = MPFROM2SHORT(x, y) in that window's
 * coordinates, mp2 = MPFROM2SHORT(0, KC_SHIFT | KC_CTRL | KC_ALT held).
 * Button 1 is the left button, 2 the right, 3 the middle (SV_SWAPBUTTON
 * swaps 1 and 2).  The second press of a double click comes as
 * WM_BUTTONnDBLCLK instead of WM_BUTTONnDOWN.  A press on a top-level window
 * that is not active activates it first.  Mouse input for a disabled window
 * (or one inside a disabled window) is dropped.  The wheel is not
 * reported.  The default window procedure sets the arrow pointer on
 * WM_MOUSEMOVE.
 *
 * The end of the session (SIGTERM, SIGINT, SIGHUP, the X server going
 * away) posts WM_SAVEAPPLICATION to every main window (a top-level window
 * without an owner), topmost first, and then WM_QUIT to the queue of the
 * first main window made that still exists, unless that queue called
 * WinCancelShutdown(hmq, TRUE).  A close asked for by the window manager
 * posts WM_CLOSE to that top-level window. */

/* ----- Mouse pointers ---------------------------------------------------- */

/* System pointers.  A pointer handle names one of these shapes (or, later,
 * a loaded icon); the display shows the one set last while the pointer is
 * shown (the show count is above 0, as it is at start). */
#define SPTR_ARROW 1
#define SPTR_TEXT 2
#define SPTR_WAIT 3
#define SPTR_SIZE 4
#define SPTR_MOVE 5
#define SPTR_SIZENWSE 6
#define SPTR_SIZENESW 7
#define SPTR_SIZEWE 8
#define SPTR_SIZENS 9
#define SPTR_APPICON 10
#define SPTR_ICONINFORMATION 11
#define SPTR_ICONQUESTION 12
#define SPTR_ICONERROR 13
#define SPTR_ICONWARNING 14
#define SPTR_ILLEGAL 18

PLAT_API HPOINTER APIENTRY WinQuerySysPointer(HWND hwndDesktop, LONG iptr, BOOL fCopy);
PLAT_API BOOL APIENTRY WinSetPointer(HWND hwndDesktop, HPOINTER hptr);
PLAT_API HPOINTER APIENTRY WinQueryPointer(HWND hwndDesktop);
/* Adds 1 to the show count for TRUE, takes 1 off for FALSE. */
PLAT_API BOOL APIENTRY WinShowPointer(HWND hwndDesktop, BOOL fShow);
/* A pointer (icon) resource idres of module hmod (0: the program);
 * NULLHANDLE when the module has no such resource. */
PLAT_API HPOINTER APIENTRY WinLoadPointer(HWND hwndDesktop, HMODULE hmod, ULONG idres);
PLAT_API BOOL APIENTRY WinDestroyPointer(HPOINTER hptr);

/* ----- Presentation parameters ------------------------------------------ */

/* A window's own colours and font, inherited by its children unless they set
 * their own.  A font is a text "points.face name", such as "10.Helv";
 * colours are 4-byte RGB values.  Setting one sends WM_PRESPARAMCHANGED
 * (mp1 the attribute) to the window and to the children that inherit it. */
#define PP_FOREGROUNDCOLOR 1
#define PP_FOREGROUNDCOLORINDEX 2
#define PP_BACKGROUNDCOLOR 3
#define PP_BACKGROUNDCOLORINDEX 4
#define PP_HILITEFOREGROUNDCOLOR 5
#define PP_HILITEBACKGROUNDCOLOR 7
#define PP_DISABLEDFOREGROUNDCOLOR 9
#define PP_BORDERCOLOR 13
#define PP_FONTNAMESIZE 15
#define PP_USER 0x8000

/* WinQueryPresParam: look in the window only, or in its ancestors too. */
#define QPF_NOINHERIT 0x0001

PLAT_API BOOL APIENTRY WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam);
PLAT_API BOOL APIENTRY WinRemovePresParam(HWND hwnd, ULONG id);
/* Copies at most cbBuf bytes of the first of id1, id2 found; answers the
 * bytes copied (0 when neither is set) and the attribute in *pulIdFound. */
PLAT_API ULONG APIENTRY WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG pulIdFound, ULONG cbBuf,
                                          PVOID pbBuf, ULONG fs);

PLAT_EXTERN_C_END

#ifdef __cplusplus
static_assert(sizeof(SWP) == 36, "SWP is stored as 36 bytes");
static_assert(offsetof(SWP, x) == 16 && offsetof(SWP, hwnd) == 24, "SWP fields in their stored order");
#endif

/* Frames, menus, accelerator tables, icons and the switch list. */
#include "plat/winframe.h"

#endif
