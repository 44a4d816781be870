/* B2BASE file and path helpers: file-name buffers of the system's maximum
 * path length, exact reads, name parsing and editing, searching, backups and
 * a line reader.  Buffers from IOALLOCFILEBUFFER, IODUPLICATEFILE and
 * IOSAVEPATH are released with free(). */
#ifndef B2BASE_IO_H
#define B2BASE_IO_H

#include "plat/types.h"

PLAT_EXTERN_C_BEGIN

/* Result kinds of IOPARSEFILENAME. */
#define IOPF_ERROR 0
#define IOPF_DIRECTORY 1
#define IOPF_WILDCARD 2
#define IOPF_EXISTS 3
#define IOPF_NEW 4

/* States of IOFGETS. */
#define IOFG_LINE 0
#define IOFG_FULL 1
#define IOFG_MORE 2
#define IOFG_EOF 3
#define IOFG_ERROR 4

/* IOREADBUFFER's answer at the end of the file. */
#define IO_EOF ((ULONG)-1)

PLAT_API PSZ IOALLOCFILEBUFFER(void);
PLAT_API PSZ IODUPLICATEFILE(PSZ name);
PLAT_API ULONG IOREADBUFFER(HFILE file, PVOID buffer, ULONG length);
PLAT_API PSZ IOREMOVETRAILINGSLASH(PSZ path);
PLAT_API ULONG IOSAVEPATH(PSZ *saved);
PLAT_API void IORESTOREPATH(PSZ *saved);
PLAT_API ULONG IOGETCURRENTPATH(PSZ buffer);
PLAT_API ULONG IOSPLITFILENAME(PSZ name, PSZ dir);
PLAT_API ULONG IOFILEEXISTS(PSZ name);
PLAT_API ULONG IOPARSEFILENAME(PSZ name, PSZ full, PULONG kind);
PLAT_API ULONG IOSEARCHENVIRONMENTIMPLICIT(PSZ var, PSZ name, PSZ ext, PSZ found);
PLAT_API ULONG IOEDITFULLNAME(PSZ name, PSZ pattern, PSZ result);
PLAT_API ULONG IOBACKUPFILE(PSZ name);
PLAT_API ULONG IOFGETS(PSZ line, ULONG capacity, HFILE file, PULONG state);

PLAT_EXTERN_C_END

#endif
