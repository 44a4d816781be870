// The clock: the object window "Tarvo - Clock" that a one-second timer
// drives.  At every tick it reads the date and time and posts to the
// windows that registered with it that a second passed, that the minute
// changed, or that the minute passed into another quarter or half.
#pragma once

#include "os2plat.h"

#define CLOCK_CLASS "Tarvo - Clock"
#define ID_CLOCK 11001

// Kinds of clock client (mp2 of UM_ADDCLOCKCLIENT and UM_REMOVECLOCKCLIENT).
#define CLK_SECOND 0  // UM_SECONDTICK at every tick
#define CLK_MINUTE 1  // UM_MINUTECHANGED when the minute changes
#define CLK_QUARTER 2 // UM_QUARTERMINUTE with the quarter 0-3
#define CLK_HALF 3    // UM_HALFMINUTE with the half 0-1

#define CLOCK_TIMER 1
#define CLOCK_PERIOD_MS 1000

// Support library message 15: no timer for the clock.
#define CLOCK_MSG_NOTIMER 15

MRESULT EXPENTRY ClockWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
