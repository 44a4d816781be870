// A help instance's help table: from the resources of a module (tables
// compiled by the resource compiler) or from the application's memory,
// copied into the instance so nothing outside needs to stay.
#pragma once

#include <utility>
#include <vector>

#include "plat/help.h"

namespace plat::help {

struct HelpTableEntry {
  USHORT window = 0;
  USHORT extended_panel = 0;
  std::vector<std::pair<USHORT, USHORT>> items;  // id -> panel (0: none)
};

struct HelpTable {
  std::vector<HelpTableEntry> entries;

  const HelpTableEntry *find(USHORT window) const;
  // The item's panel; false when the subtable has no such item.
  static bool item_panel(const HelpTableEntry &entry, USHORT id, USHORT *panel);
};

// True (and the id) when the pointer is the resource form 0xFFFF0000 | id.
bool help_table_resource_id(const void *table, USHORT *id);

// Table `id` of the module with all its subtables.  0, or
// HMERR_HELPTABLE_UNDEFINE (no such table or subtable, or an unknown
// module) or HMERR_INVALID_HELPTABLE (a damaged resource).
ULONG load_help_table(HMODULE module, USHORT id, HelpTable *out);

// A table in memory, read up to its end marker; at most 4096 items and
// subitems each, subitems of 2 to 16 words (HMERR_INVALID_HELPTABLE).
ULONG copy_help_table(const HELPTABLE *table, HelpTable *out);

// Either form: what HELPINIT.phtHelpTable and HM_SET_HELP_TABLE take.
ULONG help_table_from(const HELPTABLE *table, HMODULE module, HelpTable *out);

}  // namespace plat::help
