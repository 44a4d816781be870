/* The presentation style record: which font a window shows text in and how
 * the lines are laid out.  It is stored inside every event record, in the
 * events file and in the configuration block of the profile, so its 80-byte
 * layout is a file format and never changes. */
#ifndef B2BASE_STYLE_H
#define B2BASE_STYLE_H

#include "b2base/api.h"

/* A style whose lcid holds this value has not been initialised by any window
 * yet: the font fields mean nothing until a window fills them. */
#define STYLE_UNSET (-1)

/* Line spacing codes (spacing). */
#define STYLE_SPACING_HALF 0
#define STYLE_SPACING_SINGLE 1
#define STYLE_SPACING_ONEANDHALF 2
#define STYLE_SPACING_DOUBLE 3
#define STYLE_SPACING_TRIPLE 4

/* Alignment codes (alignment); other values draw nothing. */
#define STYLE_ALIGN_LEFT 0
#define STYLE_ALIGN_CENTER 1

#define STYLE_FACESIZE 32

typedef struct _STYLE {
  CHAR faceName[STYLE_FACESIZE]; /* zero-terminated face name */
  ULONG spacing;                 /* line spacing code */
  SHORT pointSize;               /* nominal size, tenths of a point */
  USHORT selection;              /* font selection flags of the logical font */
  ULONG reserved;                /* kept as found, never interpreted */
  LONG rightMargin;              /* in average character widths */
  LONG leftMargin;               /* in average character widths */
  ULONG alignment;               /* alignment code */
  ULONG tabWidth;                /* tab stop distance, in average character widths */
  LONG charWidth;                /* average character width, pixels */
  LONG lineHeight;               /* maximum baseline extent, pixels */
  LONG descender;                /* maximum descender, pixels */
  LONG lcid;                     /* logical font id, or STYLE_UNSET */
  LONG match;                    /* font match number of the chosen font */
} STYLE, *PSTYLE;

B2BASE_STATIC_ASSERT(sizeof(STYLE) == 80, "STYLE is 80 bytes");
B2BASE_STATIC_ASSERT(offsetof(STYLE, faceName) == 0, "STYLE faceName at 0");
B2BASE_STATIC_ASSERT(offsetof(STYLE, spacing) == 32, "STYLE spacing at 32");
B2BASE_STATIC_ASSERT(offsetof(STYLE, pointSize) == 36, "STYLE pointSize at 36");
B2BASE_STATIC_ASSERT(offsetof(STYLE, selection) == 38, "STYLE selection at 38");
B2BASE_STATIC_ASSERT(offsetof(STYLE, reserved) == 40, "STYLE reserved at 40");
B2BASE_STATIC_ASSERT(offsetof(STYLE, rightMargin) == 44, "STYLE rightMargin at 44");
B2BASE_STATIC_ASSERT(offsetof(STYLE, leftMargin) == 48, "STYLE leftMargin at 48");
B2BASE_STATIC_ASSERT(offsetof(STYLE, alignment) == 52, "STYLE alignment at 52");
B2BASE_STATIC_ASSERT(offsetof(STYLE, tabWidth) == 56, "STYLE tabWidth at 56");
B2BASE_STATIC_ASSERT(offsetof(STYLE, charWidth) == 60, "STYLE charWidth at 60");
B2BASE_STATIC_ASSERT(offsetof(STYLE, lineHeight) == 64, "STYLE lineHeight at 64");
B2BASE_STATIC_ASSERT(offsetof(STYLE, descender) == 68, "STYLE descender at 68");
B2BASE_STATIC_ASSERT(offsetof(STYLE, lcid) == 72, "STYLE lcid at 72");
B2BASE_STATIC_ASSERT(offsetof(STYLE, match) == 76, "STYLE match at 76");

#endif
