// MENU id { items }: one RT_MENU resource, a menu template.
//
//   MENU 20000
//   BEGIN
//     SUBMENU "~Event", IDM_EVENT
//     BEGIN
//       MENUITEM "~New\t^N", IDM_NEW
//       MENUITEM "~Change...\t^C", IDM_CHANGE, MIS_TEXT, MIA_DISABLED
//       MENUITEM SEPARATOR
//       MENUITEM "E~xit\t^Q", IDM_EXIT
//     END
//     SUBMENU "~Help", IDM_HELP, MIS_HELP | MIS_BUTTONSEPARATOR
//     BEGIN ... END
//   END
//
// MENUITEM "text", id [, style [, attributes]]; the style is MIS_TEXT when
// left out (or empty: "MENUITEM "x", 5, , MIA_DISABLED"); SUBMENU adds
// MIS_SUBMENU and needs a block of its own.  "~" marks the mnemonic, "\t"
// starts the accelerator text shown at the right.  The MIS_ and MIA_ names
// are known without a header.
//
// Bytes (little-endian):
//   menu := count:u16, item * count
//   item := style:u16, attributes:u16, id:u16, text_length:u16, text,
//           menu (when style has MIS_SUBMENU)
#include "plat/win.h"
#include "resources.h"

namespace rescomp {

namespace {

constexpr int kMaxDepth = 8;
constexpr size_t kMaxItems = 256;
constexpr size_t kMaxText = 255;

void put16(std::string *out, uint32_t v) {
  out->push_back(static_cast<char>(v & 0xFF));
  out->push_back(static_cast<char>((v >> 8) & 0xFF));
}

void predefine_menu_names(Parser &p) {
  static const std::pair<const char *, int64_t> names[] = {
      {"MIS_TEXT", MIS_TEXT},
      {"MIS_BITMAP", MIS_BITMAP},
      {"MIS_SEPARATOR", MIS_SEPARATOR},
      {"MIS_OWNERDRAW", MIS_OWNERDRAW},
      {"MIS_SUBMENU", MIS_SUBMENU},
      {"MIS_MULTMENU", MIS_MULTMENU},
      {"MIS_SYSCOMMAND", MIS_SYSCOMMAND},
      {"MIS_HELP", MIS_HELP},
      {"MIS_STATIC", MIS_STATIC},
      {"MIS_BUTTONSEPARATOR", MIS_BUTTONSEPARATOR},
      {"MIS_BREAK", MIS_BREAK},
      {"MIS_BREAKSEPARATOR", MIS_BREAKSEPARATOR},
      {"MIA_NODISMISS", MIA_NODISMISS},
      {"MIA_FRAMED", MIA_FRAMED},
      {"MIA_CHECKED", MIA_CHECKED},
      {"MIA_DISABLED", MIA_DISABLED},
      {"MIA_HILITED", MIA_HILITED},
  };
  for (const auto &[name, value] : names) p.predefine(name, value);
}

bool at_keyword(const Parser &p, const char *word) {
  return p.peek().kind == TokenKind::identifier && p.peek().text == word;
}

// A 16-bit value after a comma, or `fallback` when the comma or the value
// is left out.
bool optional_word(Parser &p, uint32_t fallback, uint32_t *value, const char *what) {
  *value = fallback;
  if (!p.accept_punct(",")) return true;
  if (p.peek().kind == TokenKind::punct && p.peek().text == ",") return true;  // empty: default
  if (p.at_block_close() || at_keyword(p, "MENUITEM") || at_keyword(p, "SUBMENU")) return true;
  uint32_t v;
  if (!p.id(&v)) return false;
  if (v > 0xFFFF) {
    p.error(std::string(what) + " does not fit in 16 bits");
    return false;
  }
  *value = v;
  return true;
}

bool read_items(Parser &p, int depth, std::string *out);

bool read_item(Parser &p, int depth, bool submenu, std::string *out) {
  if (!submenu && at_keyword(p, "SEPARATOR")) {
    p.take();
    put16(out, MIS_SEPARATOR);
    put16(out, 0);
    put16(out, 0);
    put16(out, 0);
    return true;
  }
  std::string text;
  if (!p.strings(&text)) return false;
  if (text.size() > kMaxText) {
    p.error("menu item text longer than 255 characters");
    return false;
  }
  if (text.find('\0') != std::string::npos) {
    p.error("a menu item text can't hold a zero byte");
    return false;
  }
  if (!p.expect_punct(",")) return false;
  uint32_t id;
  if (!p.id(&id)) return false;
  if (id > 0xFFFF) {
    p.error("menu item id does not fit in 16 bits");
    return false;
  }
  uint32_t style, attributes;
  if (!optional_word(p, MIS_TEXT, &style, "style")) return false;
  if (!optional_word(p, 0, &attributes, "attributes")) return false;
  if (submenu) style |= MIS_SUBMENU;
  if (!submenu && (style & MIS_SUBMENU)) {
    p.error("MIS_SUBMENU needs SUBMENU and a block");
    return false;
  }
  put16(out, style);
  put16(out, attributes);
  put16(out, id);
  put16(out, static_cast<uint32_t>(text.size()));
  *out += text;
  if (!submenu) return true;
  if (depth + 1 >= kMaxDepth) {
    p.error("submenus nested too deeply");
    return false;
  }
  return read_items(p, depth + 1, out);
}

bool read_items(Parser &p, int depth, std::string *out) {
  if (!p.block_open()) return false;
  std::string items;
  size_t count = 0;
  while (!p.at_block_close()) {
    if (p.peek().kind == TokenKind::end) {
      p.error("MENU not closed");
      return false;
    }
    bool submenu;
    if (at_keyword(p, "MENUITEM")) {
      submenu = false;
    } else if (at_keyword(p, "SUBMENU")) {
      submenu = true;
    } else {
      p.error("expected MENUITEM or SUBMENU");
      return false;
    }
    p.take();
    if (++count > kMaxItems) {
      p.error("more than 256 items in one menu");
      return false;
    }
    if (!read_item(p, depth, submenu, &items)) return false;
  }
  if (!p.block_close()) return false;
  put16(out, static_cast<uint32_t>(count));
  *out += items;
  return true;
}

}  // namespace

bool read_menu(Parser &p) {
  predefine_menu_names(p);
  uint32_t id;
  if (!p.id(&id)) return false;
  std::string bytes;
  if (!read_items(p, 0, &bytes)) return false;
  p.add(kTypeMenu, id, std::move(bytes));
  return true;
}

}  // namespace rescomp
