// The program imports the library's functions by name: each must be an
// exported C symbol of libb2base.so.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "b2base.h"

namespace {

TEST(B2baseExports, DateTimeAndStringFunctionsByName) {
  const char *names[] = {
      "TMEABSOLUTEDAY", "TMEABSOLUTEMINS", "TMEABSOLUTESECS",
      "TMEABSOLUTEDAYTODATETIME", "TMEABSOLUTEMINSTODATETIME",
      "TMEABSOLUTESECSTODATETIME", "TMEDAYOFWEEK", "TMEADDDAYSTODATETIME",
      "TMEADDMINSTODATETIME", "TMEADDSECSTODATETIME", "TMEDAYSINMONTH",
      "TMEISEARLIERTHAN", "TMECHECKFILEDATES", "TMEFORMATMINS", "TMEFORMATSECS",
      "TMEFORMATDATE", "TMEFORMATMMDD", "TMEFORMATMMDDYYYY", "STRCLIP",
      "STRSTRIPCRLF", "STRMIXCASEPROPERNAME"};
  for (const char *name : names) {
    void *symbol = dlsym(RTLD_DEFAULT, name);
    ASSERT_NE(symbol, nullptr) << name;
    Dl_info info{};
    ASSERT_NE(dladdr(symbol, &info), 0) << name;
    EXPECT_NE(std::string(info.dli_fname).find("libb2base.so"), std::string::npos)
        << name << " comes from " << info.dli_fname;
  }
  // The symbol is the function the header declares.
  EXPECT_EQ(dlsym(RTLD_DEFAULT, "TMEDAYOFWEEK"), reinterpret_cast<void *>(&TMEDAYOFWEEK));
}

}  // namespace
