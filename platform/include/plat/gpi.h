/* Drawing: presentation spaces, device contexts, bitmaps, colours, text and fonts.
 *
 * Coordinates are pels with the origin at the lower left corner of the
 * presentation space and y growing upward.  A box from the current position
 * to a corner covers both corner pels; a RECTL covers its left and bottom
 * edges but not its right and top edges.  Strings are code page 437 bytes. */
#ifndef PLAT_GPI_H
#define PLAT_GPI_H

#include "plat/types.h"
#include "plat/errors.h"

PLAT_EXTERN_C_BEGIN

typedef const CHAR *PCCH;
typedef LHANDLE HMF;
typedef LONG FIXED;
typedef FIXED *PFIXED;
typedef CHAR STR8[8];
typedef STR8 *PSTR8;

#define MAKEFIXED(intpart, fractpart) ((FIXED)(((ULONG)(intpart) << 16) | (USHORT)(fractpart)))
#define FIXEDINT(fx) ((SHORT)((fx) >> 16))
#define FIXEDFRAC(fx) ((USHORT)((fx)&0xffff))

typedef struct _SIZEF {
  FIXED cx;
  FIXED cy;
} SIZEF, *PSIZEF;

/* ---- Results ---------------------------------------------------------- */
#define GPI_ERROR 0
#define GPI_OK 1
#define GPI_HITS 2
#define GPI_ALTERROR (-1)
#define DEV_ERROR 0
#define DEV_OK 1
#define HBM_ERROR ((HBITMAP)0xffffffffu)
#define HDC_ERROR ((HDC)0xffffffffu)
#define CLR_ERROR (-255)

/* ---- Device contexts -------------------------------------------------- */
#define OD_INFO 6
#define OD_MEMORY 8

typedef PSZ *PDEVOPENDATA;

/* DevQueryCaps items. */
#define CAPS_FAMILY 0
#define CAPS_IO_CAPS 1
#define CAPS_TECHNOLOGY 2
#define CAPS_DRIVER_VERSION 3
#define CAPS_HEIGHT 4
#define CAPS_WIDTH 5
#define CAPS_HEIGHT_IN_CHARS 6
#define CAPS_WIDTH_IN_CHARS 7
#define CAPS_VERTICAL_RESOLUTION 8   /* pels per metre */
#define CAPS_HORIZONTAL_RESOLUTION 9 /* pels per metre */
#define CAPS_CHAR_HEIGHT 10
#define CAPS_CHAR_WIDTH 11
#define CAPS_SMALL_CHAR_HEIGHT 12
#define CAPS_SMALL_CHAR_WIDTH 13
#define CAPS_COLORS 14
#define CAPS_COLOR_PLANES 15
#define CAPS_COLOR_BITCOUNT 16
#define CAPS_COLOR_TABLE_SUPPORT 17
#define CAPS_MOUSE_BUTTONS 18
#define CAPS_FOREGROUND_MIX_SUPPORT 19
#define CAPS_BACKGROUND_MIX_SUPPORT 20
#define CAPS_BITMAP_FORMATS 23
#define CAPS_RASTER_CAPS 24
#define CAPS_DEVICE_FONTS 27
#define CAPS_PHYS_COLORS 33
#define CAPS_HORIZONTAL_FONT_RES 37 /* dots per inch */
#define CAPS_VERTICAL_FONT_RES 38   /* dots per inch */
#define CAPS_ITEM_COUNT 39

#define CAPS_TECH_RASTER_DISPLAY 2
#define CAPS_RASTER_BITBLT 0x0001
#define CAPS_RASTER_SET_PEL 0x0010
#define CAPS_RASTER_FONTS 0x0020

/* ---- Presentation spaces ---------------------------------------------- */
#define PU_ARBITRARY 0x0004
#define PU_PELS 0x0008
#define GPIT_NORMAL 0x0000
#define GPIT_MICRO 0x1000
#define GPIA_NOASSOC 0x0000
#define GPIA_ASSOC 0x4000
#define GPIF_DEFAULT 0x0000

