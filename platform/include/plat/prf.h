/* Profiles: the user and system profile files. */
#ifndef PLAT_PRF_H
#define PLAT_PRF_H

#include "plat/types.h"
#include "plat/errors.h"

PLAT_EXTERN_C_BEGIN

PLAT_EXTERN_C_END

#endif
