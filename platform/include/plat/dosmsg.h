/* Base services: message files, modules and resources (string tables). */
#ifndef PLAT_DOSMSG_H
#define PLAT_DOSMSG_H

#include "plat/types.h"
#include "plat/errors.h"

PLAT_EXTERN_C_BEGIN

PLAT_EXTERN_C_END

#endif
