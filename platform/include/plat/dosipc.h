/* Base services: threads, time, timers, event semaphores, named pipes,
 * tickets and sessions.
 *
 * Named objects ("\SEM32\..." semaphores and "\PIPE\..." pipes) live in a
 * private per-user runtime directory, so every process of the same user sees
 * them and nobody else does: $PLAT_RUNTIME_DIR when set, else
 * $XDG_RUNTIME_DIR/os2plat, else /tmp/os2plat-<uid>.  The directory must be
 * a real directory owned by the user and not writable by others (one that
 * is only readable by others is tightened to mode 0700); any other is
 * refused and named objects then fail with ERROR_ACCESS_DENIED. */
#ifndef PLAT_DOSIPC_H
#define PLAT_DOSIPC_H

#include "plat/types.h"
#include "plat/errors.h"

PLAT_EXTERN_C_BEGIN

/* ---- Threads -------------------------------------------------------------
 *
 * _beginthread starts fn(arg) on a new thread and returns its thread id (the
 * main thread is 1), or -1.  The caller's stack memory is not used: the
 * thread gets a stack of its own of stack_size bytes, raised to a floor
 * (64 KiB, four times that in sanitizer builds) since the layer's services
 * run on the caller's stack; 0 means the system default. */
PLAT_API int _beginthread(void (*fn)(void *), void *stack, unsigned stack_size, void *arg);
/* Ends the calling thread (as DosExit(EXIT_THREAD, 0)). */
PLAT_API void _endthread(void);

#define EXIT_THREAD 0
#define EXIT_PROCESS 1
/* EXIT_THREAD ends the calling thread; on the main thread it ends the process.
 * EXIT_PROCESS ends the process at once with the code: standard output
 * streams are flushed, but no static destructors or atexit handlers run, as
 * other threads may still be running. */
PLAT_API VOID DosExit(ULONG action, ULONG result);

/* Waits ms milliseconds of real time (also while the test clock is active,
 * so a stopped test clock never stalls a thread); 0 gives up the processor. */
PLAT_API APIRET DosSleep(ULONG ms);

#define PRTYS_PROCESS 0
#define PRTYS_PROCESSTREE 1
#define PRTYS_THREAD 2

#define PRTYC_NOCHANGE 0
#define PRTYC_IDLETIME 1
#define PRTYC_REGULAR 2
#define PRTYC_TIMECRITICAL 3
#define PRTYC_FOREGROUNDSERVER 4

#define PRTYD_MINIMUM (-31)
#define PRTYD_MAXIMUM 31

/* Sets the priority class and level of a thread (PRTYS_THREAD, id 0 = the
 * calling thread, else an id from _beginthread or 1 for the main thread) or
 * of every thread of the calling process (PRTYS_PROCESS, id 0 or the own
 * process id).  A new class starts at level 0; PRTYC_NOCHANGE keeps the
 * class; the delta moves the level, which stays within 0..31.
 * On Linux: PRTYC_IDLETIME is the SCHED_IDLE policy; the other
 * classes run under SCHED_OTHER at the niceness the process started with,
 * less a few steps for higher classes and levels where the system allows it.
 * Leaving the idle-time class needs the right to raise a priority
 * (RLIMIT_NICE or CAP_SYS_NICE); without it the call answers
 * ERROR_ACCESS_DENIED and the thread stays where it was. */
PLAT_API APIRET DosSetPriority(ULONG scope, ULONG priority_class, LONG delta, ULONG id);

/* ---- Date and time -------------------------------------------------------
 *
 * Local time of the layer's clock (plat/testclock.h), to the hundredth of a
 * second; weekday 0 = Sunday; timezone = minutes to add to local time to get
 * UTC (so -60 for UTC+1). */
PLAT_API APIRET DosGetDateTime(PDATETIME datetime);

