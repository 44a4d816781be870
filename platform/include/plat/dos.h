/* Base services, files and directories: drive-letter names over the Linux
 * file system.
 *
 * Names.  A name is "X:" (optional drive), then components separated by "\"
 * or "/".  Drive C: is the Linux root "/"; other drives come from the
 * variable PLAT_DRIVES, "D=/mnt/data;E=/media/usb" (C= may move drive C:).
 * A name without a drive that begins with "/" is an absolute Linux path; one
 * that begins with "\" starts at the root of the default drive; any other
 * name is relative to the current directory of its drive.  Existing
 * components are looked up without regard to case, preferring the exact
 * case; new files and directories keep the case given.  A name must fit
 * CCHMAXPATH (260) characters with its terminating zero, also once fully
 * qualified.  Dot-files show as FILE_HIDDEN; regular files as
 * FILE_ARCHIVED; files without the owner's write permission as
 * FILE_READONLY. */
#ifndef PLAT_DOS_H
#define PLAT_DOS_H

#include "plat/types.h"
#include "plat/errors.h"

PLAT_EXTERN_C_BEGIN

#define CCHMAXPATH 260
#define CCHMAXPATHCOMP 256

/* DosOpen: what to do when the file exists (low nibble) or not (high). */
#define OPEN_ACTION_FAIL_IF_EXISTS 0x0000
#define OPEN_ACTION_OPEN_IF_EXISTS 0x0001
#define OPEN_ACTION_REPLACE_IF_EXISTS 0x0002
#define OPEN_ACTION_FAIL_IF_NEW 0x0000
#define OPEN_ACTION_CREATE_IF_NEW 0x0010

/* DosOpen: open mode. */
#define OPEN_ACCESS_READONLY 0x0000
#define OPEN_ACCESS_WRITEONLY 0x0001
#define OPEN_ACCESS_READWRITE 0x0002
#define OPEN_SHARE_DENYREADWRITE 0x0010
#define OPEN_SHARE_DENYWRITE 0x0020
#define OPEN_SHARE_DENYREAD 0x0030
#define OPEN_SHARE_DENYNONE 0x0040
#define OPEN_FLAGS_NOINHERIT 0x0080
#define OPEN_FLAGS_NO_LOCALITY 0x0000
#define OPEN_FLAGS_SEQUENTIAL 0x0100
#define OPEN_FLAGS_RANDOM 0x0200
#define OPEN_FLAGS_RANDOMSEQUENTIAL 0x0300
#define OPEN_FLAGS_NO_CACHE 0x1000
#define OPEN_FLAGS_FAIL_ON_ERROR 0x2000
#define OPEN_FLAGS_WRITE_THROUGH 0x4000
#define OPEN_FLAGS_DASD 0x8000

/* DosOpen: the action taken. */
#define FILE_EXISTED 0x0001
#define FILE_CREATED 0x0002
#define FILE_TRUNCATED 0x0003

/* File attributes; MUST_HAVE_ forms for DosFindFirst. */
#define FILE_NORMAL 0x0000
#define FILE_READONLY 0x0001
#define FILE_HIDDEN 0x0002
#define FILE_SYSTEM 0x0004
#define FILE_DIRECTORY 0x0010
#define FILE_ARCHIVED 0x0020
#define MUST_HAVE_READONLY (FILE_READONLY << 8)
#define MUST_HAVE_HIDDEN (FILE_HIDDEN << 8)
#define MUST_HAVE_SYSTEM (FILE_SYSTEM << 8)
#define MUST_HAVE_DIRECTORY (FILE_DIRECTORY << 8)
#define MUST_HAVE_ARCHIVED (FILE_ARCHIVED << 8)

/* DosSetFilePtr. */
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2

/* Information levels. */
#define FIL_STANDARD 1
#define FIL_QUERYFULLNAME 5

/* DosFindFirst search handles. */
#define HDIR_SYSTEM ((HDIR)1)
#define HDIR_CREATE ((HDIR)0xFFFFFFFFu)

/* DosCopy options. */
#define DCPY_EXISTING 0x0001
#define DCPY_APPEND 0x0002
#define DCPY_FAILEAS 0x0004

