/*
 * Writes and reads the two compiled help table layouts. Building and parsing share the same
 * checks, so what the builders accept and write, the parsers accept again. The output is touched
 * after the checks pass, so a failed call leaves it unchanged.
 */
#include "help_table_format.h"

namespace plat::helptable {

namespace {

void put16(std::string &out, uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

// Joins bytes by value, so neither alignment nor the host's byte order matters: 0x34 0x12 gives
// 0x1234.
uint16_t get16(const unsigned char *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Returns false so that callers can report and leave in one statement; a null `error` drops the
// message.
bool fail(std::string *error, const char *what) {
  if (error) *error = what;
  return false;
}

bool check_table(const std::vector<Item> &items, std::string *error) {
  if (items.size() > kMaxItems) return fail(error, "too many help items");
  for (const Item &i : items)
    if (i.window == 0) return fail(error, "a help item for window id 0");
  return true;
}

bool check_subtable(const Subtable &s, std::string *error) {
  if (s.item_words < kMinItemWords || s.item_words > kMaxItemWords) return fail(error, "bad help subitem size");
  if (s.items.size() > kMaxItems) return fail(error, "too many help subitems");
  for (const auto &item : s.items) {
    // The size is stored once for the whole subtable, so one item of another length would shift
    // all items after it.
    if (item.size() != s.item_words) return fail(error, "a help subitem of the wrong size");
    if (item[0] == 0) return fail(error, "a help subitem for id 0");
  }
  return true;
}

}  // namespace

bool build_table(const std::vector<Item> &items, std::string *out, std::string *error) {
  if (!check_table(items, error)) return false;
  out->clear();
  put16(*out, static_cast<uint32_t>(items.size()));
  for (const Item &i : items) {
    put16(*out, i.window);
    put16(*out, i.subtable);
    put16(*out, i.extended_panel);
  }
  return true;
}

bool build_subtable(const Subtable &subtable, std::string *out, std::string *error) {
  if (!check_subtable(subtable, error)) return false;
  out->clear();
  put16(*out, subtable.item_words);
  put16(*out, static_cast<uint32_t>(subtable.items.size()));
  for (const auto &item : subtable.items)
    for (uint16_t w : item) put16(*out, w);
  return true;
}

bool parse_table(const unsigned char *data, size_t size, std::vector<Item> *out, std::string *error) {
  if (!data || size < 2) return fail(error, "help table too short");
  size_t count = get16(data);
  // The size must match exactly, so trailing bytes are refused too: 2 items need 2 + 6 * 2 = 14
  // bytes. This comes before the vector is allocated and bounds the reads below.
  if (count > kMaxItems || size != 2 + 6 * count) return fail(error, "help table of the wrong size");
  std::vector<Item> items(count);
  for (size_t i = 0; i < count; ++i) {
    const unsigned char *p = data + 2 + 6 * i;
    items[i] = {get16(p), get16(p + 2), get16(p + 4)};
  }
  if (!check_table(items, error)) return false;
  *out = std::move(items);
  return true;
}

bool parse_subtable(const unsigned char *data, size_t size, Subtable *out, std::string *error) {
  if (!data || size < 4) return fail(error, "help subtable too short");
  Subtable s;
  s.item_words = get16(data);
  size_t count = get16(data + 2);
  // Checked before the sizes below are worked out from it; it also ensures that item[0] exists in
  // check_subtable.
  if (s.item_words < kMinItemWords || s.item_words > kMaxItemWords) return fail(error, "bad help subitem size");
  if (count > kMaxItems || size != 4 + 2 * size_t{s.item_words} * count)
    return fail(error, "help subtable of the wrong size");
  s.items.resize(count);
  for (size_t i = 0; i < count; ++i) {
    s.items[i].resize(s.item_words);
    // With 3 words per item, word 2 of item 1 is word 5 after the header, at byte 4 + 2 * 5 = 14.
    for (size_t w = 0; w < s.item_words; ++w) s.items[i][w] = get16(data + 4 + 2 * (i * s.item_words + w));
  }
  if (!check_subtable(s, error)) return false;
  *out = std::move(s);
  return true;
}

}  // namespace plat::helptable
