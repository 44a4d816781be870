/* Windowing: anchor blocks, message queues, window classes and windows, messages, timers, system values, message boxes and dialogs. */
#ifndef PLAT_WIN_H
#define PLAT_WIN_H

#include "plat/types.h"
#include "plat/errors.h"

PLAT_EXTERN_C_BEGIN

PLAT_EXTERN_C_END

#endif
