// The per-process scratch area that test_env.cpp sets up.
#pragma once

#include <cstdlib>
#include <string>

namespace testenv {

// A fresh directory for this test process (removed at exit).
inline std::string root() {
  const char *r = std::getenv("PLAT_TEST_ROOT");
  return r ? r : "/tmp";
}

}  // namespace testenv
