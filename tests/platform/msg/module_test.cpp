// Modules and string tables: the program's table (module 0), the library's
// module "B2BASE", and the errors of the module calls.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/dos/module_resources.h"
#include "os2plat.h"

namespace {

// Checks string loading, module handles and the resource lookup behind them, against the program's
// own table, the B2BASE library and a module registered by the last test. The tests get a handle
// from b2base or DosQueryModuleHandle and read texts through load, which prefills its buffer so
// that a missing terminator shows. Registered tables belong to the whole process, not to one test.
std::string load(HMODULE module, ULONG id, LONG size = 80, LONG *length = nullptr) {
  // The four spare bytes and the filler make an unterminated text come back with # signs at its
  // end. A size of zero or less still gets a real buffer, while the call receives the size
  // unchanged.
  std::string buffer(static_cast<size_t>(size > 0 ? size : 1) + 4, '#');
  LONG n = WinLoadString(0, module, id, size, buffer.data());
  if (length) *length = n;
  return buffer.substr(0, buffer.find('\0'));
}

HMODULE b2base() {
  char error[32] = "";
  HMODULE module = 0;
  // An ASSERT cannot be used in a function that returns a value, so a failed load comes back as 0.
  // That is also the program's own module, which is why a caller checks for 0 before using the
  // handle.
  EXPECT_EQ(DosLoadModule(error, sizeof error, "B2BASE", &module), NO_ERROR) << error;
  return module;
}

TEST(StringTable, ProgramStringsAreModuleZero) {
  LONG length = 0;
  EXPECT_EQ(load(0, 400, 80, &length), "Program");
  // The length leaves out the terminator.
  EXPECT_EQ(length, 7);
  EXPECT_EQ(load(0, 423), "Presentation Manager");
  EXPECT_EQ(load(0, 417), "Year(s)");
}

TEST(StringTable, LibraryStringsAreModuleB2base) {
  HMODULE module = b2base();
  ASSERT_NE(module, 0u);
  HMODULE queried = 0;
  ASSERT_EQ(DosQueryModuleHandle("B2BASE", &queried), NO_ERROR);
  EXPECT_EQ(queried, module);
  EXPECT_EQ(load(module, 500), "Sun");
  EXPECT_EQ(load(module, 506), "Sat");
  // The tables are kept apart: the library's ids are not the program's.
  EXPECT_EQ(load(0, 500), "");
  EXPECT_EQ(load(module, 400), "");
}

TEST(StringTable, CutToTheBufferAndAlwaysTerminated) {
  struct Case {
    LONG size;
    std::string text;
    LONG length;
  } cases[] = {{80, "Program", 7}, {8, "Program", 7}, {7, "Progra", 6}, {2, "P", 1}, {1, "", 0}};
  for (const Case &c : cases) {
    std::string buffer(static_cast<size_t>(c.size) + 4, '#');
    LONG n = WinLoadString(0, 0, 400, c.size, buffer.data());
    EXPECT_EQ(n, c.length) << c.size;
    EXPECT_EQ(std::string(buffer.c_str()), c.text) << c.size;
    EXPECT_EQ(buffer.substr(static_cast<size_t>(c.size)), "####") << "wrote beyond " << c.size;
  }
  char untouched[4] = "abc";
  // With no room at all nothing is written, not even a terminator, so the old content stays.
  EXPECT_EQ(WinLoadString(0, 0, 400, 0, untouched), 0);
  EXPECT_STREQ(untouched, "abc");
  EXPECT_EQ(WinLoadString(0, 0, 400, -5, untouched), 0);
  EXPECT_EQ(WinLoadString(0, 0, 400, 10, nullptr), 0);
}

TEST(StringTable, MissingIdsAndModulesGiveAnEmptyText) {
  // The old content shows that a failed lookup still writes an empty text to the buffer.
  char buffer[16] = "old";
  EXPECT_EQ(WinLoadString(0, 0, 399, sizeof buffer, buffer), 0);  // IDS_TYPE_NONE has no text
  EXPECT_STREQ(buffer, "");
  std::strcpy(buffer, "old");
  EXPECT_EQ(WinLoadString(0, 0x12345678u, 400, sizeof buffer, buffer), 0);
  EXPECT_STREQ(buffer, "");
}

TEST(Modules, NamesMatchWithoutCaseDirectoryOrExtension) {
  HMODULE module = b2base();
  for (const char *name : {"b2base", "B2BASE.DLL", "C:\\OS2\\DLL\\B2BASE.DLL", "/usr/lib/b2base.dll"}) {
    HMODULE h = 0;
    EXPECT_EQ(DosQueryModuleHandle(name, &h), NO_ERROR) << name;
    EXPECT_EQ(h, module) << name;
  }
}

TEST(Modules, UnknownModuleIsNamedInTheErrorBuffer) {
  char error[16];
  std::memset(error, '#', sizeof error);
  // The odd starting value shows that a failed load leaves the caller's handle alone.
  HMODULE module = 99;
  EXPECT_EQ(DosLoadModule(error, sizeof error, "NOSUCHMOD", &module), ERROR_MOD_NOT_FOUND);
  EXPECT_STREQ(error, "NOSUCHMOD");
  EXPECT_EQ(module, 99u);
  char small[5];
  EXPECT_EQ(DosLoadModule(small, sizeof small, "NOSUCHMOD", &module), ERROR_MOD_NOT_FOUND);
  // The name is cut to four letters so that the terminator fits in five bytes.
  EXPECT_STREQ(small, "NOSU");
  EXPECT_EQ(DosLoadModule(nullptr, 0, "NOSUCHMOD", &module), ERROR_MOD_NOT_FOUND);
  EXPECT_EQ(DosQueryModuleHandle("NOSUCHMOD", &module), ERROR_MOD_NOT_FOUND);
  // Names that could reach outside the program's own libraries find nothing.
  EXPECT_EQ(DosLoadModule(error, sizeof error, "../../lib/libc", &module), ERROR_MOD_NOT_FOUND);
  EXPECT_EQ(DosLoadModule(error, sizeof error, "C", &module), ERROR_MOD_NOT_FOUND);
  // A null name and an empty name are told apart by their error codes.
  EXPECT_EQ(DosLoadModule(nullptr, 0, nullptr, &module), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosQueryModuleHandle("", &module), ERROR_INVALID_NAME);
}

TEST(Modules, FreeCountsLoads) {
  HMODULE module = b2base();
  EXPECT_EQ(DosFreeModule(module), NO_ERROR);
  EXPECT_EQ(DosFreeModule(module), ERROR_INVALID_HANDLE);  // freed more often than loaded
  EXPECT_EQ(DosFreeModule(0), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosFreeModule(0x12345678u), ERROR_INVALID_HANDLE);
  // Its resources stay: the module is part of the running program.
  EXPECT_EQ(load(module, 501), "Mon");
}

// The lookup that later resource kinds use, over a table registered here.
const BYTE kRaw[] = {1, 2, 0, 3};
const BYTE kText[] = {'h', 'i'};
const BYTE kOther[] = {'x'};
// The two entries share the id 7 and differ in type, so a lookup must compare both.
const PLATRESOURCE kResources[] = {
    {RT_STRING, 7, sizeof kText, kText},
    {RT_RCDATA, 7, sizeof kRaw, kRaw},
};
const PLATRESOURCE kLater[] = {
    {RT_STRING, 7, sizeof kOther, kOther},  // already present: the first entry stays
    {RT_STRING, 8, sizeof kOther, kOther},
};

TEST(Modules, ResourcesAreFoundByModuleTypeAndId) {
  PLATRESOURCETABLE table{"TestMod", 2, kResources};
  // The name differs in case and extension but means the same module, so this table adds to the
  // first: id 8 is new, while id 7 keeps "hi".
  PLATRESOURCETABLE later{"TESTMOD.DLL", 2, kLater};
  ASSERT_EQ(PlatRegisterResources(&table), NO_ERROR);
  ASSERT_EQ(PlatRegisterResources(&later), NO_ERROR);
  HMODULE module = 0;
  ASSERT_EQ(DosQueryModuleHandle("testmod", &module), NO_ERROR);
  EXPECT_TRUE(plat::module_is_valid(module));
  EXPECT_TRUE(plat::module_is_valid(0));
  EXPECT_FALSE(plat::module_is_valid(module + 1000));

  plat::ResourceBytes bytes;
  ASSERT_TRUE(plat::find_resource(module, RT_RCDATA, 7, &bytes));
  // The data holds a zero byte, so it is compared by length and not as a terminated text.
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(bytes.data), bytes.size), std::string("\1\2\0\3", 4));
  EXPECT_FALSE(plat::find_resource(module, RT_MENU, 7, &bytes));
  EXPECT_FALSE(plat::find_resource(module, RT_RCDATA, 8, &bytes));
  EXPECT_FALSE(plat::find_resource(0, RT_RCDATA, 7, &bytes));
  EXPECT_EQ(load(module, 7), "hi");
  EXPECT_EQ(load(module, 8), "x");

  EXPECT_EQ(PlatRegisterResources(nullptr), ERROR_INVALID_PARAMETER);
  // A count of 3 with no entries behind it is refused.
  PLATRESOURCETABLE broken{"X", 3, nullptr};
  EXPECT_EQ(PlatRegisterResources(&broken), ERROR_INVALID_PARAMETER);
}

}  // namespace
