/* B2BASE presentation-space helpers: a STYLE record's font and metrics,
 * text drawn at line numbers counted from the top of a window, and the
 * three-dimensional frames of the calendar control.
 *
 * Lines are counted from 1 at the top of the window.  The offset of line n
 * below the top edge follows the style's spacing: half lines n*lh/2, single
 * n*lh, one and a half 3*n*lh/2, double 2*n*lh, triple 3*n*lh (lh the
 * style's lineHeight, products first, halves truncated).  Line n of a window
 * H pels high has its baseline at H + descender - offset(n); its band runs
 * from H - offset(n) up to H - offset(n) + lineHeight (exclusive).
 *
 * Rectangles are RECTL with the right and top edges exclusive.  The frame
 * functions save the space's state first and restore it at the end, so
 * colour, pattern, mix and position are left as they were; the text
 * functions leave the position after the text they drew. */
#ifndef B2BASE_PS_H
#define B2BASE_PS_H

#include "b2base/api.h"
#include "b2base/style.h"
#include "plat/gpi.h"

PLAT_EXTERN_C_BEGIN

/* Kinds of PSINITIALIZESTYLE. */
#define PS_KIND_SYSFONT 0     /* the system font of the window */
#define PS_KIND_SYSFONT_ALT 1 /* the same */
#define PS_KIND_COURIER8 2    /* 8-point Courier */
                              /* any other kind: the face and size already in the record */

/* Answers of PSQUERYFONTAVAILABLE. */
#define PS_FONT_NONE 0    /* no fitting font: the style is unchanged */
#define PS_FONT_EXACT 1   /* the style's size */
#define PS_FONT_LARGER 2  /* the next larger size */
#define PS_FONT_SMALLER 3 /* the next smaller size */
#define PS_FONT_NOMEMORY 4

/* At most this many fonts of one face are examined (their metrics records
 * fit in 64 KB). */
#define PS_MAX_FONT_RECORDS 287

/* Sets spacing 1, selection 0, margins 0, alignment 0, tab width 5 and the
 * lcid, then the font: kinds 0 and 1 the window's system font; kind 2 face
 * "Courier" at 80; other kinds the face and size already in the record, or
 * the system font when no bitmap font of that face fits.  1 when the wanted
 * font is in use, 0 when the system font had to be taken instead (or no
 * font could be measured at all, which leaves the font fields unchanged). */
B2BASE_API ULONG PSINITIALIZESTYLE(HWND hwnd, PSTYLE pStyle, LONG lcid, ULONG kind);
/* Face name, point size, average width, baseline extent, descender and
 * match number from the font of a presentation space of the window.  FALSE
 * (the style unchanged) when the window gives no space. */
B2BASE_API BOOL PSINITIALIZESTYLESYSFONT(HWND hwnd, PSTYLE pStyle);
/* Looks for a bitmap font of the style's face at the device's font
 * resolution: the style's size, else the next larger, else the next smaller.
 * A found font's metrics and match number go into the style; face name and
 * point size stay.  One of the PS_FONT_ answers. */
B2BASE_API ULONG PSQUERYFONTAVAILABLE(HWND hwnd, PSTYLE pStyle);
/* Defines the style's font (selection, match number, face name) as the
 * style's lcid in the space.  GpiCreateLogFont's result. */
B2BASE_API LONG PSCREATELOGFONT(HPS hps, const STYLE *pStyle);

/* Draws by the style's alignment: 0 as PSCHARSTRINGLEFTAT, 1 as
 * PSCHARSTRINGCENTEREDAT; for any other alignment nothing is drawn and the
 * alignment value is the result. */
B2BASE_API LONG PSCHARSTRINGAT(HWND hwnd, HPS hps, LONG line, PCSZ text, const STYLE *pStyle);
/* One line centred between the margins (it may start left of the left margin,
 * even at a negative x, when it is wider than the room).  GpiCharStringAt's
 * result. */
B2BASE_API LONG PSCHARSTRINGCENTEREDAT(HWND hwnd, HPS hps, LONG line, PCSZ text, const STYLE *pStyle);
/* One line from the left margin with tabs expanded to the style's tab stops,
 * every character counted as one average character width.  The last drawing
 * call's result. */
B2BASE_API LONG PSCHARSTRINGLEFTAT(HWND hwnd, HPS hps, LONG line, PCSZ text, const STYLE *pStyle);
/* Invalidates the line's band across the window's full width, children not
 * included.  WinInvalidateRect's result. */
B2BASE_API BOOL PSINVALIDATELINE(HWND hwnd, LONG line, const STYLE *pStyle);
/* x = xUnits*charWidth/2 + leftMargin*charWidth, y = H - yUnits*lineHeight/4. */
B2BASE_API BOOL PSTEXTUNITSTOPIXELS(HWND hwnd, PLONG px, PLONG py, LONG xUnits, LONG yUnits,
                                    const STYLE *pStyle);
/* Sets the window's font presentation parameter to "points.face" (80 and
 * "Courier" give "8.Courier").  WinSetPresParam's result. */
B2BASE_API BOOL PSSETPRESPARAMFONT(HWND hwnd, const STYLE *pStyle);

/* Nested outlines of `width` pels inside the rectangle in `color`. */
B2BASE_API BOOL PSDRAWSOLIDBORDER(HPS hps, const RECTL *prcl, LONG width, LONG color);
/* The rectangle less `inset` pels on every side, filled with `color` in
 * `pattern`. */
B2BASE_API BOOL PSFILLINTERIOR(HPS hps, const RECTL *prcl, LONG inset, LONG color, LONG pattern);
/* A raised box: dark grey outline, pale grey face, a dark grey shadow along
 * the bottom and right and a white highlight along the left and top, each
 * `bevel` pels deep (a bevel of 0 draws as 1); the right shadow's outer
 * column is the outline's.  A bevel too deep for the box is cut to half of
 * its inside, and nothing is drawn outside the rectangle. */
B2BASE_API BOOL PSDRAW3D(HPS hps, const RECTL *prcl, LONG bevel);
/* A pressed box of a window's own rectangle: the whole space erased, a dark
 * grey outline, a dark grey shadow `bevel` pels deep along the top and left
 * and the pale grey face lowered and shifted right. */
B2BASE_API BOOL PSDRAW3DPRESSED(HPS hps, const RECTL *prcl, LONG bevel);

PLAT_EXTERN_C_END

#endif