/* ---- Event semaphores ----------------------------------------------------
 *
 * An event semaphore is posted or reset and counts the posts since the last
 * reset (count 0 exactly while reset; one created posted counts 1).
 * Unnamed semaphores belong to the creating process (DC_SEM_SHARED is
 * accepted and changes nothing).  Named ones ("\SEM32\...", any case,
 * either separator) are shared by every process of the same user through the
 * runtime directory, and exist for as long as any process has them open.
 * Waits are real time. */
typedef LHANDLE HSEM;

#define DC_SEM_SHARED 0x01
#define SEM_INDEFINITE_WAIT ((ULONG)0xFFFFFFFF)
#define SEM_IMMEDIATE_RETURN ((ULONG)0)

/* ERROR_DUPLICATE_NAME when the name exists (in any process), ERROR_INVALID_NAME
 * for a name outside "\SEM32\". */
PLAT_API APIRET DosCreateEventSem(PCSZ name, PHEV hev, ULONG attributes, BOOL posted);
/* By name (ERROR_SEM_NOT_FOUND when no process has it), or with name NULL an
 * own handle *hev opened once more.  A process holds one handle per
 * semaphore: opening it again answers the same handle and every open needs
 * its close. */
PLAT_API APIRET DosOpenEventSem(PCSZ name, PHEV hev);
/* ERROR_SEM_BUSY while a thread of this process waits on it. */
PLAT_API APIRET DosCloseEventSem(HEV hev);
/* ERROR_ALREADY_POSTED when it was posted (the post still counts),
 * ERROR_TOO_MANY_POSTS at 65535 posts. */
PLAT_API APIRET DosPostEventSem(HEV hev);
/* *count = posts since the last reset; ERROR_ALREADY_RESET when it was reset. */
PLAT_API APIRET DosResetEventSem(HEV hev, PULONG count);
PLAT_API APIRET DosQueryEventSem(HEV hev, PULONG count);
/* Returns when the semaphore is posted, or is posted while waiting (even if
 * it is reset again at once); ERROR_TIMEOUT after timeout ms. */
PLAT_API APIRET DosWaitEventSem(HEV hev, ULONG timeout);

/* ---- Timers --------------------------------------------------------------
 *
 * DosStartTimer posts the event semaphore hsem every ms milliseconds of the
 * layer's clock until DosStopTimer.  On the wall clock a timer thread posts
 * it; while the test clock is active the timer follows test time only:
 * every change of the test clock posts, before it returns, each period that
 * has passed (up to 64 at once; a jump of more periods counts as a clock
 * change, posts nothing and starts the period anew).  A timer whose
 * semaphore is closed stops posting. */
PLAT_API APIRET DosStartTimer(ULONG ms, HSEM hsem, PHTIMER htimer);
PLAT_API APIRET DosStopTimer(HTIMER htimer);

/* ---- Named pipes ---------------------------------------------------------
 *
 * Message pipes with one instance, blocking.  A pipe accepts clients of its
 * own process only: the pipe's name is visible to every process of the
 * user (a Unix socket in the runtime directory), but the data runs over a
 * connection made inside the process, and a connection from another process
 * is refused.  Pipe ends are file handles (DosRead, DosWrite, DosClose);
 * clients open them with DosOpen of the "\PIPE\..." name.
 *
 * Open mode: access (inbound: clients write; outbound: clients read;
 * duplex), inheritance and write-behind flags (handles are never inherited).
 * Pipe mode: NP_TYPE_MESSAGE | NP_READMODE_MESSAGE | 1 instance, blocking.
 * The inbound buffer is the connection's kernel buffer, sized to hold at
 * least inbound-buffer bytes of 8-byte messages where the system allows it;
 * a writer blocks only while it is full.  A message is at most
 * PIPE_MAX_MESSAGE bytes.
 *
 * A server read returns one whole message; a message longer than the read
 * buffer fills it and answers ERROR_MORE_DATA, the next read goes on with
 * the rest.  Once the client has closed, reads return 0 bytes.
 *
 * Answers:
 * - DosCreateNPipe: ERROR_PIPE_BUSY when the name is in use by a live pipe
 *   of this or another process (a stale name of a dead process is taken
 *   over); ERROR_INVALID_NAME outside "\PIPE\"; ERROR_INVALID_PARAMETER for
 *   modes other than the above.
 * - client open: ERROR_FILE_NOT_FOUND when no live pipe has the name;
 *   ERROR_PIPE_BUSY while the instance is connected to a client or
 *   disconnected; ERROR_ACCESS_DENIED when the pipe belongs to another
 *   process, or the access does not fit the pipe's direction.
 * - DosWaitNPipe: NO_ERROR once the instance is free (listening),
 *   ERROR_SEM_TIMEOUT after the time-out (0 = the pipe's default, itself 0 =
 *   50 ms; NP_INDEFINITE_WAIT), ERROR_FILE_NOT_FOUND / ERROR_ACCESS_DENIED
 *   as for the open.
 * A new pipe listens at once; after DosDisConnectNPipe it listens again
 * from DosConnectNPipe on. */
