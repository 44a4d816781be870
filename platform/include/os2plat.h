/* The whole platform API: include this one header. */
#ifndef OS2PLAT_H
#define OS2PLAT_H

#include "plat/types.h"
#include "plat/errors.h"
#include "plat/win.h"
#include "plat/winlist.h"
#include "plat/dos.h"
#include "plat/dosipc.h"
#include "plat/dosmsg.h"
#include "plat/prf.h"
#include "plat/gpi.h"
#include "plat/help.h"
#include "plat/winctl.h"
#include "plat/windlg.h"
#include "plat/winclip.h"
#include "plat/desk.h"

#endif
