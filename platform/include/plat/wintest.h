/* Test hooks of the windowing layer: running a thread's messages without
 * waiting, scripting the answers of message boxes and dialogs, and reading
 * what the layer recorded of them and of alarms.
 *
 * The records are kept for the whole process, at most PLAT_TEST_MAX_RECORDS
 * of each kind (the oldest are dropped first); strings in them stay valid
 * until the matching reset. */
#ifndef PLAT_WINTEST_H
#define PLAT_WINTEST_H

#include "plat/types.h"
#include "plat/win.h"

PLAT_EXTERN_C_BEGIN

#define PLAT_TEST_MAX_RECORDS 1024

/* Runs, on the calling thread, every message sent to it, every posted
 * message and every timer that is due by the layer clock, until none is
 * left; never waits.  A WM_QUIT stops it and stays in the queue for the
 * next WinGetMsg.  Returns the number of messages run. */
PLAT_API ULONG PlatTestPumpMessages(HAB hab);

/* How the message that the calling thread's window procedure is running
 * now was delivered. */
#define PLAT_DELIVERY_NONE 0   /* not inside a window procedure */
#define PLAT_DELIVERY_SENT 1   /* WinSendMsg, from this thread or another */
#define PLAT_DELIVERY_POSTED 2 /* WinDispatchMsg of a posted message or WM_TIMER */
PLAT_API ULONG PlatTestQueryDelivery(void);

/* The name of a message ("WM_CREATE", "WM_USER+5"), as the trace prints it;
 * the text stays valid for the whole run. */
PLAT_API PCSZ PlatTestMessageName(ULONG msg);

/* ----- Message boxes --------------------------------------------------- */

typedef struct _PLATMSGBOXCALL {
  HWND hwndParent;
  HWND hwndOwner;
  PCSZ pszText;    /* "" when the call passed none */
  PCSZ pszCaption; /* "" when the call passed none */
  ULONG idWindow;
  ULONG flStyle;
  ULONG ulAnswer;  /* what WinMessageBox returned */
  BOOL fScripted;  /* the answer came from PlatTestQueueMsgBoxAnswer */
} PLATMSGBOXCALL, *PPLATMSGBOXCALL;

/* The next WinMessageBox answers mbid (first in, first out). */
PLAT_API void PlatTestQueueMsgBoxAnswer(ULONG mbid);
PLAT_API ULONG PlatTestQueryMsgBoxCount(void);
PLAT_API BOOL PlatTestQueryMsgBoxCall(ULONG index, PPLATMSGBOXCALL pCall);
/* Drops the recorded calls and the answers not yet used. */
PLAT_API void PlatTestResetMsgBoxes(void);

/* ----- Dialogs --------------------------------------------------------- */

typedef struct _PLATDLGBOXCALL {
  HWND hwndParent;
  HWND hwndOwner;
  PFNWP pfnDlgProc;
  HMODULE hmod;
  ULONG idDlg;
  PVOID pCreateParams;
  ULONG ulResult;  /* what WinDlgBox returned */
  BOOL fScripted;
} PLATDLGBOXCALL, *PPLATDLGBOXCALL;

/* A scripted dialog: runs in place of the dialog, on the caller's thread,
 * and returns the dialog's result.  It may write through pCreateParams or
 * send messages to the owner as the dialog would. */
typedef ULONG (*PLATDLGSCRIPT)(const PLATDLGBOXCALL *pCall, PVOID pUser);

#define PLAT_ANY_DIALOG 0xFFFFFFFFU

/* The next WinDlgBox of template idDlg (PLAT_ANY_DIALOG: of any template
 * that has no answer of its own) answers ulResult. */
PLAT_API void PlatTestQueueDlgBoxAnswer(ULONG idDlg, ULONG ulResult);
PLAT_API void PlatTestQueueDlgBoxScript(ULONG idDlg, PLATDLGSCRIPT pfnScript, PVOID pUser);
PLAT_API ULONG PlatTestQueryDlgBoxCount(void);
PLAT_API BOOL PlatTestQueryDlgBoxCall(ULONG index, PPLATDLGBOXCALL pCall);
PLAT_API void PlatTestResetDlgBoxes(void);

/* ----- Real dialogs and message boxes in tests ------------------------- *
 *
 * What an unscripted call does.  While PLAT_TEST is set (every test
 * process) and real dialogs are not enabled, an unscripted WinDlgBox shows
 * nothing and answers DID_ERROR, whether the template exists or not, and an
 * unscripted WinMessageBox answers its default button; both are recorded as
 * above with fScripted FALSE.  Outside tests, or once enabled, they run the
 * real dialog.
 *
 * No modal loop waits for ever under the headless display: once nothing is
 * left to run (no sent, posted or input message, no due timer, no paint)
 * and its driver (below) has had its turn, a dialog still open ends with
 * DID_ERROR, a message box with its default button.  A driver that wants
 * time to pass moves the test clock itself.
 *
 * A driver works a real modal dialog from inside its modal loop.  It is
 * called once, on the dialog's thread, when the dialog is shown, the owner
 * disabled, the focus inside the dialog and everything waiting has been
 * run (WM_INITDLG's posts and the first paint included).  It may type keys
 * (PlatTestPressKey), read texts and states, save pictures, and end the
 * dialog by keys or by WinDismissDlg; what it leaves in the queue runs
 * after it returns. */
