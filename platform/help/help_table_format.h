// Compiled help tables (resource types RT_HELPTABLE and RT_HELPSUBTABLE):
// what the resource compiler writes and the help manager reads.  All
// integers are little-endian 16-bit words.
//
//   RT_HELPTABLE      count, then per item: window id (not 0), subtable id
//                     (0: none), extended-help panel (0: none)
//   RT_HELPSUBTABLE   words per item (2-16), count, then per item that many
//                     words: the item id (not 0), its help panel (0: none),
//                     and words the application may use
//
// At most kMaxItems items each.  This file is compiled into the platform
// layer and the resource compiler; it depends on nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat::helptable {

inline constexpr size_t kMaxItems = 4096;
inline constexpr uint16_t kMinItemWords = 2;
inline constexpr uint16_t kMaxItemWords = 16;

struct Item {
  uint16_t window = 0;
  uint16_t subtable = 0;
  uint16_t extended_panel = 0;
};

struct Subtable {
  uint16_t item_words = kMinItemWords;
  std::vector<std::vector<uint16_t>> items;  // each item_words long
};

bool build_table(const std::vector<Item> &items, std::string *out, std::string *error);
bool build_subtable(const Subtable &subtable, std::string *out, std::string *error);

bool parse_table(const unsigned char *data, size_t size, std::vector<Item> *out, std::string *error);
bool parse_subtable(const unsigned char *data, size_t size, Subtable *out, std::string *error);

}  // namespace plat::helptable
