/*
 * Turns a help table, named by a resource id packed into a pointer or laid out as an array in
 * memory, into a HelpTable that owns its data. help_table_from tells the two forms apart and hands
 * on to the matching loader. Both loaders fill a local table and move it to *out as the last step,
 * so an error leaves the caller's table as it was.
 */
#include "help_table.h"

#include <cstdint>
#include <string>

#include "platform/dos/module_resources.h"
#include "help_table_format.h"

namespace plat::help {

const HelpTableEntry *HelpTable::find(USHORT window) const {
  for (const HelpTableEntry &e : entries)
    if (e.window == window) return &e;
  return nullptr;
}

bool HelpTable::item_panel(const HelpTableEntry &entry, USHORT id, USHORT *panel) {
  for (const auto &[item, p] : entry.items)
    if (item == id) {
      *panel = p;
      return true;
    }
  return false;
}

bool help_table_resource_id(const void *table, USHORT *id) {
  auto v = reinterpret_cast<uintptr_t>(table);
  // 0xFFFF0000 | id, made from a ULONG (upper half 0) or a LONG (sign-extended).
  uintptr_t low = v & 0xFFFFFFFFu;
  // Two shifts by 16, since one shift by 32 is undefined where uintptr_t has 32 bits. For id 5 the
  // pointer is 0xFFFF0005, and high is 0 or, when sign-extended, all ones.
  uintptr_t high = v >> 16 >> 16;
  if ((low >> 16) != 0xFFFF || (high != 0 && high != (UINTPTR_MAX >> 16 >> 16))) return false;
  *id = static_cast<USHORT>(low & 0xFFFF);
  return true;
}

ULONG load_help_table(HMODULE module, USHORT id, HelpTable *out) {
  ResourceBytes bytes;
  if (!find_resource(module, RT_HELPTABLE, id, &bytes)) return HMERR_HELPTABLE_UNDEFINE;
  std::vector<helptable::Item> items;
  std::string error;
  if (!helptable::parse_table(bytes.data, bytes.size, &items, &error)) return HMERR_INVALID_HELPTABLE;
  HelpTable table;
  for (const helptable::Item &item : items) {
    HelpTableEntry entry;
    entry.window = item.window;
    entry.extended_panel = item.extended_panel;
    if (item.subtable != 0) {
      ResourceBytes sub;
      if (!find_resource(module, RT_HELPSUBTABLE, item.subtable, &sub)) return HMERR_HELPTABLE_UNDEFINE;
      helptable::Subtable subtable;
      if (!helptable::parse_subtable(sub.data, sub.size, &subtable, &error)) return HMERR_INVALID_HELPTABLE;
      // parse_subtable guarantees at least two words per item; words after the second are dropped
      // here.
      for (const auto &words : subtable.items) entry.items.emplace_back(words[0], words[1]);
    }
    table.entries.push_back(std::move(entry));
  }
  *out = std::move(table);
  return 0;
}

ULONG copy_help_table(const HELPTABLE *table, HelpTable *out) {
  if (!table) return HMERR_HELPTABLE_UNDEFINE;
  HelpTable copy;
  for (size_t i = 0; table[i].idAppWindow != 0; ++i) {
    if (i >= helptable::kMaxItems) return HMERR_INVALID_HELPTABLE;
    HelpTableEntry entry;
    entry.window = table[i].idAppWindow;
    entry.extended_panel = table[i].idExtPanel;
    if (const USHORT *sub = table[i].phstHelpSubTable) {
      const USHORT words = sub[0];
      if (words < helptable::kMinItemWords || words > helptable::kMaxItemWords) return HMERR_INVALID_HELPTABLE;
      for (size_t k = 0;; ++k) {
        if (k >= helptable::kMaxItems) return HMERR_INVALID_HELPTABLE;
        // sub[0] holds the item size, so items start at sub[1]; with 3 words each, item 2 starts
        // at sub[7].
        const USHORT *item = sub + 1 + k * words;
        if (item[0] == 0) break;
        entry.items.emplace_back(item[0], item[1]);
      }
    }
    copy.entries.push_back(std::move(entry));
  }
  *out = std::move(copy);
  return 0;
}

// A null table is not of the resource form, so copy_help_table reports it as undefined.
ULONG help_table_from(const HELPTABLE *table, HMODULE module, HelpTable *out) {
  USHORT id;
  if (help_table_resource_id(table, &id)) {
    if (!module_is_valid(module)) return HMERR_HELPTABLE_UNDEFINE;
    return load_help_table(module, id, out);
  }
  return copy_help_table(table, out);
}

}  // namespace plat::help
