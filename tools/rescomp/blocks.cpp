// The block kinds of a resource source.  A new kind (MENU, ACCELTABLE,
// DIALOG, HELPTABLE, ICON, ...) is one reader function that turns its block
// into the bytes of one or more resources, added to the table below.
#include "resources.h"

namespace rescomp {

namespace {

// STRINGTABLE { id "text" ... }: one RT_STRING resource per id; a comma
// after the id is optional.  The bytes are the text without a terminator.
bool read_stringtable(Parser &p) {
  if (!p.block_open()) return false;
  while (!p.at_block_close()) {
    if (p.peek().kind == TokenKind::end) {
      p.error("STRINGTABLE not closed");
      return false;
    }
    uint32_t id;
    if (!p.id(&id)) return false;
    p.accept_punct(",");
    std::string text;
    if (!p.strings(&text)) return false;
    if (text.find('\0') != std::string::npos) {
      p.error("a string-table text can't hold a zero byte");
      return false;
    }
    p.add(kTypeString, id, std::move(text));
  }
  return p.block_close();
}

// RCDATA id { items }: raw bytes; an item is a string (its bytes, no
// terminator) or a number 0-255 (one byte); commas between items optional.
bool read_rcdata(Parser &p) {
  uint32_t id;
  if (!p.id(&id) || !p.block_open()) return false;
  std::string bytes;
  while (!p.at_block_close()) {
    if (p.peek().kind == TokenKind::end) {
      p.error("RCDATA not closed");
      return false;
    }
    if (p.peek().kind == TokenKind::string) {
      std::string s;
      if (!p.strings(&s)) return false;
      bytes += s;
    } else {
      int64_t v;
      if (!p.expression(&v)) return false;
      if (v < 0 || v > 255) {
        p.error("RCDATA byte out of range: " + std::to_string(v));
        return false;
      }
      bytes.push_back(static_cast<char>(v));
    }
    p.accept_punct(",");
  }
  if (!p.block_close()) return false;
  p.add(kTypeRcData, id, std::move(bytes));
  return true;
}

}  // namespace

const std::map<std::string, BlockReader> &block_readers() {
  static const std::map<std::string, BlockReader> readers{
      {"STRINGTABLE", read_stringtable},
      {"RCDATA", read_rcdata},
      {"DLGTEMPLATE", read_dlgtemplate},
      {"DIALOG", read_dialog},
      {"HELPTABLE", read_helptable},
      {"HELPSUBTABLE", read_helpsubtable},
      {"MENU", read_menu},
      {"ACCELTABLE", read_acceltable},
      {"ICON", read_icon},
      {"POINTER", read_icon},
  };
  return readers;
}

}  // namespace rescomp
