/*
 * Finds a dialog template in a module's resources, has dlgfile::parse check and read it, and
 * converts its dialog units to pels.
 */
#include "dlg_template.h"

#include "platform/core/screen_scale.h"
#include "platform/dos/module_resources.h"

namespace plat::win {

namespace {

// Rounded to the nearest pel, halves away from zero, so a negative
// position maps as its mirror does.
LONG scale(LONG units, LONG numerator, LONG denominator) {
  // Widened before multiplying so the product cannot overflow. For 3 * 6 / 4, (18 + 2) / 4 gives
  // 5, and -3 gives -5.
  long long v = static_cast<long long>(units) * numerator;
  long long half = denominator / 2;
  return static_cast<LONG>(v >= 0 ? (v + half) / denominator : -((-v + half) / denominator));
}

}  // namespace

TemplateLoad load_dialog_template(HMODULE hmod, ULONG id, DialogTemplate *out, std::string *error) {
  if (!module_is_valid(hmod)) return TemplateLoad::no_module;
  ResourceBytes bytes;
  if (!find_resource(hmod, RT_DIALOG, id, &bytes)) return TemplateLoad::not_found;
  return dlgfile::parse(bytes.data, bytes.size, out, error) ? TemplateLoad::ok : TemplateLoad::damaged;
}

PelBox dialog_units_to_pels(const DialogItem &item, LONG char_width, LONG char_height) {
  PelBox box;
  // Two roundings in this order: first to whole 96-dpi pels, then to the screen's scale.
  box.x = LONG(scaled_pels(scale(item.x, char_width, 4)));
  box.y = LONG(scaled_pels(scale(item.y, char_height, 8)));
  box.cx = LONG(scaled_pels(scale(item.cx, char_width, 4)));
  box.cy = LONG(scaled_pels(scale(item.cy, char_height, 8)));
  return box;
}

}  // namespace plat::win
