/* Profiles: the user and system profile files.
 *
 * A profile holds applications; an application holds keys; a key holds a
 * value of up to PRF_MAXVALUE bytes.  Names of applications and keys are
 * compared byte for byte (case counts).
 *
 * HINI_USERPROFILE is the file named by $USER_INI, else
 * $XDG_CONFIG_HOME/os2/OS2.INI (default ~/.config/os2/OS2.INI);
 * HINI_PROFILE (the system profile) is $SYSTEM_INI, else .../OS2SYS.INI in
 * the same directory.  Other files are opened with PrfOpenProfile.  The files
 * are plain text; every change re-reads the file under a lock and replaces it
 * atomically, so two programs writing different keys keep both. */
#ifndef PLAT_PRF_H
#define PLAT_PRF_H

#include "plat/types.h"
#include "plat/errors.h"

PLAT_EXTERN_C_BEGIN

#define HINI_USERPROFILE ((HINI)0xFFFFFFFFu)
#define HINI_PROFILE ((HINI)0xFFFFFFFEu)
#define HINI_SYSTEMPROFILE HINI_PROFILE

/* Largest value, and longest application or key name, a profile holds. */
#define PRF_MAXVALUE 65535u
#define PRF_MAXNAME 1023u

/* Opens another profile file (drive form or Linux path).  The file is made
 * by the first write.  Result: a handle, or NULLHANDLE. */
PLAT_API HINI PrfOpenProfile(HAB hab, PCSZ fileName);
PLAT_API BOOL PrfCloseProfile(HINI hini);

/* Copies the value into pBuffer; *pulBufferLength gives the buffer size and
 * receives the number of bytes copied.  A value longer than the buffer is
 * cut to the buffer and the call answers FALSE.  A null key gives the key
 * names of the application, a null application the application names, each
 * zero-terminated and the list ended by one more zero.  FALSE when the
 * entry does not exist. */
PLAT_API BOOL PrfQueryProfileData(HINI hini, PCSZ app, PCSZ key, PVOID pBuffer, PULONG pulBufferLength);
/* The size of the value (or of the name list, as above). */
PLAT_API BOOL PrfQueryProfileSize(HINI hini, PCSZ app, PCSZ key, PULONG pulReqLen);
/* Copies the value as a text, cut to cchBufferMax - 1 bytes and terminated;
 * when the entry does not exist, the default (which may be NULL) instead.
 * Result: bytes copied including the terminating zero; 0 when nothing was
 * copied. */
PLAT_API ULONG PrfQueryProfileString(HINI hini, PCSZ app, PCSZ key, PCSZ pszDefault, PVOID pBuffer,
                                     ULONG cchBufferMax);
/* The value read as a decimal number (leading blanks, an optional sign,
 * digits); the default when the entry does not exist or holds no number. */
PLAT_API LONG PrfQueryProfileInt(HINI hini, PCSZ app, PCSZ key, LONG sDefault);

/* Stores cchDataLength bytes.  A null pData deletes the key; a null key
 * deletes the whole application.  FALSE when the file can't be written, a
 * name is empty or too long, or the value is larger than PRF_MAXVALUE. */
PLAT_API BOOL PrfWriteProfileData(HINI hini, PCSZ app, PCSZ key, const void *pData, ULONG cchDataLength);
/* Stores the text with its terminating zero; NULL deletes, as above. */
PLAT_API BOOL PrfWriteProfileString(HINI hini, PCSZ app, PCSZ key, PCSZ pszData);

PLAT_EXTERN_C_END

#endif
