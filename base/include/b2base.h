/* The public interface of B2BASE: include this one header. */
#ifndef B2BASE_H
#define B2BASE_H

#include "b2base/api.h"
#include "b2base/style.h"
#include "b2base/tme.h"
#include "b2base/str.h"
#include "b2base/ps.h"
#include "b2base/io.h"
#include "b2base/wnd.h"
#include "b2base/mdi.h"
#include "b2base/cal.h"

#endif
