// Dialog templates: DLGTEMPLATE and DIALOG blocks, compiled to the RT_DIALOG
// form of platform/win/dlg_format.h.  Positions and sizes are dialog units.
//
//   DLGTEMPLATE 10000                      the resource id (optional wrapper)
//   {
//     DIALOG "Title", 10000, x, y, cx, cy [, style [, FCF_ flags]]
//            [PRESPARAMS type, value...]
//     {
//       CONTROL "text", id, x, y, cx, cy, class, style
//       LTEXT "text", id, x, y, cx, cy [, style]     also CTEXT, RTEXT,
//           GROUPBOX, PUSHBUTTON, DEFPUSHBUTTON, CHECKBOX, AUTOCHECKBOX,
//           RADIOBUTTON, AUTORADIOBUTTON, ENTRYFIELD, COMBOBOX, MLE
//       LISTBOX id, x, y, cx, cy [, style]            also SCROLLBAR
//       ICON resource, id, x, y, cx, cy [, style]     shows icon "#resource"
//     }
//   }
//
// Without the wrapper a DIALOG block is a resource of its own id.  A
// control's class is a standard one (WC_STATIC, WC_BUTTON, WC_ENTRYFIELD,
// WC_COMBOBOX, WC_LISTBOX, WC_MLE, WC_SCROLLBAR, ...) or a quoted class
// name ("Zuvelin: Calendar Month").  Each control may be followed by
// PRESPARAMS lines (a type such as PP_FONTNAMESIZE or PP_FOREGROUNDCOLORINDEX
// and values: a string is stored with its zero, a number as 4 bytes) and a
// CTLDATA line (numbers as 16-bit words, strings with their zero).  Ids
// are 0-65535, or -1 (65535) for controls nobody asks for.
//
// A style is names and numbers joined with "|"; "NOT name" takes a bit
// away.  The shorthand statements start from a default style that is
// visible and, for controls the user works, a tab stop (PUSHBUTTON is
// WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON); a kind given in the style
// (CBS_DROPDOWN, BS_AUTOCHECKBOX, SS_GROUPBOX) replaces the default kind.
// CONTROL and DIALOG take their style as written; DIALOG without one gets
// a visible frame with a dialog border.
#include <map>

#include "plat/winctl.h"
#include "resources.h"
#include "platform/win/dlg/dlg_format.h"

