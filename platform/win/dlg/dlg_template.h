// Dialog templates from module resources, for the dialog manager: the
// compiled RT_DIALOG resource read into a typed structure (dlg_format.h)
// and the dialog units of its positions turned into pels.
#pragma once

#include <string>

#include "plat/types.h"
#include "dlg_format.h"

namespace plat::win {

using DialogTemplate = dlgfile::Template;
using DialogItem = dlgfile::Item;

enum class TemplateLoad {
  ok,
  no_module,  // the module handle is not valid
  not_found,  // the module has no such template
  damaged,    // the resource is not a sound template
};

// Finds and reads template `id` of module `hmod` (0 = the program).
// *error says what is wrong with a damaged one.
TemplateLoad load_dialog_template(HMODULE hmod, ULONG id, DialogTemplate *out, std::string *error = nullptr);

// A rectangle in pels: a dialog unit is a quarter of the dialog font's
// average character width across and an eighth of its height up, the font
// as on a 96-dpi screen; the pels so found are then those of the screen's
// scale.
struct PelBox {
  LONG x = 0, y = 0, cx = 0, cy = 0;
};
PelBox dialog_units_to_pels(const DialogItem &item, LONG char_width, LONG char_height);

}  // namespace plat::win
