/* Base services: message files, modules and resources (string tables). */
#ifndef PLAT_DOSMSG_H
#define PLAT_DOSMSG_H

#include "plat/types.h"
#include "plat/errors.h"

PLAT_EXTERN_C_BEGIN

/* A repeated identical typedef is harmless should types.h gain it. */
typedef CHAR *PCHAR;

/* ---- Message files ------------------------------------------------------
 *
 * DosGetMessage fetches message `msgnumber` from the message file `file`
 * into `buf` and sets *pcbMsg to the number of bytes written.
 *
 *  - `file` is a bare name ("OSO001.MSG"), searched in the directories of
 *    DPATH and then in the program's data directory, or a name with a
 *    directory part, which is used as given.  Names are matched without
 *    regard to case.
 *  - `%1` to `%9` in the text are replaced by the insertion texts
 *    table[0] to table[8]; a variable beyond `cTable` stays as written.
 *  - Error and warning messages start with their identifier, such as
 *    "OSO0002: ".  Lines of a message are separated by CR LF; there is no
 *    line end after the last line.
 *  - The text is not terminated with a zero byte.  A text longer than the
 *    buffer is cut at cbBuf bytes and the call still succeeds, with
 *    *pcbMsg = cbBuf.
 *
 * Results: NO_ERROR; ERROR_MR_MID_NOT_FOUND (no such number in the file);
 * ERROR_MR_UN_ACC_MSGF (file not found or unreadable);
 * ERROR_MR_INV_MSGF_FORMAT (not a message file, damaged or truncated);
 * ERROR_MR_INV_IVCOUNT (more than 9 insertions, or a null table with a
 * count); ERROR_MR_MSG_TOO_LONG (a buffer of 0 bytes);
 * ERROR_INVALID_PARAMETER (a null buffer, file name or length pointer). */
PLAT_API APIRET DosGetMessage(PCHAR *table, ULONG cTable, PCHAR buf, ULONG cbBuf, ULONG msgnumber,
                              PCSZ file, PULONG pcbMsg);

/* ---- Modules --------------------------------------------------------------
 *
 * A module is a named set of resources.  Module handle 0 is the program
 * itself; the support library registers the module "B2BASE".  Names are
 * matched without regard to case, directory or extension, so "b2base" and
 * "B2BASE.DLL" name the same module. */
PLAT_API APIRET DosQueryModuleHandle(PCSZ name, PHMODULE phmod);
/* Unknown modules answer ERROR_MOD_NOT_FOUND and leave the name in
 * errorBuf (cut to cbErrorBuf - 1 bytes and terminated). */
PLAT_API APIRET DosLoadModule(PSZ errorBuf, ULONG cbErrorBuf, PCSZ name, PHMODULE phmod);
/* Drops one load of the module.  Resources stay available: the modules are
 * part of the running program. */
PLAT_API APIRET DosFreeModule(HMODULE hmod);

/* ---- Resources --------------------------------------------------------------*/

#define RT_POINTER 1
#define RT_BITMAP 2
#define RT_MENU 3
#define RT_DIALOG 4
#define RT_STRING 5
#define RT_ACCELTABLE 8
#define RT_RCDATA 9
#define RT_HELPTABLE 18
#define RT_HELPSUBTABLE 19

/* Copies string `id` of module `hmod` (0 = the program) into `buffer`,
 * cut to bufferMax - 1 bytes and always terminated.  Result: the number of
 * bytes copied without the terminator; 0 when there is no such string (the
 * buffer then holds ""), or when bufferMax < 1 (nothing is written). */
PLAT_API LONG WinLoadString(HAB hab, HMODULE hmod, ULONG id, LONG bufferMax, PSZ buffer);

/* One resource: `size` bytes at `data`.  For RT_STRING the bytes are the
 * text in code page 437, without a terminating zero. */
typedef struct _PLATRESOURCE {
  ULONG type;
  ULONG id;
  ULONG size;
  const BYTE *data;
} PLATRESOURCE;

/* The resources of one module, sorted by type and then id. */
typedef struct _PLATRESOURCETABLE {
  PCSZ module; /* NULL or "" for the program (module handle 0) */
  ULONG count;
  const PLATRESOURCE *resources;
} PLATRESOURCETABLE;

/* Called at start-up by the code that the resource compiler generates.  The
 * table must stay valid for the life of the process.  A module may register
 * several tables; an id that is already present keeps its first entry. */
PLAT_API APIRET PlatRegisterResources(const PLATRESOURCETABLE *table);

PLAT_EXTERN_C_END

#endif
