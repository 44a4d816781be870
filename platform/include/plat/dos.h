/* Base services, files and directories: drive-letter names over the Linux file system. */
#ifndef PLAT_DOS_H
#define PLAT_DOS_H

#include "plat/types.h"
#include "plat/errors.h"

PLAT_EXTERN_C_BEGIN

PLAT_EXTERN_C_END

#endif