/* DosSearchPath control flags. */
#define SEARCH_PATH 0x0000
#define SEARCH_IGNORENETERRS 0x0001
#define SEARCH_CUR_DIRECTORY 0x0002
#define SEARCH_ENVIRONMENT 0x0004

/* DosError. */
#define FERR_DISABLEHARDERR 0x0000
#define FERR_ENABLEHARDERR 0x0001
#define FERR_ENABLEEXCEPTION 0x0000
#define FERR_DISABLEEXCEPTION 0x0002

/* DosQuerySysInfo indexes. */
#define QSV_MAX_PATH_LENGTH 1
#define QSV_MAX_TEXT_SESSIONS 2
#define QSV_MAX_PM_SESSIONS 3
#define QSV_MAX_VDM_SESSIONS 4
#define QSV_BOOT_DRIVE 5
#define QSV_DYN_PRI_VARIATION 6
#define QSV_MAX_WAIT 7
#define QSV_MIN_SLICE 8
#define QSV_MAX_SLICE 9
#define QSV_PAGE_SIZE 10
#define QSV_VERSION_MAJOR 11
#define QSV_VERSION_MINOR 12
#define QSV_VERSION_REVISION 13
#define QSV_MS_COUNT 14
#define QSV_TIME_LOW 15
#define QSV_TIME_HIGH 16
#define QSV_TOTPHYSMEM 17
#define QSV_TOTRESMEM 18
#define QSV_TOTAVAILMEM 19
#define QSV_MAXPRMEM 20
#define QSV_MAXSHMEM 21
#define QSV_TIMER_INTERVAL 22
#define QSV_MAX_COMP_LENGTH 23
#define QSV_MAX QSV_MAX_COMP_LENGTH

/* Local date and time of a file, packed as the file system keeps them. */
typedef struct _FDATE {
  USHORT day : 5;
  USHORT month : 4;
  USHORT year : 7; /* since 1980 */
} FDATE, *PFDATE;

typedef struct _FTIME {
  USHORT twosecs : 5;
  USHORT minutes : 6;
  USHORT hours : 5;
} FTIME, *PFTIME;

typedef struct _FILESTATUS3 {
  FDATE fdateCreation;
  FTIME ftimeCreation;
  FDATE fdateLastAccess;
  FTIME ftimeLastAccess;
  FDATE fdateLastWrite;
  FTIME ftimeLastWrite;
  ULONG cbFile;
  ULONG cbFileAlloc;
  ULONG attrFile;
} FILESTATUS3, *PFILESTATUS3;

/* One entry of a DosFindFirst/DosFindNext result.  Entries are packed: each
 * takes the bytes up to achName, the name and its zero, rounded up to 4;
 * oNextEntryOffset leads to the next one (0 on the last). */
typedef struct _FILEFINDBUF3 {
  ULONG oNextEntryOffset;
  FDATE fdateCreation;
  FTIME ftimeCreation;
  FDATE fdateLastAccess;
  FTIME ftimeLastAccess;
  FDATE fdateLastWrite;
  FTIME ftimeLastWrite;
  ULONG cbFile;
  ULONG cbFileAlloc;
  ULONG attrFile;
  UCHAR cchName;
  CHAR achName[CCHMAXPATHCOMP];
} FILEFINDBUF3, *PFILEFINDBUF3;

/* Extended attributes are not kept; DosOpen accepts and ignores a block. */
typedef struct _EAOP2 {
  PVOID fpGEA2List;
  PVOID fpFEA2List;
  ULONG oError;
} EAOP2, *PEAOP2;

/* Files.  A file opened with OPEN_ACTION_REPLACE_IF_EXISTS is written aside
 * and takes the place of the old one only at DosClose, after it is safely on
 * disk; when any write to it failed the old file stays and DosClose answers
 * the error.  Share modes hold between the opens of this process. */
PLAT_API APIRET DosOpen(PCSZ pszFileName, PHFILE phf, PULONG pulAction, ULONG cbFile,
                        ULONG ulAttribute, ULONG fsOpenFlags, ULONG fsOpenMode, PEAOP2 peaop2);
