// Where the date formatting gets its weekday and month names: string ids
// 500-537 of B2BASE's own string table.
#pragma once

#include "plat/types.h"

// Copies string `id` of B2BASE into buffer (at most cb bytes with the
// terminator) and returns its length; leaves "" and returns 0 when there is
// no such string.  The window only leads to the anchor block; it may be 0.
ULONG tmeLoadBaseString(HWND hwnd, ULONG id, LONG cb, PSZ buffer);
