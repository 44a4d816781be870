// The minimum tracking size of a frame: a subclass that, whenever the
// frame is about to be moved or sized, asks its client for the smallest
// size of the whole frame (UM_QUERYMINSIZE with a POINTL: width, height)
// and bounds the tracking by it.  The posted-events desktop's frame uses
// it, and so can any frame whose client answers UM_QUERYMINSIZE.
#pragma once

#include "os2plat.h"

// Subclasses the frame; false when it is no window.
bool minTrackInstall(HWND frame);

MRESULT EXPENTRY MinTrackFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
