// What the calendar month control's two files share: the control's window
// words, the cell arithmetic, and the painting of the month and of its day
// button.
#pragma once

#include "b2base/cal.h"

namespace b2base::cal {

PCALMONTH monthOf(HWND control);
PDATETIME dateOf(HWND control);

// The lower left corner of the cell of `day`, in the control's coordinates.
POINTL cellCorner(const CALMONTH &month, ULONG day);

// The empty grid bitmap, built for the current cell size; a failure leaves
// no bitmap and the grid area blank.  freeGrid lets go of everything
// buildGrid made.
void buildGrid(HWND control, PCALMONTH month);
void freeGrid(PCALMONTH month);

void paintMonth(HWND control);
MRESULT EXPENTRY dayButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

}  // namespace b2base::cal