#define NP_ACCESS_INBOUND 0x0000
#define NP_ACCESS_OUTBOUND 0x0001
#define NP_ACCESS_DUPLEX 0x0002
#define NP_INHERIT 0x0000
#define NP_NOINHERIT 0x0080
#define NP_WRITEBEHIND 0x0000
#define NP_NOWRITEBEHIND 0x4000

#define NP_READMODE_BYTE 0x0000
#define NP_READMODE_MESSAGE 0x0100
#define NP_TYPE_BYTE 0x0000
#define NP_TYPE_MESSAGE 0x0400
#define NP_WAIT 0x0000
#define NP_NOWAIT 0x8000
#define NP_UNLIMITED_INSTANCES 0x00FF

#define NP_INDEFINITE_WAIT ((ULONG)0xFFFFFFFF)
#define NP_DEFAULT_WAIT ((ULONG)0)

#define PIPE_MAX_MESSAGE 65535

PLAT_API APIRET DosCreateNPipe(PCSZ name, PHPIPE hpipe, ULONG open_mode, ULONG pipe_mode,
                               ULONG out_buffer, ULONG in_buffer, ULONG timeout);
/* Listens and waits for a client; NO_ERROR at once when one is connected.
 * ERROR_BROKEN_PIPE when the pipe is closed meanwhile. */
PLAT_API APIRET DosConnectNPipe(HPIPE hpipe);
/* Drops the client (its writes fail with ERROR_BROKEN_PIPE from then on). */
PLAT_API APIRET DosDisConnectNPipe(HPIPE hpipe);
PLAT_API APIRET DosWaitNPipe(PCSZ name, ULONG timeout);

/* ---- Tickets -------------------------------------------------------------
 *
 * A 32-bit stand-in for an address, for messages that have room for 32 bits
 * only (the writer pipe's): the sender issues a ticket for an object of its
 * process, the receiver of the same process redeems it once.  Redeeming a
 * ticket that was never issued or is redeemed already answers NULL.  At most
 * PLAT_TICKETS_MAX tickets are outstanding; beyond, issuing answers 0. */
#define PLAT_TICKETS_MAX (1u << 20)
PLAT_API ULONG PlatTicketIssue(void *object);
PLAT_API void *PlatTicketRedeem(ULONG ticket);

