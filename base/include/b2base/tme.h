/* Date and time arithmetic and formatting on the system's DATETIME record.
 *
 * Absolute day numbers count every fourth year as a leap year, century
 * years included, with 1 January 1901 as day 366 (a Tuesday, so day mod 7
 * is the weekday, 0 = Sunday).  Moments compare at minute resolution.
 * None of these functions keeps state; any thread may call them. */
#ifndef B2BASE_TME_H
#define B2BASE_TME_H

#include "b2base/api.h"

/* The record's layout is fixed by the system; check every field. */
B2BASE_STATIC_ASSERT(sizeof(DATETIME) == 12, "DATETIME is 12 bytes");
B2BASE_STATIC_ASSERT(offsetof(DATETIME, hours) == 0, "DATETIME hours at 0");
B2BASE_STATIC_ASSERT(offsetof(DATETIME, minutes) == 1, "DATETIME minutes at 1");
B2BASE_STATIC_ASSERT(offsetof(DATETIME, seconds) == 2, "DATETIME seconds at 2");
B2BASE_STATIC_ASSERT(offsetof(DATETIME, hundredths) == 3, "DATETIME hundredths at 3");
B2BASE_STATIC_ASSERT(offsetof(DATETIME, day) == 4, "DATETIME day at 4");
B2BASE_STATIC_ASSERT(offsetof(DATETIME, month) == 5, "DATETIME month at 5");
B2BASE_STATIC_ASSERT(offsetof(DATETIME, year) == 6, "DATETIME year at 6");
B2BASE_STATIC_ASSERT(offsetof(DATETIME, timezone) == 8, "DATETIME timezone at 8");
B2BASE_STATIC_ASSERT(offsetof(DATETIME, weekday) == 10, "DATETIME weekday at 10");
B2BASE_STATIC_ASSERT(offsetof(DATETIME, reserved) == 11, "DATETIME padding at 11");

/* String ids of the date names in B2BASE's string table. */
#define IDS_TME_SHORTDAY 500   /* 500 + weekday: "Sun" .. "Sat" */
#define IDS_TME_DAY 507        /* 507 + weekday: "Sunday" .. "Saturday" */
#define IDS_TME_MONTH 513      /* 513 + month: "January" .. "December" */
#define IDS_TME_SHORTMONTH 525 /* 525 + month: "Jan" .. "Dec" */
#define IDS_TME_FIRST 500
#define IDS_TME_LAST 537

/* Buffer sizes the formatting functions write into, terminator included. */
#define TME_CB_MINS 9
#define TME_CB_SECS 12
#define TME_CB_DATE 32
#define TME_CB_MMDD 6
#define TME_CB_MMDDYYYY 11

PLAT_EXTERN_C_BEGIN

/* Day number of the date (time of day ignored). */
B2BASE_API ULONG TMEABSOLUTEDAY(PDATETIME pdt);
/* Minutes since midnight: hours * 60 + minutes. */
B2BASE_API ULONG TMEABSOLUTEMINS(PDATETIME pdt);
/* Seconds since midnight. */
B2BASE_API ULONG TMEABSOLUTESECS(PDATETIME pdt);

/* Set day, month, year and weekday from a day number; time kept. */
B2BASE_API PDATETIME TMEABSOLUTEDAYTODATETIME(ULONG day, PDATETIME pdt);
/* Set the time of day from minutes since midnight; seconds and hundredths 0. */
B2BASE_API PDATETIME TMEABSOLUTEMINSTODATETIME(ULONG mins, PDATETIME pdt);
/* Set the time of day from seconds since midnight; hundredths 0. */
B2BASE_API PDATETIME TMEABSOLUTESECSTODATETIME(ULONG secs, PDATETIME pdt);
/* Weekday of a day number, 0 = Sunday. */
B2BASE_API UCHAR TMEDAYOFWEEK(ULONG day);

/* Move the date by a (possibly negative) number of days; time kept. */
B2BASE_API PDATETIME TMEADDDAYSTODATETIME(LONG days, PDATETIME pdt);
/* Add minutes with carry into the date; seconds and hundredths become 0. */
B2BASE_API PDATETIME TMEADDMINSTODATETIME(ULONG mins, PDATETIME pdt);
/* Add seconds with carry into the date; hundredths become 0. */
B2BASE_API PDATETIME TMEADDSECSTODATETIME(ULONG secs, PDATETIME pdt);

/* Days of a month by the Gregorian rule (February 2100 has 28); 0 for a
 * month outside 1-12. */
B2BASE_API ULONG TMEDAYSINMONTH(ULONG month, ULONG year);
/* 1 when a is not later than b at minute resolution, else 0. */
B2BASE_API ULONG TMEISEARLIERTHAN(PDATETIME a, PDATETIME b);
/* Compares two packed file dates and times to the minute: 0 when the first
 * is earlier, 2 when it is later, 1 when they are equal. */
B2BASE_API ULONG TMECHECKFILEDATES(USHORT date1, USHORT time1, USHORT date2,
                                   USHORT time2);

/* "hh:mm AM", 12-hour clock, hour padded with a blank (9 bytes). */
B2BASE_API PSZ TMEFORMATMINS(PSZ buffer, PDATETIME pdt);
/* "hh:mm:ss PM" (12 bytes). */
B2BASE_API PSZ TMEFORMATSECS(PSZ buffer, PDATETIME pdt);
/* "Weekday, Month dd, yyyy" with the names from B2BASE's string table, the
 * day padded with a blank (32 bytes for the built-in names).  The window
 * only leads to the anchor block; a null window works too. */
B2BASE_API PSZ TMEFORMATDATE(HWND hwnd, PSZ buffer, PDATETIME pdt);
/* "mm/dd" (6 bytes). */
B2BASE_API PSZ TMEFORMATMMDD(PSZ buffer, PDATETIME pdt);
/* "mm/dd/yyyy" (11 bytes). */
B2BASE_API PSZ TMEFORMATMMDDYYYY(PSZ buffer, PDATETIME pdt);

PLAT_EXTERN_C_END

#endif
