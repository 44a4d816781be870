// ICON id { rows } and POINTER id { rows }: one RT_POINTER resource, an
// image drawn as a grid of letters, one letter a pel, rows from the top.
//
//   ICON 20000
//   BEGIN
//     COLOR "o", 0xFF8000      // more letters: "letter", 0xRRGGBB
//     HOTSPOT 0, 31            // pointers: the hot pel, x from the left,
//                              // y from the bottom (default 0, 0)
//     "..KKKK.."
//     ".KWWWWK."
//     ...
//   END
//
// The letters of the sixteen standard colours need no COLOR line:
//   . and space  transparent      K black       W white
//   B blue       R red            P pink        G green
//   C cyan       Y yellow         D dark grey   L pale grey
//   b dark blue  r dark red       p dark pink   g dark green
//   c dark cyan  n brown
// Every row has the same length; width and height are 1 to 64.
//
// Bytes (little-endian):
//   width:u16, height:u16, hot_x:u16, hot_y:u16, colours:u16,
//   colours * argb:u32 (0xAARRGGBB, not premultiplied),
//   width * height palette indices (one byte each), rows from the top
#include <map>

#include "resources.h"

namespace rescomp {

namespace {

constexpr size_t kMaxSide = 64;

void put16(std::string *out, uint32_t v) {
  out->push_back(static_cast<char>(v & 0xFF));
  out->push_back(static_cast<char>((v >> 8) & 0xFF));
}

void put32(std::string *out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

std::map<char, uint32_t> standard_letters() {
  return {
      {'.', 0x00000000}, {' ', 0x00000000}, {'K', 0xFF000000}, {'W', 0xFFFFFFFF}, {'B', 0xFF0000FF},
      {'R', 0xFFFF0000}, {'P', 0xFFFF00FF}, {'G', 0xFF00FF00}, {'C', 0xFF00FFFF}, {'Y', 0xFFFFFF00},
      {'D', 0xFF808080}, {'L', 0xFFC0C0C0}, {'b', 0xFF000080}, {'r', 0xFF800000}, {'p', 0xFF800080},
      {'g', 0xFF008000}, {'c', 0xFF008080}, {'n', 0xFF808000},
  };
}

bool at_keyword(const Parser &p, const char *word) {
  return p.peek().kind == TokenKind::identifier && p.peek().text == word;
}

bool read_color(Parser &p, std::map<char, uint32_t> *letters) {
  std::string letter;
  if (!p.strings(&letter)) return false;
  if (letter.size() != 1 || letter[0] == '"') {
    p.error("COLOR names one letter");
    return false;
  }
  uint32_t rgb;
  if (!p.expect_punct(",") || !p.id(&rgb)) return false;
  if (rgb > 0xFFFFFF) {
    p.error("COLOR takes 0xRRGGBB");
    return false;
  }
  (*letters)[letter[0]] = 0xFF000000u | rgb;
  return true;
}

bool read_hotspot(Parser &p, uint32_t *x, uint32_t *y) {
  if (!p.id(x) || !p.expect_punct(",") || !p.id(y)) return false;
  return true;
}

}  // namespace

bool read_icon(Parser &p) {
  uint32_t id;
  if (!p.id(&id) || !p.block_open()) return false;
  std::map<char, uint32_t> letters = standard_letters();
  std::vector<std::string> rows;
  uint32_t hot_x = 0, hot_y = 0;
  while (!p.at_block_close()) {
    if (p.peek().kind == TokenKind::end) {
      p.error("ICON not closed");
      return false;
    }
    if (at_keyword(p, "COLOR")) {
      p.take();
      if (!rows.empty()) {
        p.error("COLOR lines come before the rows");
        return false;
      }
      if (!read_color(p, &letters)) return false;
      continue;
    }
    if (at_keyword(p, "HOTSPOT")) {
      p.take();
      if (!read_hotspot(p, &hot_x, &hot_y)) return false;
      continue;
    }
    if (p.peek().kind != TokenKind::string) {
      p.error("expected a row of letters, COLOR or HOTSPOT");
      return false;
    }
    // One string token per row: adjacent strings are separate rows here.
    rows.push_back(p.take().bytes);
    if (rows.back().empty() || rows.back().size() > kMaxSide) {
      p.error("an icon row has 1 to 64 letters");
      return false;
    }
    if (rows.back().size() != rows.front().size()) {
      p.error("icon rows differ in length");
      return false;
    }
    if (rows.size() > kMaxSide) {
      p.error("an icon has at most 64 rows");
      return false;
    }
  }
  if (!p.block_close()) return false;
  if (rows.empty()) {
    p.error("an icon needs at least one row");
    return false;
  }
  const size_t width = rows.front().size(), height = rows.size();
  if (hot_x >= width || hot_y >= height) {
    p.error("HOTSPOT outside the icon");
    return false;
  }
  // The palette holds the letters used, in the order first met.
  std::vector<uint32_t> palette;
  std::map<char, uint8_t> index;
  std::string pels;
  for (const std::string &row : rows) {
    for (char c : row) {
      auto colour = letters.find(c);
      if (colour == letters.end()) {
        p.error(std::string("unknown icon letter '") + c + "'");
        return false;
      }
      auto found = index.find(c);
      if (found == index.end()) {
        if (palette.size() == 256) {
          p.error("more than 256 colours in one icon");
          return false;
        }
        found = index.emplace(c, static_cast<uint8_t>(palette.size())).first;
        palette.push_back(colour->second);
      }
      pels.push_back(static_cast<char>(found->second));
    }
  }
  std::string bytes;
  put16(&bytes, static_cast<uint32_t>(width));
  put16(&bytes, static_cast<uint32_t>(height));
  put16(&bytes, hot_x);
  put16(&bytes, hot_y);
  put16(&bytes, static_cast<uint32_t>(palette.size()));
  for (uint32_t argb : palette) put32(&bytes, argb);
  bytes += pels;
  p.add(kTypePointer, id, std::move(bytes));
  return true;
}

}  // namespace rescomp
