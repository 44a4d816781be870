/* B2BASE calendar month control: one month as a title, a row of short day
 * names and a 7 x 6 grid of raised cells with the day numbers, Sunday in
 * the left column; the selected day carries a yellow day button.  A click
 * on a day selects it and tells the owner with WM_CONTROL (CALN_DAYCHANGED,
 * sent); the owner shows another date with UM_CALSETDATE.  A click outside
 * the days only beeps.  The control has no keyboard interface of its own.
 *
 * Register the class once per process with CALREGISTERMONTHCLASS, then
 * create it by class name (in a dialog template, too).  The control data of
 * WM_CREATE is a pointer to the DATETIME to show, or null for today. */
#ifndef B2BASE_CAL_H
#define B2BASE_CAL_H

#include "b2base/api.h"
#include "b2base/style.h"
#include "plat/gpi.h"
#include "plat/win.h"

PLAT_EXTERN_C_BEGIN

#define CAL_MONTH_CLASS "Zuvelin: Calendar Month"
#define CAL_DAY_CLASS "Zuvelin: Calendar Day"

/* mp1 a pointer to the DATETIME to show (day, month and year count), mp2 0.
 * The date is copied; a day beyond the month's end is cut back to its last
 * day and the owner told so.  Answers 0. */
#define UM_CALSETDATE 10001
/* WM_CONTROL code: mp1 = MPFROM2SHORT(control id, CALN_DAYCHANGED), mp2 =
 * the new day of the month (1-31). */
#define CALN_DAYCHANGED 10101

/* Window words of the control (8 bytes): the selected date and the
 * instance record. */
#define CAL_QW_DATE 0
#define CAL_QW_MONTH 4
#define CAL_CB_WINDOWDATA 8
/* The day button is the control's child with this id. */
#define CAL_ID_DAYBUTTON 1
/* The logical font id of the control's style. */
#define CAL_LCID 2

/* The control's instance record (window word CAL_QW_MONTH). */
typedef struct _CALMONTH {
  LONG cxCell;          /* width of one grid cell, pels */
  LONG cyCell;          /* height of one grid cell, pels */
  ULONG firstWeekday;   /* weekday of the first of the shown month, 0 = Sunday */
  ULONG daysInMonth;    /* days of the shown month */
  HPS hpsGrid;          /* memory presentation space holding the grid bitmap */
  HDC hdcGrid;          /* its memory device context */
  HBITMAP hbmGrid;      /* 7 x cxCell by 6 x cyCell pels: the empty grid */
  ULONG fPressed;       /* the day button is held down */
  STYLE style;          /* system font, lcid 2, centred, single spacing, no margins */
} CALMONTH, *PCALMONTH;

/* WinRegisterClass of "Zuvelin: Calendar Month" (CALMONTHWNDPROC,
 * CS_SIZEREDRAW, 8 bytes of window words); that call's result. */
B2BASE_API BOOL CALREGISTERMONTHCLASS(HAB hab);
B2BASE_API MRESULT EXPENTRY CALMONTHWNDPROC(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

PLAT_EXTERN_C_END

#endif
