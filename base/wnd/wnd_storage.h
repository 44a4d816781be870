// Where WNDERROR takes its working storage from.  Both hooks are the
// library's own (not part of its interface): tests point them at failing
// allocators to reach the texts shown when memory is short.
#pragma once

#include <cstddef>

#include "plat/types.h"

namespace b2wnd {

// The 1,024-byte text buffer; released with free().
using TextAllocator = void *(*)(size_t cb);
// The message-file name buffer of the system's maximum path length;
// released with free().
using PathAllocator = PSZ (*)(void);

PLAT_API extern TextAllocator g_allocText;
PLAT_API extern PathAllocator g_allocPath;

// Back to malloc and IOALLOCFILEBUFFER.
PLAT_API void ResetStorage();

}  // namespace b2wnd
