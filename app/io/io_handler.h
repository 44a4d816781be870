// The I/O thread and its object window, "Tarvo - I/O Handler".
#pragma once

#include "os2plat.h"

#define IO_HANDLER_CLASS "Tarvo - I/O Handler"
#define ID_IO_HANDLER 11005
#define IO_THREAD_STACK 32768

// Starts the I/O thread with the main client window as its owner; answers
// the thread id or -1.
int ioStartThread(HWND mainClient);
