/* Base services: threads, time, timers, event semaphores, named pipes, sessions. */
#ifndef PLAT_DOSIPC_H
#define PLAT_DOSIPC_H

#include "plat/types.h"
#include "plat/errors.h"

PLAT_EXTERN_C_BEGIN

PLAT_EXTERN_C_END

#endif
