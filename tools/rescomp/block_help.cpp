// Help tables: HELPTABLE and HELPSUBTABLE blocks, compiled to the forms of
// platform/help/help_table_format.h.
//
//   HELPTABLE 2000
//   {
//       HELPITEM 11000, 2100, 1501     window id, subtable, extended-help panel
//   }
//   HELPSUBTABLE 2100 [SUBITEMSIZE 2]
//   {
//       HELPSUBITEM 506, 0             item (menu or control) id, help panel
//   }
//
// SUBITEMSIZE (2-16, default 2) is the number of words per subitem; the
// words after the first two are the application's.  An id appears once in
// a table.
#include <set>

#include "platform/help/help_table_format.h"
#include "resources.h"

namespace rescomp {

namespace {

bool is_word(const Parser &p, const char *word) {
  return p.peek().kind == TokenKind::identifier && p.peek().text == word;
}

// Evaluates into a signed 64-bit value first, so the range is tested before narrowing: 65535
// passes, while -1 and 65536 are reported instead of wrapping to 65535 and 0. On failure *v is
// left unset.
bool word(Parser &p, uint16_t *v, const char *what) {
  int64_t n;
  if (!p.expression(&n)) return false;
  if (n < 0 || n > 0xFFFF) {
    p.error(std::string(what) + " out of range 0-65535: " + std::to_string(n));
    return false;
  }
  *v = static_cast<uint16_t>(n);
  return true;
}

// True means the input ended inside the block and the error is already reported, so the caller
// just returns false. The loops call it before testing for their keyword; otherwise a missing
// close would be reported as a wrong statement.
bool not_closed(Parser &p, const char *block) {
  if (p.peek().kind != TokenKind::end) return false;
  p.error(std::string(block) + " not closed");
  return true;
}

}  // namespace

// Collects and checks the whole block before building, and adds the resource last, so a table with
// an error adds nothing.
bool read_helptable(Parser &p) {
  uint32_t id;
  if (!p.id(&id) || !p.block_open()) return false;
  std::vector<plat::helptable::Item> items;
  std::set<uint16_t> windows;
  while (!p.at_block_close()) {
    if (not_closed(p, "HELPTABLE")) return false;
    if (!is_word(p, "HELPITEM")) {
      p.error("expected HELPITEM window, subtable, panel");
      return false;
    }
    p.take();
    plat::helptable::Item item;
    if (!word(p, &item.window, "window id") || !p.expect_punct(",") || !word(p, &item.subtable, "subtable id") ||
        !p.expect_punct(",") || !word(p, &item.extended_panel, "panel"))
      return false;
    if (item.window == 0) {
      p.error("a help item needs a window id other than 0");
      return false;
    }
    // insert().second is false when the id is already in the set, which catches a duplicate
    // wherever in the table it stands.
    if (!windows.insert(item.window).second) {
      p.error("window " + std::to_string(item.window) + " given twice");
      return false;
    }
    items.push_back(item);
  }
  if (!p.block_close()) return false;
  std::string bytes, error;
  if (!plat::helptable::build_table(items, &bytes, &error)) {
    p.error("help table " + std::to_string(id) + ": " + error);
    return false;
  }
  p.add(kTypeHelpTable, id, std::move(bytes));
  return true;
}

// Works like read_helptable, but the row width varies: item_words must be settled before the block
// opens, since each row is checked against it.
bool read_helpsubtable(Parser &p) {
  uint32_t id;
  if (!p.id(&id)) return false;
  plat::helptable::Subtable table;
  // SUBITEMSIZE among the load options, which mean nothing here.
  while (p.peek().kind == TokenKind::identifier && p.peek().text != "BEGIN") {
    // BEGIN is an identifier too, so the loop condition has to stop at it; a "{" ends the loop by
    // not being one. Other identifiers here are skipped.
    if (is_word(p, "SUBITEMSIZE")) {
      p.take();
      if (!word(p, &table.item_words, "SUBITEMSIZE")) return false;
      if (table.item_words < plat::helptable::kMinItemWords || table.item_words > plat::helptable::kMaxItemWords) {
        p.error("SUBITEMSIZE is 2 to 16 words");
        return false;
      }
    } else {
      p.take();
    }
  }
  if (!p.block_open()) return false;
  std::set<uint16_t> ids;
  while (!p.at_block_close()) {
    if (not_closed(p, "HELPSUBTABLE")) return false;
    if (!is_word(p, "HELPSUBITEM")) {
      p.error("expected HELPSUBITEM id, panel");
      return false;
    }
    p.take();
    // Starts with one slot for the id, which is required; each comma then adds a word.
    std::vector<uint16_t> item(1);
    if (!word(p, &item[0], "item id")) return false;
    while (p.accept_punct(",")) {
      uint16_t w;
      if (!word(p, &w, "help subitem word")) return false;
      item.push_back(w);
    }
    // The count includes the id: with SUBITEMSIZE 3, "506, 0, 7" fits and "506, 0" is an error.
    if (item.size() != table.item_words) {
      p.error("a help subitem has " + std::to_string(table.item_words) + " words here (SUBITEMSIZE)");
      return false;
    }
    if (item[0] == 0) {
      p.error("a help subitem needs an id other than 0");
      return false;
    }
    // Only the id must be unique; two items may lead to the same panel.
    if (!ids.insert(item[0]).second) {
      p.error("item " + std::to_string(item[0]) + " given twice");
      return false;
    }
    table.items.push_back(std::move(item));
  }
  if (!p.block_close()) return false;
  std::string bytes, error;
  if (!plat::helptable::build_subtable(table, &bytes, &error)) {
    p.error("help subtable " + std::to_string(id) + ": " + error);
    return false;
  }
  p.add(kTypeHelpSubtable, id, std::move(bytes));
  return true;
}

}  // namespace rescomp
