/* Desktop services beside the windowing: the channel between copies of a
 * program, desktop notifications, and text for the terminal.
 *
 * Every service is optional at run time: a call whose service is missing
 * (no session bus, no notification daemon) answers ERROR_NOT_SUPPORTED and
 * changes nothing, so the program goes on without it. */
#ifndef PLAT_DESK_H
#define PLAT_DESK_H

#include "plat/types.h"

PLAT_EXTERN_C_BEGIN

/* ----- The channel between copies ----------------------------------------
 * One Unix socket per name, user and display in the private runtime
 * directory (mode 0600), beside a lock file that the copy holding the
 * channel keeps for its whole run.  Only processes of the same user are
 * heard (their credentials are checked on both ends).  A request is one
 * message of 1 to CHANNEL_MAX_REQUEST bytes; a reply is a 32-bit status
 * and up to CHANNEL_MAX_REPLY bytes. */

typedef ULONG HCHANNEL;
typedef ULONG HCHANREQ;

#define CHANNEL_MAX_REQUEST 32768
#define CHANNEL_MAX_REPLY (16u * 1024u * 1024u)

/* Status of a refused request: too long, empty or unreadable. */
#define CHANNEL_STATUS_REFUSED 0xFFFFFFFFu

/* Takes the channel's lock, waiting up to waitMs for a holder that lets it
 * go.  NO_ERROR; ERROR_PIPE_BUSY while another process holds it;
 * ERROR_ACCESS_DENIED when the runtime directory is not private. */
PLAT_API APIRET PlatChannelOpen(PCSZ name, ULONG waitMs, HCHANNEL *phch);
/* Starts hearing requests: the socket is made anew (one left by a copy
 * that is gone is replaced), and each request that passes the checks is
 * posted to hwnd as msg with mp1 = the request's handle and mp2 = its
 * length.  The receiver answers every handle with PlatChannelReply. */
PLAT_API APIRET PlatChannelListen(HCHANNEL hch, HWND hwnd, ULONG msg);
/* Stops hearing, removes the socket and lets the lock go. */
PLAT_API APIRET PlatChannelClose(HCHANNEL hch);

/* The request's bytes into the buffer; *pcbActual gets their number.
 * ERROR_BUFFER_OVERFLOW when the buffer is smaller (nothing copied). */
PLAT_API APIRET PlatChannelQueryRequest(HCHANREQ hreq, PVOID buffer, ULONG cb, PULONG pcbActual);
/* Answers the request and forgets its handle. */
PLAT_API APIRET PlatChannelReply(HCHANREQ hreq, ULONG status, const void *data, ULONG cb);

/* Sends a request to the copy holding the channel and waits up to
 * timeoutMs for the whole reply: *pReply is a heap block (free it with
 * PlatChannelFreeReply; a zero is put behind its bytes).  ERROR_FILE_NOT_FOUND
 * when no copy answers (no socket, or nobody behind it), ERROR_TIMEOUT when
 * the reply does not come in time, ERROR_ACCESS_DENIED when the other end is
 * another user's. */
PLAT_API APIRET PlatChannelCall(PCSZ name, const void *request, ULONG cb, ULONG timeoutMs, ULONG *pStatus,
                                PVOID *pReply, PULONG pcbReply);
PLAT_API void PlatChannelFreeReply(PVOID reply);

/* ----- Desktop notifications ---------------------------------------------
 * Notifications go to the session bus's notification service.  Each is
 * named by the caller's tag: showing a tag again replaces its notification
 * in place; the service's answers (an action chosen) are posted to the
 * window given to PlatNotifyStart. */

#define NOTIFY_MAX_ACTIONS 4
#define NOTIFY_URGENCY_LOW 0
#define NOTIFY_URGENCY_NORMAL 1
#define NOTIFY_URGENCY_CRITICAL 2

/* PlatNotifyShow: only replace a notification of the tag still shown;
 * none is made anew. */
#define NOTIFY_ONLY_IF_SHOWN 0x0001

typedef struct _NOTIFYREQUEST {
  PCSZ appName;  /* application name, code page 437 */
  PCSZ icon;     /* icon name (the program's own 48x48 icon beside the data
                  * directory when there is one) or an absolute file name */
  PCSZ summary;  /* one line, code page 437 */
  PCSZ body;     /* plain text, code page 437: escaped for the service's markup here */
  ULONG urgency; /* NOTIFY_URGENCY_... */
  ULONG cActions;                          /* up to NOTIFY_MAX_ACTIONS */
  PCSZ actions[NOTIFY_MAX_ACTIONS];        /* labels; the first is the default action */
} NOTIFYREQUEST, *PNOTIFYREQUEST;

/* Connects to the session bus.  An action chosen on a notification is
 * posted to hwnd as msg with mp1 = the tag and mp2 = the action's index.
 * ERROR_NOT_SUPPORTED when there is no session bus. */
PLAT_API APIRET PlatNotifyStart(HWND hwnd, ULONG msg);
/* Shows (or replaces) the tag's notification.  ERROR_NOT_SUPPORTED when not
 * started; the service's own failure is not reported. */
PLAT_API APIRET PlatNotifyShow(ULONG tag, const NOTIFYREQUEST *request, ULONG flags);
/* Closes the tag's notification when one is shown. */
PLAT_API APIRET PlatNotifyClose(ULONG tag);
/* Closes the notifications still shown (their actions would reach nobody)
 * and ends the connection. */
PLAT_API void PlatNotifyStop(void);

/* ----- Text for the terminal ---------------------------------------------- */

/* Code page 437 to UTF-8 into the buffer (cut at a whole character, always
 * zero-terminated); the bytes written without the zero. */
PLAT_API ULONG PlatTextToUtf8(PCSZ text, PSZ buffer, ULONG cb);
/* UTF-8 to code page 437.  ERROR_INVALID_DATA when a character has no code
 * page 437 form (nothing is stored for it then), ERROR_BUFFER_OVERFLOW when
 * the buffer is too small. */
PLAT_API APIRET PlatTextFromUtf8(PCSZ text, PSZ buffer, ULONG cb);

PLAT_EXTERN_C_END

#endif
