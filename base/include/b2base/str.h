/* Text helpers on zero-terminated single-byte strings. */
#ifndef B2BASE_STR_H
#define B2BASE_STR_H

#include "b2base/api.h"

PLAT_EXTERN_C_BEGIN

/* Copies src into dest, shortened to at most max characters with "..." at
 * the end (fromEnd 0) or at the start (fromEnd not 0).  dest must hold
 * max + 1 bytes.  0 when src fitted whole, 1 when it was shortened; a max of
 * 3 or less leaves an empty text when src does not fit. */
B2BASE_API ULONG STRCLIP(PSZ dest, PSZ src, ULONG max, ULONG fromEnd);
/* In place: drops carriage returns and turns line feeds into blanks.
 * Returns the new terminating zero. */
B2BASE_API PSZ STRSTRIPCRLF(PSZ text);
/* In place: mixed case for a person's name ("o'brien" -> "O'Brien",
 * "mcintosh" -> "McIntosh").  Returns the terminating zero. */
B2BASE_API PSZ STRMIXCASEPROPERNAME(PSZ text);

PLAT_EXTERN_C_END

#endif
