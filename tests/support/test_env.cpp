// Gives every test process its own runtime directory, profiles,
// configuration and state homes, so tests run side by side (ctest -j) without meeting
// each other's pipes, semaphores or profile entries, and never touch the
// user's own files.
#include <gtest/gtest.h>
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
    // The screen scale a developer set for the real program must not resize
    // the windows whose pels the tests check.
    unsetenv("PLAT_SCALE");
    // Never the user's session bus: a test that wants one starts its own.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + root + "/no-session-bus").c_str(), 1);
  }

  ~TestEnvironment() {
    if (root.empty() || getenv("RECORD_KEEP_TEST_FILES")) return;
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
};

// Constructed before main() and before any test's static state.
__attribute__((init_priority(200))) TestEnvironment g_environment;

// Every test starts from empty profiles at their usual names, also when a
// binary runs all its tests in one process: a key an earlier test left
// behind (a "RESTORE" record, a counter) must not decide a later one.
class CleanProfiles : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo &) override {
    if (g_environment.root.empty()) return;
    const std::string config = g_environment.root + "/config";
    std::error_code ignored;
    std::filesystem::remove_all(config, ignored);
    std::filesystem::create_directories(config, ignored);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("USER_INI", (config + "/OS2.INI").c_str(), 1);
    setenv("SYSTEM_INI", (config + "/OS2SYS.INI").c_str(), 1);
  }
};

struct CleanProfilesRegistration {
  CleanProfilesRegistration() { ::testing::UnitTest::GetInstance()->listeners().Append(new CleanProfiles); }
};
CleanProfilesRegistration g_clean_profiles;

}  // namespace
