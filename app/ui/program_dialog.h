// The program properties dialog (IDD_PROGRAMPROPS), inside: reading and
// checking what the user typed into an event record, shared by OK and
// Run Now.
#pragma once

#include "os2plat.h"
#include "tarvo/event.h"

namespace progdlg {

// The longest session type name, with its terminating zero.
constexpr ULONG kNameBuffer = 23;

// The title of every question and error box of the dialog.
extern char kTitle[];

// The size of the record's program and working directory buffers that the
// dialog uses: the system's maximum path length, never more than the
// record holds.
ULONG pathBuffer(const EVENT *record);

// Reads the program, parameters, working directory and session type from
// the dialog into record, checking each on the way; every failure is
// reported (an error box or UM_ERROR) or was turned down by the user in a
// question.  True when all passed.
bool readFields(HWND dialog, PEVENT record);

}  // namespace progdlg