/* ---- Colours -------------------------------------------------------- */
#define CLR_FALSE (-5)
#define CLR_TRUE (-4)
#define CLR_DEFAULT (-3)
#define CLR_WHITE (-2)
#define CLR_BLACK (-1)
#define CLR_BACKGROUND 0
#define CLR_BLUE 1
#define CLR_RED 2
#define CLR_PINK 3
#define CLR_GREEN 4
#define CLR_CYAN 5
#define CLR_YELLOW 6
#define CLR_NEUTRAL 7
#define CLR_DARKGRAY 8
#define CLR_DARKBLUE 9
#define CLR_DARKRED 10
#define CLR_DARKPINK 11
#define CLR_DARKGREEN 12
#define CLR_DARKCYAN 13
#define CLR_BROWN 14
#define CLR_PALEGRAY 15

/* System colours: usable wherever a colour index is, and the windows' look. */
#define SYSCLR_WINDOW (-6)
#define SYSCLR_WINDOWTEXT (-7)
#define SYSCLR_WINDOWFRAME (-8)
#define SYSCLR_WINDOWSTATICTEXT (-9)
#define SYSCLR_DIALOGBACKGROUND (-10)
#define SYSCLR_BUTTONLIGHT (-11)
#define SYSCLR_BUTTONMIDDLE (-12)
#define SYSCLR_BUTTONDARK (-13)
#define SYSCLR_BUTTONDEFAULT (-14)
#define SYSCLR_ACTIVETITLE (-15)
#define SYSCLR_INACTIVETITLE (-16)
#define SYSCLR_ACTIVETITLETEXT (-17)
#define SYSCLR_INACTIVETITLETEXT (-18)
#define SYSCLR_ACTIVEBORDER (-19)
#define SYSCLR_INACTIVEBORDER (-20)
#define SYSCLR_MENU (-21)
#define SYSCLR_MENUTEXT (-22)
#define SYSCLR_MENUHILITE (-23)
#define SYSCLR_MENUHILITEBGND (-24)
#define SYSCLR_MENUDISABLEDTEXT (-25)
#define SYSCLR_HILITEBACKGROUND (-26)
#define SYSCLR_HILITEFOREGROUND (-27)
#define SYSCLR_BACKGROUND (-28)
#define SYSCLR_APPWORKSPACE (-29)
#define SYSCLR_SCROLLBAR (-30)
#define SYSCLR_SHADOW (-31)
#define SYSCLR_ICONTEXT (-32)
#define SYSCLR_ENTRYFIELD (-33)
#define SYSCLR_FIELDBACKGROUND (-34)
#define SYSCLR_HELPBACKGROUND (-35)
#define SYSCLR_HELPTEXT (-36)
#define SYSCLR_DISABLEDTEXT (-37)
#define SYSCLR_FIRST (-37) /* lowest system colour index */
#define SYSCLR_CSYSCOLORS 32

/* Colour tables: index mode (default) or direct RGB values 0xRRGGBB. */
#define LCOL_RESET 0x0001
#define LCOL_PURECOLOR 0x0004
#define LCOLF_DEFAULT 0
#define LCOLF_INDRGB 1
#define LCOLF_CONSECRGB 2
#define LCOLF_RGB 3

/* ---- Mixes ------------------------------------------------------------ */
#define FM_DEFAULT 0
#define FM_OR 1
#define FM_OVERPAINT 2
#define FM_XOR 4
#define FM_LEAVEALONE 5
#define FM_AND 6
#define FM_SUBTRACT 7
#define FM_MASKSRCNOT 8
#define FM_ZERO 9
#define FM_NOTMERGESRC 10
#define FM_NOTXORSRC 11
#define FM_INVERT 12
#define FM_MERGESRCNOT 13
#define FM_NOTCOPYSRC 14
#define FM_MERGENOTSRC 15
#define FM_NOTMASKSRC 16
#define FM_ONE 17

#define BM_DEFAULT 0
#define BM_OR 1
#define BM_OVERPAINT 2
#define BM_XOR 4
#define BM_LEAVEALONE 5

