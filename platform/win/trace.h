// The message trace, switched on by PLAT_TRACE=1 (read once, at the first
// message).  Lines go to standard error:
//   plat[12345] > 0x00840001 WM_CREATE sent mp1=0 mp2=0x7ffc...
//   plat[12345] < 0x00840001 WM_CREATE = 0
// indented by the depth of nested calls on that thread.
#pragma once

#include "plat/win.h"

namespace plat::win::trace {

bool Enabled();
// Tests switch it on and off without the environment.
void SetEnabled(bool on);

void Call(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, const char *how);
void Return(HWND hwnd, ULONG msg, MRESULT result);
void Post(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, bool accepted);
// Anything else worth a line: a refused creation, a message box.
void Note(const char *what, HWND hwnd, const char *detail = nullptr);

// "WM_CREATE", "WM_USER+5", or "0x0123" for an unnamed layer message.  The
// text stays valid for the whole run.
const char *MessageName(ULONG msg);
// Controls name their own messages (EM_SETTEXTLIMIT, ...) for the trace.
void RegisterMessageName(ULONG msg, const char *name);

}  // namespace plat::win::trace
