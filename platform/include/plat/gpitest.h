/* Hooks for tests and the gallery: read the pels a presentation space or
 * bitmap holds, and save them as PNG files. */
#ifndef PLAT_GPITEST_H
#define PLAT_GPITEST_H

#include "plat/gpi.h"

PLAT_EXTERN_C_BEGIN

/* The colour 0xRRGGBB of pel (x, y) in the space's coordinates, or -1 when
 * the pel is not on its device (no bitmap, outside it). */
PLAT_API LONG PlatGpiQueryPelRGB(HPS hps, LONG x, LONG y);

/* Writes what the space shows (its bitmap, or its part of a window's
 * surface) to a PNG file.  FALSE when there is nothing or it cannot write. */
PLAT_API BOOL PlatGpiSavePNG(HPS hps, PCSZ pszFile);
PLAT_API BOOL PlatGpiSaveBitmapPNG(HBITMAP hbm, PCSZ pszFile);

PLAT_EXTERN_C_END

#endif
