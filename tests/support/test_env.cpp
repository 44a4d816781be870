// Gives every test process its own runtime directory, profiles,
// configuration and state homes, so tests run side by side (ctest -j) without meeting
// each other's pipes, semaphores or profile entries, and never touch the
// user's own files.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct TestEnvironment {
  std::string root;

  TestEnvironment() {
    char pattern[] = "/tmp/record-test-XXXXXX";
    if (!mkdtemp(pattern)) return;
    root = pattern;
    std::filesystem::create_directories(root + "/runtime");
    std::filesystem::create_directories(root + "/config");
    setenv("PLAT_RUNTIME_DIR", (root + "/runtime").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv("XDG_STATE_HOME", (root + "/state").c_str(), 1);
    setenv("USER_INI", (root + "/config/OS2.INI").c_str(), 1);
    setenv("SYSTEM_INI", (root + "/config/OS2SYS.INI").c_str(), 1);
    setenv("PLAT_TEST_ROOT", root.c_str(), 1);
  }

  ~TestEnvironment() {
    if (root.empty() || getenv("RECORD_KEEP_TEST_FILES")) return;
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
};

// Constructed before main() and before any test's static state.
__attribute__((init_priority(200))) TestEnvironment g_environment;

}  // namespace
