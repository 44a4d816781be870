// Help tables from module resources and from memory: the items and
// subtables read, the resource form of the table pointer, and tables
// that are missing or damaged.
#include <cstdint>
#include <string>

#include "platform/help/help_table.h"
#include "platform/help/help_table_format.h"
#include "help_fixture.h"

namespace helptest {
namespace {

using plat::help::HelpTable;
using plat::help::HelpTableEntry;

std::string table_bytes(const std::vector<plat::helptable::Item> &items) {
  std::string out, error;
  EXPECT_TRUE(plat::helptable::build_table(items, &out, &error)) << error;
  return out;
}

std::string subtable_bytes(uint16_t words, const std::vector<std::vector<uint16_t>> &items) {
  plat::helptable::Subtable s;
  s.item_words = words;
  s.items = items;
  std::string out, error;
  EXPECT_TRUE(plat::helptable::build_subtable(s, &out, &error)) << error;
  return out;
}

// Resources of a module "HELPTEST": table 1 (good), 2 (names a missing
// subtable), 3 (cut short), 4 (a subtable of the wrong item size).
struct TestModule {
  std::vector<std::string> bytes;
  std::vector<PLATRESOURCE> resources;
  PLATRESOURCETABLE table{};
  HMODULE hmod = 0;

  TestModule() {
    auto add = [&](ULONG type, ULONG id, std::string b) {
      bytes.push_back(std::move(b));
      resources.push_back({type, id, 0, nullptr});
    };
    add(RT_HELPTABLE, 1, table_bytes({{100, 10, 900}, {200, 0, 901}}));
    add(RT_HELPTABLE, 2, table_bytes({{100, 77, 900}}));
    add(RT_HELPTABLE, 3, table_bytes({{100, 10, 900}}).substr(0, 5));
    add(RT_HELPTABLE, 4, table_bytes({{100, 11, 900}}));
    add(RT_HELPSUBTABLE, 10, subtable_bytes(3, {{1, 901, 5}, {2, 0, 6}}));
    std::string bad = subtable_bytes(2, {{1, 901}});
    bad[0] = 1;  // one word per item
    add(RT_HELPSUBTABLE, 11, bad);
    for (size_t i = 0; i < resources.size(); ++i) {
      resources[i].size = static_cast<ULONG>(bytes[i].size());
      resources[i].data = reinterpret_cast<const BYTE *>(bytes[i].data());
    }
    table = {"HELPTEST", static_cast<ULONG>(resources.size()), resources.data()};
    EXPECT_EQ(PlatRegisterResources(&table), NO_ERROR);
    EXPECT_EQ(DosQueryModuleHandle("HELPTEST", &hmod), NO_ERROR);
  }
};

TestModule &module() {
  static auto *m = new TestModule;  // registered tables stay valid for the process
  return *m;
}

TEST(HelpTables, TheProgramsTableAndItsSubtablesLoadFromItsResources) {
  HelpTable table;
  ASSERT_EQ(plat::help::load_help_table(0, 2000, &table), 0u);
  ASSERT_EQ(table.entries.size(), 3u);
  struct Case {
    USHORT frame;
    size_t items;
    USHORT item, panel;
  } cases[] = {{11000, 15, 526, 1503}, {20010, 16, 528, 1506}, {20001, 9, 511, 1533}};
  for (const Case &c : cases) {
    const HelpTableEntry *e = table.find(c.frame);
    ASSERT_NE(e, nullptr) << c.frame;
    EXPECT_EQ(e->extended_panel, 1501);
    EXPECT_EQ(e->items.size(), c.items) << c.frame;
    USHORT panel = 0;
    EXPECT_TRUE(HelpTable::item_panel(*e, c.item, &panel));
    EXPECT_EQ(panel, c.panel);
  }
  USHORT panel = 1;
  EXPECT_TRUE(HelpTable::item_panel(*table.find(11000), 506, &panel));  // listed with no panel
  EXPECT_EQ(panel, 0);
  EXPECT_FALSE(HelpTable::item_panel(*table.find(20001), 526, &panel));
  EXPECT_EQ(table.find(12345), nullptr);
}

TEST(HelpTables, TablesOfAModuleAndTheirFaults) {
  HMODULE hmod = module().hmod;
  HelpTable table;
  ASSERT_EQ(plat::help::load_help_table(hmod, 1, &table), 0u);
  ASSERT_EQ(table.entries.size(), 2u);
  EXPECT_EQ(table.entries[0].items.size(), 2u);  // the third word of each item is the application's
  EXPECT_TRUE(table.entries[1].items.empty());   // no subtable
  EXPECT_EQ(table.entries[1].extended_panel, 901);
  EXPECT_EQ(plat::help::load_help_table(hmod, 2, &table), ULONG(HMERR_HELPTABLE_UNDEFINE));
  EXPECT_EQ(plat::help::load_help_table(hmod, 3, &table), ULONG(HMERR_INVALID_HELPTABLE));
  EXPECT_EQ(plat::help::load_help_table(hmod, 4, &table), ULONG(HMERR_INVALID_HELPTABLE));
  EXPECT_EQ(plat::help::load_help_table(hmod, 9, &table), ULONG(HMERR_HELPTABLE_UNDEFINE));
  EXPECT_EQ(table.entries.size(), 2u);  // a failed load leaves the table as it was
}

TEST(HelpTables, TheResourceFormOfTheTablePointer) {
  USHORT id = 0;
  EXPECT_TRUE(plat::help::help_table_resource_id(PLAT_HELPTABLE_FROM_RESOURCE(2000), &id));
  EXPECT_EQ(id, 2000);
  // The same cast made from a signed 32-bit value, as old code writes it.
  auto *signed_form = reinterpret_cast<PHELPTABLE>(static_cast<intptr_t>(MAKELONG(2100, 0xFFFF)));
  EXPECT_TRUE(plat::help::help_table_resource_id(signed_form, &id));
  EXPECT_EQ(id, 2100);
  EXPECT_FALSE(plat::help::help_table_resource_id(kTable, &id));
  EXPECT_FALSE(plat::help::help_table_resource_id(nullptr, &id));

  HelpTable table;
  EXPECT_EQ(plat::help::help_table_from(signed_form, 0, &table), ULONG(HMERR_HELPTABLE_UNDEFINE));  // 2100 is a subtable
  EXPECT_EQ(plat::help::help_table_from(PLAT_HELPTABLE_FROM_RESOURCE(1), module().hmod, &table), 0u);
  EXPECT_EQ(table.entries.size(), 2u);
}

TEST(HelpTables, TablesInMemoryAreCopiedUpToTheirEnds) {
  USHORT wide[] = {3, 7, 70, 99, 8, 80, 99, 0};
  HELPTABLE items[] = {{1, wide, 5}, {2, nullptr, 6}, {0, nullptr, 0}, {3, nullptr, 7}};
  HelpTable table;
  ASSERT_EQ(plat::help::copy_help_table(items, &table), 0u);
  ASSERT_EQ(table.entries.size(), 2u);  // ends at the first window id 0
  USHORT panel = 0;
  EXPECT_TRUE(HelpTable::item_panel(table.entries[0], 8, &panel));
  EXPECT_EQ(panel, 80);
  EXPECT_EQ(table.entries[0].items.size(), 2u);
  // A table without its end is cut off at the bound, not read forever.
  std::vector<USHORT> endless(2 + 2 * 5000, 1);
  endless[0] = 2;
  HELPTABLE long_table[] = {{1, endless.data(), 5}, {0, nullptr, 0}};
  EXPECT_EQ(plat::help::copy_help_table(long_table, &table), ULONG(HMERR_INVALID_HELPTABLE));
}

}  // namespace
}  // namespace helptest