/* ---- Patterns: 8 x 8 pels, fixed to the device ------------------------ */
#define PATSYM_DEFAULT 0
#define PATSYM_DENSE1 1 /* densest */
#define PATSYM_DENSE2 2
#define PATSYM_DENSE3 3
#define PATSYM_DENSE4 4
#define PATSYM_DENSE5 5
#define PATSYM_DENSE6 6
#define PATSYM_DENSE7 7
#define PATSYM_DENSE8 8 /* sparsest: a dot every four pels */
#define PATSYM_VERT 9
#define PATSYM_HORIZ 10
#define PATSYM_DIAG1 11
#define PATSYM_DIAG2 12
#define PATSYM_DIAG3 13
#define PATSYM_DIAG4 14
#define PATSYM_NOSHADE 15
#define PATSYM_SOLID 16
#define PATSYM_HALFTONE 17
#define PATSYM_HATCH 18
#define PATSYM_DIAGHATCH 19
#define PATSYM_BLANK 64

/* ---- Lines, boxes, areas ---------------------------------------------- */
#define LINETYPE_DEFAULT 0
#define LINETYPE_DOT 1
#define LINETYPE_SHORTDASH 2
#define LINETYPE_DASHDOT 3
#define LINETYPE_DOUBLEDOT 4
#define LINETYPE_LONGDASH 5
#define LINETYPE_DASHDOUBLEDOT 6
#define LINETYPE_SOLID 7
#define LINETYPE_INVISIBLE 8
#define LINETYPE_ALTERNATE 9

#define DRO_FILL 1
#define DRO_OUTLINE 2
#define DRO_OUTLINEFILL 3

#define BA_NOBOUNDARY 0x0000
#define BA_BOUNDARY 0x0002
#define BA_ALTERNATE 0x0000
#define BA_WINDING 0x0004

/* ---- Bitmaps ---------------------------------------------------------- */
#define CBM_INIT 0x0004
#define BCA_UNCOMP 0

#define ROP_SRCCOPY 0x00CC
#define ROP_SRCPAINT 0x00EE
#define ROP_SRCAND 0x0088
#define ROP_SRCINVERT 0x0066
#define ROP_SRCERASE 0x0044
#define ROP_NOTSRCCOPY 0x0033
#define ROP_NOTSRCERASE 0x0011
#define ROP_MERGECOPY 0x00C0
#define ROP_MERGEPAINT 0x00BB
#define ROP_PATCOPY 0x00F0
#define ROP_PATPAINT 0x00FB
#define ROP_PATINVERT 0x005A
#define ROP_DSTINVERT 0x0055
#define ROP_ZERO 0x0000
#define ROP_ONE 0x00FF

#define BBO_OR 0
#define BBO_AND 1
#define BBO_IGNORE 2

typedef struct _RGB2 {
  BYTE bBlue;
  BYTE bGreen;
  BYTE bRed;
  BYTE fcOptions;
} RGB2, *PRGB2;

/* 64 bytes; a shorter cbFix (at least 16) leaves the later fields out. */
typedef struct _BITMAPINFOHEADER2 {
  ULONG cbFix;
  ULONG cx;
  ULONG cy;
  USHORT cPlanes;
  USHORT cBitCount;
  ULONG ulCompression;
  ULONG cbImage;
  ULONG cxResolution;
  ULONG cyResolution;
  ULONG cclrUsed;
  ULONG cclrImportant;
  USHORT usUnits;
  USHORT usReserved;
  USHORT usRecording;
  USHORT usRendering;
  ULONG cSize1;
  ULONG cSize2;
  ULONG ulColorEncoding;
  ULONG ulIdentifier;
} BITMAPINFOHEADER2, *PBITMAPINFOHEADER2;

/* The header followed by the colour table of 1-, 4- and 8-bit data. */
typedef struct _BITMAPINFO2 {
  ULONG cbFix;
  ULONG cx;
  ULONG cy;
  USHORT cPlanes;
  USHORT cBitCount;
  ULONG ulCompression;
  ULONG cbImage;
  ULONG cxResolution;
  ULONG cyResolution;
  ULONG cclrUsed;
  ULONG cclrImportant;
  USHORT usUnits;
  USHORT usReserved;
  USHORT usRecording;
  USHORT usRendering;
  ULONG cSize1;
  ULONG cSize2;
  ULONG ulColorEncoding;
  ULONG ulIdentifier;
  RGB2 argbColor[1];
} BITMAPINFO2, *PBITMAPINFO2;

/* ---- Text and fonts --------------------------------------------------- */
#define FACESIZE 32
#define LCID_DEFAULT 0
#define LCID_ALL (-1)
#define FONT_DEFAULT 1
#define FONT_MATCH 2

