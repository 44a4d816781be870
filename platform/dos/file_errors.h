// Linux errno values as the layer's error codes.
#pragma once

#include "plat/types.h"

namespace plat {

enum class ErrnoContext {
  kGeneral,  // a missing file answers ERROR_FILE_NOT_FOUND
  kPath,     // a missing file answers ERROR_PATH_NOT_FOUND (directories)
  kRead,     // an I/O error answers ERROR_READ_FAULT
  kWrite,    // an I/O error answers ERROR_WRITE_FAULT
};

APIRET error_from_errno(int error, ErrnoContext context = ErrnoContext::kGeneral);

}  // namespace plat