namespace rescomp {

namespace {

using plat::dlgfile::ControlClass;
using plat::dlgfile::Item;
using plat::dlgfile::PresParam;
using plat::dlgfile::Template;

struct Shorthand {
  ControlClass window_class;
  uint32_t style;  // default style
  uint32_t kind_mask;
  bool has_text;   // "text", id, ... (else id, ...)
  bool icon;       // resource, id, ...
};

const std::map<std::string, Shorthand> &shorthands() {
  constexpr uint32_t kVisible = WS_VISIBLE, kTab = WS_VISIBLE | WS_TABSTOP;
  static const std::map<std::string, Shorthand> table{
      {"LTEXT", {ControlClass::static_text, kVisible | SS_TEXT | DT_LEFT, SS_KINDMASK, true, false}},
      {"CTEXT", {ControlClass::static_text, kVisible | SS_TEXT | DT_CENTER, SS_KINDMASK, true, false}},
      {"RTEXT", {ControlClass::static_text, kVisible | SS_TEXT | DT_RIGHT, SS_KINDMASK, true, false}},
      {"GROUPBOX", {ControlClass::static_text, kVisible | SS_GROUPBOX, SS_KINDMASK, true, false}},
      {"ICON", {ControlClass::static_text, kVisible | SS_ICON, SS_KINDMASK, false, true}},
      {"PUSHBUTTON", {ControlClass::button, kTab | BS_PUSHBUTTON, BS_PRIMARYSTYLES, true, false}},
      {"DEFPUSHBUTTON", {ControlClass::button, kTab | BS_PUSHBUTTON | BS_DEFAULT, BS_PRIMARYSTYLES, true, false}},
      {"CHECKBOX", {ControlClass::button, kTab | BS_CHECKBOX, BS_PRIMARYSTYLES, true, false}},
      {"AUTOCHECKBOX", {ControlClass::button, kTab | BS_AUTOCHECKBOX, BS_PRIMARYSTYLES, true, false}},
      {"RADIOBUTTON", {ControlClass::button, kTab | BS_RADIOBUTTON, BS_PRIMARYSTYLES, true, false}},
      {"AUTORADIOBUTTON", {ControlClass::button, kTab | BS_AUTORADIOBUTTON, BS_PRIMARYSTYLES, true, false}},
      {"ENTRYFIELD", {ControlClass::entryfield, kTab | ES_LEFT, 0, true, false}},
      {"COMBOBOX", {ControlClass::combobox, kTab | CBS_SIMPLE, CBS_KINDMASK, true, false}},
      {"MLE", {ControlClass::mle, kTab, 0, true, false}},
      {"LISTBOX", {ControlClass::listbox, kTab, 0, false, false}},
      {"SCROLLBAR", {ControlClass::scrollbar, kVisible | SBS_HORZ, SBS_VERT, false, false}},
  };
  return table;
}

const std::map<std::string, ControlClass> &class_names() {
  static const std::map<std::string, ControlClass> table{
      {"WC_FRAME", ControlClass::frame},         {"WC_COMBOBOX", ControlClass::combobox},
      {"WC_BUTTON", ControlClass::button},       {"WC_MENU", ControlClass::menu},
      {"WC_STATIC", ControlClass::static_text},  {"WC_ENTRYFIELD", ControlClass::entryfield},
      {"WC_LISTBOX", ControlClass::listbox},     {"WC_SCROLLBAR", ControlClass::scrollbar},
      {"WC_TITLEBAR", ControlClass::titlebar},   {"WC_MLE", ControlClass::mle},
  };
  return table;
}

bool is_word(const Parser &p, const char *word) {
  return p.peek().kind == TokenKind::identifier && p.peek().text == word;
}

bool number_in(Parser &p, int64_t low, int64_t high, const char *what, int64_t *v) {
  if (!p.expression(v)) return false;
  if (*v < low || *v > high) {
    p.error(std::string(what) + " out of range: " + std::to_string(*v));
    return false;
  }
  return true;
}

// A window id: 0-65535, or -1 for 65535.
bool window_id(Parser &p, uint16_t *id) {
  int64_t v;
  if (!number_in(p, -1, 0xFFFF, "window id", &v)) return false;
  *id = static_cast<uint16_t>(v & 0xFFFF);
  return true;
}

// x, y, cx, cy after a comma each.
bool placement(Parser &p, Item *item) {
  int64_t v[4];
  for (int i = 0; i < 4; ++i) {
    if (!p.expect_punct(",")) return false;
    bool size = i >= 2;
    if (!number_in(p, size ? 0 : -32768, 32767, size ? "size" : "position", &v[i])) return false;
  }
  item->x = static_cast<int16_t>(v[0]);
  item->y = static_cast<int16_t>(v[1]);
  item->cx = static_cast<int16_t>(v[2]);
  item->cy = static_cast<int16_t>(v[3]);
  return true;
}

// One term of a style: a number, a name or a parenthesised expression.
bool style_atom(Parser &p, int64_t *v) {
  if (p.peek().kind == TokenKind::number) {
    *v = p.take().value;
    return true;
  }
  if (p.peek().kind == TokenKind::identifier) {
    std::string name = p.peek().text;
    if (!p.lookup(name, v)) {
      p.error("unknown name " + name);
      return false;
    }
    p.take();
    return true;
  }
  if (p.accept_punct("(")) return p.expression(v) && p.expect_punct(")");
  p.error("expected a style");
  return false;
}

// name | name | NOT name ...: the bits to set and the bits to take away.
bool style(Parser &p, uint32_t *set, uint32_t *cleared) {
  *set = 0;
  *cleared = 0;
  do {
    bool negate = false;
    if (is_word(p, "NOT")) {
      p.take();
      negate = true;
    }
    int64_t v;
    if (!style_atom(p, &v)) return false;
    if (v < 0 || v > 0xFFFFFFFFll) {
      p.error("style out of range");
      return false;
    }
    (negate ? *cleared : *set) |= static_cast<uint32_t>(v);
  } while (p.accept_punct("|"));
  return true;
}

void put32(std::string *out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// PRESPARAMS type, value[, value...]
bool presparams(Parser &p, Item *item) {
  p.take();
  int64_t type;
  if (!number_in(p, 0, 0xFFFFFFFFll, "presentation parameter", &type)) return false;
  PresParam pp;
  pp.type = static_cast<uint32_t>(type);
  while (p.accept_punct(",")) {
    if (p.peek().kind == TokenKind::string) {
      std::string s;
      if (!p.strings(&s)) return false;
      pp.value += s;
      pp.value.push_back('\0');
    } else {
      int64_t v;
      if (!number_in(p, -0x80000000ll, 0xFFFFFFFFll, "presentation parameter value", &v)) return false;
      put32(&pp.value, static_cast<uint32_t>(v));
    }
  }
  if (pp.value.empty()) {
    p.error("PRESPARAMS needs a value");
    return false;
  }
  if (pp.value.size() > 255 || item->presparams.size() >= plat::dlgfile::kMaxPresParams) {
    p.error("too many or too long presentation parameters");
    return false;
  }
  item->presparams.push_back(std::move(pp));
  return true;
}

// CTLDATA word or "string", ...
bool ctldata(Parser &p, Item *item) {
  p.take();
  do {
    if (p.peek().kind == TokenKind::string) {
      std::string s;
      if (!p.strings(&s)) return false;
      item->control_data += s;
      item->control_data.push_back('\0');
    } else {
      int64_t v;
      if (!number_in(p, -32768, 0xFFFF, "control data word", &v)) return false;
      item->control_data.push_back(static_cast<char>(v & 0xFF));
      item->control_data.push_back(static_cast<char>((v >> 8) & 0xFF));
    }
  } while (p.accept_punct(","));
  if (item->control_data.size() > 255) {
    p.error("control data longer than 255 bytes");
    return false;
  }
  return true;
}

bool item_options(Parser &p, Item *item) {
  while (true) {
    if (is_word(p, "PRESPARAMS")) {
      if (!presparams(p, item)) return false;
    } else if (is_word(p, "CTLDATA")) {
      if (!ctldata(p, item)) return false;
    } else {
      return true;
    }
  }
}

bool text_or_resource(Parser &p, std::string *text) {
  if (p.peek().kind == TokenKind::string) return p.strings(text);
  uint32_t resource;
  if (!p.id(&resource)) return false;
  *text = "#" + std::to_string(resource);
  return true;
}

// CONTROL "text", id, x, y, cx, cy, class, style
bool control(Parser &p, Item *item) {
  p.take();
  if (!text_or_resource(p, &item->text) || !p.expect_punct(",") || !window_id(p, &item->id) || !placement(p, item) ||
      !p.expect_punct(","))
    return false;
  if (p.peek().kind == TokenKind::string) {
    if (!p.strings(&item->class_name)) return false;
    item->window_class = ControlClass::custom;
    if (item->class_name.empty() || item->class_name.size() > plat::dlgfile::kMaxClassName) {
      p.error("a class name has 1 to 63 characters");
      return false;
    }
  } else if (p.peek().kind == TokenKind::identifier && class_names().count(p.peek().text)) {
    item->window_class = class_names().at(p.take().text);
  } else {
    p.error("expected a class: WC_STATIC, WC_BUTTON, ... or a \"class name\"");
    return false;
  }
  uint32_t set = 0, cleared = 0;
  if (p.accept_punct(",") && !style(p, &set, &cleared)) return false;
  item->style = set & ~cleared;
  return true;
}

bool shorthand(Parser &p, const Shorthand &kind, Item *item) {
  p.take();
  item->window_class = kind.window_class;
  if (kind.icon) {
    uint32_t resource;
    if (!p.id(&resource) || !p.expect_punct(",")) return false;
    item->text = "#" + std::to_string(resource);
  } else if (kind.has_text) {
    if (!p.strings(&item->text) || !p.expect_punct(",")) return false;
  }
  if (!window_id(p, &item->id) || !placement(p, item)) return false;
  uint32_t set = 0, cleared = 0;
  if (p.accept_punct(",") && !style(p, &set, &cleared)) return false;
  uint32_t base = kind.style;
  if (set & kind.kind_mask) base &= ~kind.kind_mask;
  item->style = (base | set) & ~cleared;
  return true;
}

bool controls(Parser &p, Template *t) {
  if (!p.block_open()) return false;
  while (!p.at_block_close()) {
    if (p.peek().kind != TokenKind::identifier) {
      p.error(p.peek().kind == TokenKind::end ? "DIALOG not closed" : "expected a control statement");
      return false;
    }
    Item item;
    const std::string keyword = p.peek().text;
    auto found = shorthands().find(keyword);
    if (keyword == "CONTROL") {
      if (!control(p, &item)) return false;
    } else if (found != shorthands().end()) {
      if (!shorthand(p, found->second, &item)) return false;
    } else {
      p.error("unknown control statement " + keyword);
      return false;
    }
    if (!item_options(p, &item)) return false;
    if (item.text.size() > plat::dlgfile::kMaxText) {
      p.error("control text longer than 1023 bytes");
      return false;
    }
    if (t->controls.size() >= plat::dlgfile::kMaxControls) {
      p.error("more than 255 controls in a dialog");
      return false;
    }
    t->controls.push_back(std::move(item));
  }
  return p.block_close();
}

// DIALOG "title", id, x, y, cx, cy [, style [, flags]] [PRESPARAMS ...] { ... }
// after the keyword.
bool dialog_body(Parser &p, Template *t) {
  Item &d = t->dialog;
  d.window_class = ControlClass::frame;
  if (!p.strings(&d.text) || !p.expect_punct(",") || !window_id(p, &d.id) || !placement(p, &d)) return false;
  d.style = FS_NOBYTEALIGN | FS_DLGBORDER | WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS;
  if (p.accept_punct(",")) {
    uint32_t set, cleared;
    if (!style(p, &set, &cleared)) return false;
    d.style = set & ~cleared;
    if (p.accept_punct(",")) {
      if (!style(p, &set, &cleared)) return false;
      t->frame_flags = set & ~cleared;
    }
  }
  if (!item_options(p, &d)) return false;
  return controls(p, t);
}

bool add_template(Parser &p, uint32_t id, const Template &t) {
  std::string bytes, error;
  if (!plat::dlgfile::build(t, &bytes, &error)) {
    p.error("dialog " + std::to_string(id) + ": " + error);
    return false;
  }
  p.add(kTypeDialog, id, std::move(bytes));
  return true;
}

}  // namespace

bool read_dialog(Parser &p) {
  Template t;
  if (!dialog_body(p, &t)) return false;
  return add_template(p, t.dialog.id, t);
}

bool read_dlgtemplate(Parser &p) {
  uint32_t id;
  if (!p.id(&id) || !p.block_open()) return false;
  if (!is_word(p, "DIALOG")) {
    p.error("expected DIALOG inside DLGTEMPLATE");
    return false;
  }
  p.take();
  Template t;
  if (!dialog_body(p, &t) || !p.block_close()) return false;
  return add_template(p, id, t);
}

}  // namespace rescomp