#define TXTBOX_TOPLEFT 0
#define TXTBOX_BOTTOMLEFT 1
#define TXTBOX_TOPRIGHT 2
#define TXTBOX_BOTTOMRIGHT 3
#define TXTBOX_CONCAT 4
#define TXTBOX_COUNT 5

#define CHS_VECTOR 0x0008

#define QF_PUBLIC 0x0001
#define QF_PRIVATE 0x0002
#define QF_NO_GENERIC 0x0004
#define QF_NO_DEVICE 0x0008

#define FM_DEFN_OUTLINE 0x0001
#define FM_DEFN_IFI 0x0002
#define FM_DEFN_WIN 0x0004
#define FM_DEFN_GENERIC 0x8000

#define FM_TYPE_FIXED 0x0001
#define FM_TYPE_LICENSED 0x0002
#define FM_TYPE_KERNING 0x0004

#define FM_SEL_ITALIC 0x0001
#define FM_SEL_UNDERSCORE 0x0002
#define FM_SEL_NEGATIVE 0x0004
#define FM_SEL_OUTLINE 0x0008
#define FM_SEL_STRIKEOUT 0x0010
#define FM_SEL_BOLD 0x0020

#define FATTR_SEL_ITALIC 0x0001
#define FATTR_SEL_UNDERSCORE 0x0002
#define FATTR_SEL_OUTLINE 0x0008
#define FATTR_SEL_STRIKEOUT 0x0010
#define FATTR_SEL_BOLD 0x0020

#define FATTR_TYPE_KERNING 0x0004
#define FATTR_TYPE_MBCS 0x0008
#define FATTR_TYPE_ANTIALIASED 0x0010

#define FATTR_FONTUSE_NOMIX 0x0002
#define FATTR_FONTUSE_OUTLINE 0x0004
#define FATTR_FONTUSE_TRANSFORMABLE 0x0008

typedef struct _PANOSE {
  BYTE bFamilyType;
  BYTE bSerifStyle;
  BYTE bWeight;
  BYTE bProportion;
  BYTE bContrast;
  BYTE bStrokeVariation;
  BYTE bArmStyle;
  BYTE bLetterform;
  BYTE bMidline;
  BYTE bXHeight;
  BYTE fbPassedISO;
  BYTE fbFailedISO;
} PANOSE;

/* One font, 228 bytes.  Sizes are pels at the device's font resolution;
 * lMaxBaselineExt = lMaxAscender + lMaxDescender. */
typedef struct _FONTMETRICS {
  CHAR szFamilyname[FACESIZE];
  CHAR szFacename[FACESIZE];
  USHORT idRegistry;
  USHORT usCodePage;
  LONG lEmHeight;
  LONG lXHeight;
  LONG lMaxAscender;
  LONG lMaxDescender;
  LONG lLowerCaseAscent;
  LONG lLowerCaseDescent;
  LONG lInternalLeading;
  LONG lExternalLeading;
  LONG lAveCharWidth;
  LONG lMaxCharInc;
  LONG lEmInc;
  LONG lMaxBaselineExt;
  SHORT sCharSlope;
  SHORT sInlineDir;
  SHORT sCharRot;
  USHORT usWeightClass;
  USHORT usWidthClass;
  SHORT sXDeviceRes;
  SHORT sYDeviceRes;
  SHORT sFirstChar;
  SHORT sLastChar;
  SHORT sDefaultChar;
  SHORT sBreakChar;
  SHORT sNominalPointSize; /* tenths of a point */
  SHORT sMinimumPointSize;
  SHORT sMaximumPointSize;
  USHORT fsType;
  USHORT fsDefn;
  USHORT fsSelection;
  USHORT fsCapabilities;
  LONG lSubscriptXSize;
  LONG lSubscriptYSize;
  LONG lSubscriptXOffset;
  LONG lSubscriptYOffset;
  LONG lSuperscriptXSize;
  LONG lSuperscriptYSize;
  LONG lSuperscriptXOffset;
  LONG lSuperscriptYOffset;
  LONG lUnderscoreSize;
  LONG lUnderscorePosition;
  LONG lStrikeoutSize;
  LONG lStrikeoutPosition;
  SHORT sKerningPairs;
  SHORT sFamilyClass;
  LONG lMatch;
  LONG FamilyNameAtom;
  LONG FaceNameAtom;
  PANOSE panose;
} FONTMETRICS, *PFONTMETRICS;

