/* Basic types of the platform API.
 *
 * Integers keep their stated widths on a 64-bit build: ULONG is 32 bits.
 * Handles are 32-bit values issued by the layer, never pointers, so a stale
 * handle is detected instead of dereferenced.  MPARAM and MRESULT are
 * pointer-sized so a message can carry an address. */
#ifndef PLAT_TYPES_H
#define PLAT_TYPES_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define PLAT_EXTERN_C_BEGIN extern "C" {
#define PLAT_EXTERN_C_END }
#else
#define PLAT_EXTERN_C_BEGIN
#define PLAT_EXTERN_C_END
#endif

/* Exported entry points of the layer and of its client libraries. */
#define PLAT_API __attribute__((visibility("default")))
#define EXPENTRY
#define APIENTRY

typedef uint32_t ULONG;
typedef int32_t LONG;
typedef uint16_t USHORT;
typedef int16_t SHORT;
typedef uint8_t UCHAR;
typedef uint8_t BYTE;
typedef char CHAR;
typedef uint32_t BOOL;
typedef void VOID;

typedef ULONG *PULONG;
typedef LONG *PLONG;
typedef USHORT *PUSHORT;
typedef SHORT *PSHORT;
typedef UCHAR *PUCHAR;
typedef BYTE *PBYTE;
typedef CHAR *PCH;
typedef BOOL *PBOOL;
typedef void *PVOID;
typedef PVOID *PPVOID;
/* Strings are single-byte (code page 437) and zero-terminated.  PSZ is a
 * plain char pointer so string literals and the C library work on it. */
typedef char *PSZ;
typedef const char *PCSZ;

typedef ULONG APIRET;

#define TRUE 1
#define FALSE 0
#define NULLHANDLE ((LHANDLE)0)

typedef uint32_t LHANDLE;
typedef LHANDLE HWND, HAB, HMQ, HFILE, HPIPE, HEV, HMTX, HMODULE, HDIR, HTIMER,
    HINI, HPS, HDC, HBITMAP, HPOINTER, HACCEL, HSWITCH, HRGN, HLIB;
typedef HWND *PHWND;
typedef HFILE *PHFILE;
typedef HPIPE *PHPIPE;
typedef HEV *PHEV;
typedef HMODULE *PHMODULE;
typedef HDIR *PHDIR;
typedef HTIMER *PHTIMER;
typedef ULONG PID, TID;
typedef PID *PPID;
typedef TID *PTID;

typedef void *MPARAM;
typedef void *MRESULT;
typedef MPARAM *PMPARAM;

/* Building and taking apart message parameters and results. */
#define MAKEULONG(l, h) ((ULONG)(((USHORT)(l)) | ((ULONG)((USHORT)(h))) << 16))
#define MAKELONG(l, h) ((LONG)MAKEULONG(l, h))
#define MAKEUSHORT(l, h) ((USHORT)(((UCHAR)(l)) | ((USHORT)((UCHAR)(h))) << 8))
#define MAKESHORT(l, h) ((SHORT)MAKEUSHORT(l, h))
#define LOUSHORT(l) ((USHORT)((ULONG)(l) & 0xffff))
#define HIUSHORT(l) ((USHORT)(((ULONG)(l) >> 16) & 0xffff))
#define LOUCHAR(w) ((UCHAR)((w) & 0xff))
#define HIUCHAR(w) ((UCHAR)(((USHORT)(w) >> 8) & 0xff))

#define MPVOID ((MPARAM)0)
#define MPFROMP(p) ((MPARAM)(p))
#define MPFROMHWND(h) ((MPARAM)(uintptr_t)(ULONG)(h))
#define MPFROMLONG(l) ((MPARAM)(uintptr_t)(ULONG)(l))
#define MPFROMSHORT(s) ((MPARAM)(uintptr_t)(USHORT)(s))
#define MPFROM2SHORT(s1, s2) ((MPARAM)(uintptr_t)MAKEULONG(s1, s2))
#define MPFROMCHAR(c) ((MPARAM)(uintptr_t)(UCHAR)(c))
#define MPFROMSH2CH(s, c1, c2) ((MPARAM)(uintptr_t)MAKEULONG(s, MAKEUSHORT(c1, c2)))

#define PVOIDFROMMP(mp) ((PVOID)(mp))
#define HWNDFROMMP(mp) ((HWND)(uintptr_t)(mp))
#define LONGFROMMP(mp) ((ULONG)(uintptr_t)(mp))
#define SHORT1FROMMP(mp) ((USHORT)(uintptr_t)(mp))
#define SHORT2FROMMP(mp) ((USHORT)(((uintptr_t)(mp)) >> 16))
#define CHAR1FROMMP(mp) ((UCHAR)(uintptr_t)(mp))
#define CHAR2FROMMP(mp) ((UCHAR)(((uintptr_t)(mp)) >> 8))
#define CHAR3FROMMP(mp) ((UCHAR)(((uintptr_t)(mp)) >> 16))
#define CHAR4FROMMP(mp) ((UCHAR)(((uintptr_t)(mp)) >> 24))

#define MRFROMP(p) ((MRESULT)(p))
#define MRFROMLONG(l) ((MRESULT)(uintptr_t)(ULONG)(l))
#define MRFROMSHORT(s) ((MRESULT)(uintptr_t)(USHORT)(s))
#define MRFROM2SHORT(s1, s2) ((MRESULT)(uintptr_t)MAKEULONG(s1, s2))
#define PVOIDFROMMR(mr) ((PVOID)(mr))
#define LONGFROMMR(mr) ((ULONG)(uintptr_t)(mr))
#define SHORT1FROMMR(mr) ((USHORT)(uintptr_t)(mr))
#define SHORT2FROMMR(mr) ((USHORT)(((uintptr_t)(mr)) >> 16))

typedef MRESULT(EXPENTRY *PFNWP)(HWND, ULONG, MPARAM, MPARAM);

typedef struct _POINTL {
  LONG x;
  LONG y;
} POINTL, *PPOINTL;

/* Right and top are exclusive. */
typedef struct _RECTL {
  LONG xLeft;
  LONG yBottom;
  LONG xRight;
  LONG yTop;
} RECTL, *PRECTL;

typedef struct _SIZEL {
  LONG cx;
  LONG cy;
} SIZEL, *PSIZEL;

/* The system's date and time record, 12 bytes. */
typedef struct _DATETIME {
  UCHAR hours;
  UCHAR minutes;
  UCHAR seconds;
  UCHAR hundredths;
  UCHAR day;
  UCHAR month;
  USHORT year;
  SHORT timezone;
  UCHAR weekday;
  UCHAR reserved;
} DATETIME, *PDATETIME;

#ifdef __cplusplus
static_assert(sizeof(DATETIME) == 12, "DATETIME is 12 bytes");
static_assert(offsetof(DATETIME, year) == 6, "DATETIME year at 6");
static_assert(offsetof(DATETIME, timezone) == 8, "DATETIME timezone at 8");
static_assert(offsetof(DATETIME, weekday) == 10, "DATETIME weekday at 10");
static_assert(sizeof(MPARAM) == sizeof(void *), "MPARAM holds an address");
#endif

#endif
