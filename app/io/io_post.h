// Posting from the I/O, reader and writer threads to windows of the main
// thread: a post that retries while the receiver's queue is full.
#pragma once

#include "os2plat.h"

// 1 when the message was posted, 0 when every attempt met a full queue.
ULONG ioPostMsgSafe(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// An error report for the window: mp1 = number and source, mp2 = the window
// that reports.
void ioPostError(HWND to, ULONG msg, ULONG mp1, HWND reporter);
