// How the dialogs store the names of files and directories the user typed.
#pragma once

#include "os2plat.h"

namespace ui {

// Names are stored fully qualified in upper case and found again whatever
// their case, so the upper-case name leads to the entry the user named,
// unless a directory on the way holds names that differ only in case
// (events.dat and EVENTS.DAT, tool and TOOL): the upper-case one could then
// lead to the other entry, which a later rewrite would replace.  There
// `stored` is given the name the user `meant` in the case its entries
// really have.  `exists` says whether the last component is there; a
// missing one is made or looked for later in whatever case, so only the
// directories on the way count.  A name that does not fit `cbStored` is
// left as it was.
void keepTheNamedEntry(PSZ stored, ULONG cbStored, PCSZ meant, bool exists);

}  // namespace ui