PLAT_API APIRET DosRead(HFILE hFile, PVOID pBuffer, ULONG cbRead, PULONG pcbActual);
PLAT_API APIRET DosWrite(HFILE hFile, const void *pBuffer, ULONG cbWrite, PULONG pcbActual);
PLAT_API APIRET DosClose(HFILE hFile);
PLAT_API APIRET DosSetFilePtr(HFILE hFile, LONG ib, ULONG method, PULONG ibActual);
PLAT_API APIRET DosQueryFileInfo(HFILE hf, ULONG ulInfoLevel, PVOID pInfo, ULONG cbInfoBuf);
/* FIL_STANDARD fills a FILESTATUS3; FIL_QUERYFULLNAME writes the fully
 * qualified name (the file need not exist). */
PLAT_API APIRET DosQueryPathInfo(PCSZ pszPathName, ULONG ulInfoLevel, PVOID pInfo,
                                 ULONG cbInfoBuf);
PLAT_API APIRET DosDelete(PCSZ pszFile);
PLAT_API APIRET DosMove(PCSZ pszOld, PCSZ pszNew);
PLAT_API APIRET DosCopy(PCSZ pszOld, PCSZ pszNew, ULONG option);
/* Output buffers of names are untyped so char and byte buffers both fit;
 * they receive zero-terminated text. */
PLAT_API APIRET DosEditName(ULONG metalevel, PCSZ pszSource, PCSZ pszEdit, PVOID pszTarget,
                            ULONG cbTarget);

/* Directories. */
PLAT_API APIRET DosCreateDir(PCSZ pszDirName, PEAOP2 peaop2);
PLAT_API APIRET DosDeleteDir(PCSZ pszDir);
PLAT_API APIRET DosFindFirst(PCSZ pszFileSpec, PHDIR phdir, ULONG flAttribute, PVOID pfindbuf,
                             ULONG cbBuf, PULONG pcFileNames, ULONG ulInfoLevel);
PLAT_API APIRET DosFindNext(HDIR hDir, PVOID pfindbuf, ULONG cbfindbuf, PULONG pcFilenames);
PLAT_API APIRET DosFindClose(HDIR hDir);
/* pszPathOrName is a path list (SEARCH_PATH) or the name of an environment
 * variable holding one (SEARCH_ENVIRONMENT).  Lists take ";" between drive
 * paths or ":" between Linux paths.  HELP and DPATH, when not set, stand for
 * the program's data directory.  The answer is the fully qualified name. */
PLAT_API APIRET DosSearchPath(ULONG flag, PCSZ pszPathOrName, PCSZ pszFilename, PVOID pBuf,
                              ULONG cbBuf);

/* Current drive and directories, per process.  Drive numbers: 1 = A. */
/* The directory without drive and leading backslash ("" for the root). */
PLAT_API APIRET DosQueryCurrentDir(ULONG disknum, PVOID pBuf, PULONG pcbBuf);
PLAT_API APIRET DosSetCurrentDir(PCSZ pszDir);
PLAT_API APIRET DosQueryCurrentDisk(PULONG pdisknum, PULONG plogical);
PLAT_API APIRET DosSetDefaultDisk(ULONG disknum);

/* The directory where the program keeps what must outlive it and is not a
 * setting (a rescue copy of its data): $XDG_STATE_HOME/<leaf>, by default
 * ~/.local/state/<leaf>.  Missing directories on the way are made, private
 * to the user (0700); one that is not the user's own, is open to others for
 * writing or is a link is refused (ERROR_ACCESS_DENIED).  pBuf receives the
 * fully qualified name; leaf is a single name component. */
PLAT_API APIRET PlatQueryStateDir(PCSZ leaf, PSZ pBuf, ULONG cbBuf);

/* Hard-error pop-ups do not exist here; accepted for the callers. */
PLAT_API APIRET DosError(ULONG error);
PLAT_API APIRET DosQuerySysInfo(ULONG iStart, ULONG iLast, PVOID pBuf, ULONG cbBuf);

PLAT_EXTERN_C_END

#ifdef __cplusplus
static_assert(sizeof(FDATE) == 2 && sizeof(FTIME) == 2, "packed dates");
static_assert(sizeof(FILESTATUS3) == 24, "FILESTATUS3 layout");
static_assert(offsetof(FILEFINDBUF3, cbFile) == 16, "FILEFINDBUF3 layout");
static_assert(offsetof(FILEFINDBUF3, achName) == 29, "FILEFINDBUF3 layout");
#endif

#endif