/* Font attributes for GpiCreateLogFont, 56 bytes.  A non-zero lMatch picks
 * that font of GpiQueryFonts; otherwise the face name and the sizes do. */
typedef struct _FATTRS {
  USHORT usRecordLength;
  USHORT fsSelection;
  LONG lMatch;
  CHAR szFacename[FACESIZE];
  USHORT idRegistry;
  USHORT usCodePage;
  LONG lMaxBaselineExt;
  LONG lAveCharWidth;
  USHORT fsType;
  USHORT fsFontUse;
} FATTRS, *PFATTRS;

/* WinDrawText */
#define DT_LEFT 0x00000000
#define DT_QUERYEXTENT 0x00000002
#define DT_UNDERSCORE 0x00000010
#define DT_STRIKEOUT 0x00000020
#define DT_TEXTATTRS 0x00000040
#define DT_EXTERNALLEADING 0x00000080
#define DT_CENTER 0x00000100
#define DT_RIGHT 0x00000200
#define DT_TOP 0x00000000
#define DT_VCENTER 0x00000400
#define DT_BOTTOM 0x00000800
#define DT_HALFTONE 0x00001000
#define DT_MNEMONIC 0x00002000
#define DT_WORDBREAK 0x00004000
#define DT_ERASERECT 0x00008000

/* ---- Device contexts and presentation spaces --------------------------- */
PLAT_API HDC DevOpenDC(HAB hab, LONG lType, PCSZ pszToken, LONG lCount, PDEVOPENDATA pdopData,
                       HDC hdcComp);
PLAT_API HMF DevCloseDC(HDC hdc);
PLAT_API BOOL DevQueryCaps(HDC hdc, LONG lStart, LONG lCount, PLONG alArray);

PLAT_API HPS GpiCreatePS(HAB hab, HDC hdc, PSIZEL psizlSize, ULONG flOptions);
PLAT_API BOOL GpiDestroyPS(HPS hps);
PLAT_API BOOL GpiAssociate(HPS hps, HDC hdc);
PLAT_API HDC GpiQueryDevice(HPS hps);
PLAT_API BOOL GpiQueryDeviceBitmapFormats(HPS hps, LONG lCount, PLONG alArray);

/* ---- Bitmaps ---------------------------------------------------------- */
PLAT_API HBITMAP GpiCreateBitmap(HPS hps, const BITMAPINFOHEADER2 *pbmpNew, ULONG flOptions,
                                 const BYTE *pbInitData, const BITMAPINFO2 *pbmiInfoTable);
PLAT_API HBITMAP GpiSetBitmap(HPS hps, HBITMAP hbm);
PLAT_API BOOL GpiDeleteBitmap(HBITMAP hbm);
PLAT_API BOOL GpiQueryBitmapInfoHeader(HBITMAP hbm, PBITMAPINFOHEADER2 pbmpData);
PLAT_API LONG GpiSetBitmapBits(HPS hps, LONG lScanStart, LONG lScans, const BYTE *pbBuffer,
                               const BITMAPINFO2 *pbmiInfoTable);
/* aptlPoints: target lower left, target upper right (exclusive), source
 * lower left, and optionally source upper right (exclusive; stretches). */
PLAT_API LONG GpiBitBlt(HPS hpsTarget, HPS hpsSource, LONG lCount, const POINTL *aptlPoints,
                        LONG lRop, ULONG flOptions);

/* ---- Attributes ------------------------------------------------------- */
PLAT_API BOOL GpiSetColor(HPS hps, LONG lColor);
PLAT_API LONG GpiQueryColor(HPS hps);
PLAT_API BOOL GpiSetBackColor(HPS hps, LONG lColor);
PLAT_API LONG GpiQueryBackColor(HPS hps);
PLAT_API BOOL GpiSetMix(HPS hps, LONG lMixMode);
PLAT_API LONG GpiQueryMix(HPS hps);
PLAT_API BOOL GpiSetBackMix(HPS hps, LONG lMixMode);
PLAT_API LONG GpiQueryBackMix(HPS hps);
PLAT_API BOOL GpiSetPattern(HPS hps, LONG lPatternSymbol);
PLAT_API LONG GpiQueryPattern(HPS hps);
PLAT_API BOOL GpiSetLineType(HPS hps, LONG lLineType);
PLAT_API LONG GpiQueryLineType(HPS hps);
PLAT_API BOOL GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG lStart,
                                     LONG lCount, const LONG *alTable);
