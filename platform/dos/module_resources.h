// The layer's private access to module resources.  WinLoadString reads
// string tables through it; menus, accelerator tables, dialog templates,
// help tables and pointers are found the same way by their loaders.
#pragma once

#include "plat/dosmsg.h"

namespace plat {

struct ResourceBytes {
  const BYTE *data = nullptr;
  ULONG size = 0;
};

// True when `module` is 0 (the program) or a handle of a registered module.
bool module_is_valid(HMODULE module);

// Finds resource (type, id) of the module.  False when the module is not
// valid or has no such resource.  The bytes stay valid for the life of the
// process.
bool find_resource(HMODULE module, ULONG type, ULONG id, ResourceBytes *out);

}  // namespace plat