typedef void (*PLATDLGDRIVER)(HWND hwndDlg, PVOID pUser);

/* The next WinDlgBox of template idDlg (PLAT_ANY_DIALOG: of any template
 * that has no entry of its own) runs the real dialog, driven by pfnDriver
 * (NULL: none; the dialog then ends once idle).  It takes its turn in one
 * queue with PlatTestQueueDlgBoxAnswer and PlatTestQueueDlgBoxScript.  The
 * call is recorded with fScripted FALSE and the dialog's own result; a
 * template that does not exist answers DID_ERROR without calling the
 * driver. */
PLAT_API void PlatTestQueueDlgBoxRun(ULONG idDlg, PLATDLGDRIVER pfnDriver, PVOID pUser);

/* The next WinMessageBox is drawn and run as a real dialog driven by
 * pfnDriver (NULL: none), in one queue with PlatTestQueueMsgBoxAnswer.
 * Recorded with fScripted FALSE and the button pressed. */
PLAT_API void PlatTestQueueMsgBoxRun(PLATDLGDRIVER pfnDriver, PVOID pUser);

/* A driver for the next modal loop that has none of its own: WinProcessDlg
 * of a dialog made with WinLoadDlg, or a dialog or message box run for real
 * because PlatTestEnableRealDialogs is on (first in, first out). */
PLAT_API void PlatTestQueueDlgDriver(PLATDLGDRIVER pfnDriver, PVOID pUser);

/* TRUE: unscripted WinDlgBox and WinMessageBox calls run the real dialogs
 * (each taking a driver of PlatTestQueueDlgDriver when there is one).
 * Answers the previous setting.  PlatTestResetDlgBoxes turns it off and
 * drops the drivers not yet used. */
PLAT_API BOOL PlatTestEnableRealDialogs(BOOL fEnable);

/* A key pressed and released as the keyboard would type it, into the
 * active window of the headless display, and the messages it causes run
 * (as PlatTestPumpMessages).  fs: KC_SHIFT, KC_CTRL, KC_ALT; usVk a VK_ key
 * (VK_TAB, VK_BACKTAB, VK_NEWLINE, VK_ESC, VK_LEFT ...), or 0 with chr the
 * character typed ('a', or the letter with KC_ALT / KC_CTRL).  FALSE when
 * the display is not the headless one, nothing is active or the key is
 * unknown. */
PLAT_API BOOL PlatTestPressKey(USHORT fs, USHORT usVk, USHORT chr);

/* How many modal loops ended because nothing was left to run (see above)
 * since the last PlatTestResetDlgBoxes. */
PLAT_API ULONG PlatTestQueryDlgIdleEnds(void);

/* ----- Alarms ---------------------------------------------------------- */

typedef struct _PLATALARMCALL {
  HWND hwndDesktop;
  ULONG rgfType;
  BOOL fSounded; /* FALSE while SV_ALARM was 0 */
} PLATALARMCALL, *PPLATALARMCALL;

PLAT_API ULONG PlatTestQueryAlarmCount(void);
PLAT_API BOOL PlatTestQueryAlarmCall(ULONG index, PPLATALARMCALL pCall);
PLAT_API void PlatTestResetAlarms(void);

/* ----- Windows on the display ------------------------------------------ */

/* Writes what the screen shows of the window (its part of its top-level
 * window's surface, as presented) to a PNG file. */
PLAT_API BOOL PlatTestSaveWindowPNG(HWND hwnd, PCSZ pszFile);
/* The colour 0xRRGGBB the screen shows at (x, y) of the window (window
 * coordinates), or -1 outside it or when it is not on the display. */
PLAT_API LONG PlatTestQueryWindowPelRGB(HWND hwnd, LONG x, LONG y);
/* The display surface of the window's top-level window, 0 for none (for
 * feeding it input through the headless display's hooks). */
PLAT_API ULONG PlatTestQueryWindowSurface(HWND hwnd);
/* TRUE while the headless display shows the window's top-level window as
 * asking for the user's attention (WinFlashWindow). */
PLAT_API BOOL PlatTestQueryWindowUrgent(HWND hwnd);

/* ----- The screen's scale ---------------------------------------------- */

/* Sets the scale of the screen in hundredths (200: a 192-dpi screen) as
 * the display would at start: fonts, dialog units, frame controls, menus,
 * borders, scroll bars and icons made from now on are sized for it.
 * Kept within 100..400.  Answers the previous scale. */
PLAT_API ULONG PlatTestSetScreenScale(ULONG ulHundredths);

PLAT_EXTERN_C_END

#endif