PLAT_API LONG GpiQueryRGBColor(HPS hps, ULONG flOptions, LONG lColorIndex);
PLAT_API LONG GpiQueryColorIndex(HPS hps, ULONG flOptions, LONG lRgbColor);

/* Saves every attribute and the current position; returns the new depth. */
PLAT_API LONG GpiSavePS(HPS hps);
/* lPSid > 0 restores that depth, lPSid < 0 goes back that many levels. */
PLAT_API BOOL GpiRestorePS(HPS hps, LONG lPSid);

/* ---- Drawing ---------------------------------------------------------- */
PLAT_API BOOL GpiErase(HPS hps);
PLAT_API BOOL GpiSetCurrentPosition(HPS hps, const POINTL *pptlPoint);
PLAT_API BOOL GpiQueryCurrentPosition(HPS hps, PPOINTL pptlPoint);
PLAT_API BOOL GpiMove(HPS hps, const POINTL *pptlPoint);
PLAT_API LONG GpiLine(HPS hps, const POINTL *pptlEndPoint);
PLAT_API LONG GpiPolyLine(HPS hps, LONG lCount, const POINTL *aptlPoints);
/* lHRound and lVRound are the full axes of the corner ellipses (0 square). */
PLAT_API LONG GpiBox(HPS hps, LONG lControl, const POINTL *pptlPoint, LONG lHRound, LONG lVRound);
PLAT_API BOOL GpiBeginArea(HPS hps, ULONG flOptions);
PLAT_API LONG GpiEndArea(HPS hps);
PLAT_API LONG GpiSetPel(HPS hps, const POINTL *pptlPoint);
PLAT_API LONG GpiQueryPel(HPS hps, const POINTL *pptlPoint);

/* ---- Text ------------------------------------------------------------- */
PLAT_API LONG GpiCharStringAt(HPS hps, const POINTL *pptlPoint, LONG lCount, PCCH pchString);
PLAT_API LONG GpiCharString(HPS hps, LONG lCount, PCCH pchString);
PLAT_API BOOL GpiQueryTextBox(HPS hps, LONG lCount1, PCCH pchString, LONG lCount2,
                              PPOINTL aptlPoints);
PLAT_API BOOL GpiQueryCharStringPos(HPS hps, ULONG flOptions, LONG lCount, PCCH pchString,
                                    const LONG *alXincrements, PPOINTL aptlPositions);
/* Draws one line of text in the rectangle and returns how many characters it
 * used up (with DT_WORDBREAK the words that fit, the blanks after them and a
 * line end), so a caller loops for the following lines.  cchText -1: the
 * text is zero-terminated. */
PLAT_API LONG WinDrawText(HPS hps, LONG cchText, PCCH lpchText, PRECTL prcl, LONG clrFore,
                          LONG clrBack, ULONG flCmd);

/* ---- Fonts ------------------------------------------------------------ */
/* Returns how many fonts were not returned; *plReqFonts becomes the number
 * returned.  Asking for 0 fonts gives the number there are. */
PLAT_API LONG GpiQueryFonts(HPS hps, ULONG flOptions, PCSZ pszFacename, PLONG plReqFonts,
                            LONG lMetricsLength, PFONTMETRICS afmMetrics);
PLAT_API BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics);
PLAT_API LONG GpiCreateLogFont(HPS hps, PSTR8 pName, LONG lLcid, const FATTRS *pfatAttrs);
PLAT_API BOOL GpiSetCharSet(HPS hps, LONG llcid);
PLAT_API LONG GpiQueryCharSet(HPS hps);
PLAT_API BOOL GpiDeleteSetId(HPS hps, LONG lLcid);
/* The em box of outline fonts; bitmap fonts keep their size. */
PLAT_API BOOL GpiSetCharBox(HPS hps, const SIZEF *psizfxBox);
PLAT_API BOOL GpiQueryCharBox(HPS hps, PSIZEF psizfxSize);

PLAT_EXTERN_C_END

#endif
