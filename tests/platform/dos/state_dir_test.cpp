// The state directory: made on demand under $XDG_STATE_HOME (or
// ~/.local/state), private to the user, refused when it is not.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "dos_test_support.h"

namespace {

using dostest::DosTest;

// Both variables belong to the whole process, so a value one test sets would reach the tests after
// it unless it is put back.
class StateDir : public DosTest {
 protected:
  void SetUp() override {
    DosTest::SetUp();
    keepVariable("XDG_STATE_HOME", &savedState_);
    keepVariable("HOME", &savedHome_);
  }
  void TearDown() override {
    restoreVariable("XDG_STATE_HOME", savedState_);
    restoreVariable("HOME", savedHome_);
    DosTest::TearDown();
  }

  std::string query(PCSZ leaf, APIRET *rc) {
    // Starting empty keeps the returned string well defined even when the call fails without
    // writing a name.
    char buffer[CCHMAXPATH] = "";
    *rc = PlatQueryStateDir(leaf, buffer, sizeof buffer);
    return buffer;
  }

  // lstat looks at a link itself, not at its target. The mask keeps the setuid, setgid and sticky
  // bits, so a comparison with 0700 also fails if one of them is set; a missing path gives 0.
  static mode_t modeOf(const std::string &path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
  }

 private:
  // The flag tells an unset variable from one set to the empty string, which the value alone
  // cannot.
  struct Saved {
    bool set = false;
    std::string value;
  };
  static void keepVariable(const char *name, Saved *saved) {
    // The text is copied because a later setenv may invalidate the pointer.
    const char *value = std::getenv(name);
    saved->set = value != nullptr;
    saved->value = value ? value : "";
  }
  static void restoreVariable(const char *name, const Saved &saved) {
    if (saved.set)
      setenv(name, saved.value.c_str(), 1);
    else
      unsetenv(name);
  }
  Saved savedState_, savedHome_;
};

TEST_F(StateDir, IsMadePrivateUnderTheStateHomeAndNamedInTheProgramsForm) {
  setenv("XDG_STATE_HOME", path("state/deep").c_str(), 1);
  APIRET rc = 0;
  std::string name = query("tarvo", &rc);
  ASSERT_EQ(rc, NO_ERROR);
  // The local string hides the fixture's name(), hence this->.
  EXPECT_EQ(name, this->name("state/deep/tarvo"));
  EXPECT_EQ(modeOf(path("state/deep/tarvo")), 0700u);
  EXPECT_EQ(modeOf(path("state/deep")), 0700u);
  // Asked again, the same directory.
  EXPECT_EQ(query("tarvo", &rc), name);
  EXPECT_EQ(rc, NO_ERROR);
}

TEST_F(StateDir, WithoutTheVariableItLiesInTheHomeDirectory) {
  unsetenv("XDG_STATE_HOME");
  setenv("HOME", path("home").c_str(), 1);
  APIRET rc = 0;
  EXPECT_EQ(query("tarvo", &rc), name("home/.local/state/tarvo"));
  EXPECT_EQ(rc, NO_ERROR);
  // A relative value is no state home: the default is used.
  setenv("XDG_STATE_HOME", "relative/state", 1);
  EXPECT_EQ(query("tarvo", &rc), name("home/.local/state/tarvo"));
}

TEST_F(StateDir, ALinkOrADirectoryOpenToOthersIsRefused) {
  setenv("XDG_STATE_HOME", path("state").c_str(), 1);
  mkdir(path("state").c_str(), 0700);
  // The target is itself private, so only the link can be the reason for refusing "linked".
  mkdir(path("elsewhere").c_str(), 0700);
  ASSERT_EQ(symlink(path("elsewhere").c_str(), path("state/linked").c_str()), 0);
  mkdir(path("state/open").c_str(), 0777);
  // mkdir's mode is cut by the umask (0777 under 022 becomes 0755); chmod sets the full 0777.
  chmod(path("state/open").c_str(), 0777);
  struct Case {
    PCSZ leaf;
    APIRET result;
  } cases[] = {
      {"linked", ERROR_ACCESS_DENIED},
      {"open", ERROR_ACCESS_DENIED},
      {"a/b", ERROR_INVALID_PARAMETER},
      {"..", ERROR_INVALID_PARAMETER},
      {"", ERROR_INVALID_PARAMETER},
  };
  for (const Case &c : cases) {
    APIRET rc = 0;
    query(c.leaf, &rc);
    EXPECT_EQ(rc, c.result) << c.leaf;
  }
}

}  // namespace