/* ---- Sessions ------------------------------------------------------------
 *
 * The record keeps the fields, in this order, of the original 60-byte
 * record; the string members are pointers, so its size here is
 * sizeof(STARTDATA), not 60.  Length still counts in the original record's
 * bytes: 60 (or sizeof(STARTDATA)) means every field is given, a smaller
 * Length leaves out the fields that lay beyond it there (at least 24:
 * through TermQ).  Read: Related, PgmTitle, PgmName, PgmInputs, Environment,
 * InheritOpt, SessionType, ObjectBuffer/ObjectBuffLen; the others are
 * accepted and have no effect here.
 *
 * DosStartSession starts the program as an independent process in a session
 * of its own (setsid, detached from the caller, never a zombie), in the
 * background with standard input from /dev/null.  Nothing runs through a
 * shell:
 * - PgmName: a drive-letter or Linux path, or a bare name searched in the
 *   directories of PATH (either list form); a bare name also matches
 *   case-insensitively, and "NAME.EXE" (".COM", ".CMD", ".BAT") also
 *   matches NAME.
 * - PgmInputs: the arguments, split at blanks; "..." groups blanks (an
 *   unclosed quote runs to the end, "" is an empty argument); a backslash is
 *   an ordinary character except before a double quote: 2n backslashes and a
 *   quote give n backslashes and a quoting quote, 2n+1 give n backslashes
 *   and a literal quote.  Single quotes, $, * and ~ have no meaning.
 * - Environment: NULL inherits the process's environment, else a block of
 *   "NAME=VALUE" strings ended by an empty one (at most 64 KiB).
 * - InheritOpt: SSF_INHERTOPT_PARENT starts it in the process's current
 *   directory, SSF_INHERTOPT_SHELL in $HOME.
 * - SessionType: SSF_TYPE_DEFAULT and SSF_TYPE_PM start the program
 *   directly; the text-mode types inside a terminal emulator
 *   ($PLAT_TERMINAL when set, empty for none, else x-terminal-emulator or
 *   xterm on PATH when a display is set) with "-T title -e program args",
 *   else directly.
 * - PgmTitle: the terminal's title, and for every program the environment
 *   variable OS2PLAT_SESSION_TITLE (argv[0] is the program's path).
 * Errors come back before the call returns: ERROR_FILE_NOT_FOUND (missing
 * program), ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED (not executable),
 * ERROR_BAD_EXE_FORMAT, ERROR_INVALID_PARAMETER; the ObjectBuffer then holds
 * the program name.  Related = SSF_RELATED_CHILD answers ERROR_NOT_SUPPORTED. */
#define SSF_RELATED_INDEPENDENT 0
#define SSF_RELATED_CHILD 1
#define SSF_FGBG_FORE 0
#define SSF_FGBG_BACK 1
#define SSF_TRACEOPT_NONE 0
#define SSF_INHERTOPT_SHELL 0
#define SSF_INHERTOPT_PARENT 1
#define SSF_TYPE_DEFAULT 0
#define SSF_TYPE_FULLSCREEN 1
#define SSF_TYPE_WINDOWABLEVIO 2
#define SSF_TYPE_PM 3
#define SSF_TYPE_VDM 4
#define SSF_TYPE_WINDOWEDVDM 7
#define SSF_CONTROL_VISIBLE 0x0000
#define SSF_CONTROL_INVISIBLE 0x0001
#define SSF_CONTROL_MAXIMIZE 0x0002
#define SSF_CONTROL_MINIMIZE 0x0004
#define SSF_CONTROL_NOAUTOCLOSE 0x0008
#define SSF_CONTROL_SETPOS 0x8000

#define STARTDATA_LENGTH_FULL 60
#define STARTDATA_LENGTH_MIN 24

typedef struct _STARTDATA {
  USHORT Length;
  USHORT Related;
  USHORT FgBg;
  USHORT TraceOpt;
  PSZ PgmTitle;
  PSZ PgmName;
  PBYTE PgmInputs;
  PBYTE TermQ;
  PBYTE Environment;
  USHORT InheritOpt;
  USHORT SessionType;
  PSZ IconFile;
  ULONG PgmHandle;
  USHORT PgmControl;
  USHORT InitXPos;
  USHORT InitYPos;
  USHORT InitXSize;
  USHORT InitYSize;
  USHORT Reserved;
  PSZ ObjectBuffer;
  ULONG ObjectBuffLen;
} STARTDATA, *PSTARTDATA;

/* session and pid may be NULL. */
PLAT_API APIRET DosStartSession(PSTARTDATA start, PULONG session, PPID pid);

PLAT_EXTERN_C_END

#endif
