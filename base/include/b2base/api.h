/* What every public header of B2BASE shares: the export marker and a static
 * check that works in C and C++. */
#ifndef B2BASE_API_H
#define B2BASE_API_H

#include "plat/types.h"

/* Exported entry points of libb2base.so, always with C linkage. */
#define B2BASE_API PLAT_API

#ifdef __cplusplus
#define B2BASE_STATIC_ASSERT(cond, text) static_assert(cond, text)
#else
#define B2BASE_STATIC_ASSERT(cond, text) _Static_assert(cond, text)
#endif

#endif
