/* Test seams of the file layer.  The last step of replacing a file (the
 * flush and the rename at DosClose) fails only in conditions a test cannot
 * bring about on demand (a disk that fills at the flush, a directory taken
 * away): a test asks for the next such step to fail with a given error. */
#ifndef PLAT_DOSTEST_H
#define PLAT_DOSTEST_H

#include "plat/types.h"

PLAT_EXTERN_C_BEGIN

/* The next DosClose that would put a replaced file in place fails with rc
 * (NO_ERROR: none does) and keeps the old file, as a failing rename would. */
PLAT_API void PlatTestFailNextReplace(APIRET rc);

PLAT_EXTERN_C_END

#endif
