/* Drawing: presentation spaces, device contexts, bitmaps, colours, text and fonts. */
#ifndef PLAT_GPI_H
#define PLAT_GPI_H

#include "plat/types.h"
#include "plat/errors.h"

PLAT_EXTERN_C_BEGIN

PLAT_EXTERN_C_END

#endif
