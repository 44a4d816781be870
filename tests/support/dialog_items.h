// Dialog templates built in code, for the tests and benchmarks that load
// dialogs from a module of their own.
#pragma once

#include "os2plat.h"
#include "platform/win/dlg/dlg_format.h"

namespace testsupport {

// A visible control of the class, with its id, place and size in dialog
// units, its style and its text.
inline plat::dlgfile::Item Control(plat::dlgfile::ControlClass cls, USHORT id, SHORT x, SHORT y, SHORT cx, SHORT cy,
                                   ULONG style, const char *text) {
  plat::dlgfile::Item item;
  item.window_class = cls;
  item.id = id;
  item.x = x, item.y = y, item.cx = cx, item.cy = cy;
  item.style = style | WS_VISIBLE;
  item.text = text;
  return item;
}

}  // namespace testsupport
