// The platform services that the scheduling core needs, each behind a hook
// so that tests can watch and steer them: the current date and time, the
// system's maximum path length, error reports to a window and the
// allocator of event records.  coreResetServices() restores the defaults.
#pragma once

#include <cstddef>

#include "b2base/style.h"
#include "plat/types.h"

typedef void (*COREDATETIMEFN)(PDATETIME now);
typedef ULONG (*COREMAXPATHFN)(void);
// Posts UM_ERROR to the window: mp1 = number and source, mp2 = the window.
typedef void (*COREPOSTERRORFN)(HWND hwnd, ULONG mp1);
// Allocates memory that free() releases; null when memory runs out.
typedef void *(*COREALLOCFN)(size_t cb);
// Initialises a style with the system font for the window (logical font 1,
// kind 0).
typedef void (*CORESTYLEFN)(HWND hwnd, PSTYLE style);

extern COREDATETIMEFN coreQueryDateTime;
extern COREMAXPATHFN coreQueryMaxPathLength;
extern COREPOSTERRORFN corePostError;
extern COREALLOCFN coreAlloc;
extern CORESTYLEFN coreInitializeStyle;

void coreResetServices(void);

// The default of coreQueryDateTime: DosGetDateTime, the local date and time
// of the layer's clock to the hundredth of a second.
void coreDefaultDateTime(PDATETIME now);
