// DosStartSession with real programs: a recording shell script written to
// the test's directory.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos/session_args.h"
#include "plat/dosipc.h"
#include "tests/support/test_env.h"

namespace {

using plat::session::split_arguments;

// Backslashes count only in front of a double quote. There a pair becomes one backslash, and a
// single one left over makes the quote an ordinary character. So two backslashes and a quote give
// one backslash and open a quoted part, while three and a quote give a backslash and a literal
// quote. Elsewhere, as in \\server\share, they stay as they are. Quoted parts join the text next
// to them: x"a b"y is one argument.
TEST(SessionArguments, SplitLikeAShellWithoutExpansion) {
  struct Case {
    const char *input;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"a b\tc", {"a", "b", "c"}},
      {"  lead  trail  ", {"lead", "trail"}},
      {"\"two words\" next", {"two words", "next"}},
      {"x\"a b\"y", {"xa by"}},
      {"\"\"", {""}},
      {"a \"\" b", {"a", "", "b"}},
      {"C:\\WORK\\file.txt", {"C:\\WORK\\file.txt"}},
      {"\\\\server\\share", {"\\\\server\\share"}},
      {"\\\"quoted\\\"", {"\"quoted\""}},
      {"a\\\\\"b c\"", {"a\\b c"}},
      {"a\\\\\\\"b", {"a\\\"b"}},
      {"\"C:\\Program Files\\\\\" x", {"C:\\Program Files\\", "x"}},
      {"\"unclosed quote runs on", {"unclosed quote runs on"}},
      {"$HOME *.txt ~ `id` $(id) ;|&", {"$HOME", "*.txt", "~", "`id`", "$(id)", ";|&"}},
      {"'single quoted'", {"'single", "quoted'"}},
  };
  for (const Case &c : cases) EXPECT_EQ(split_arguments(c.input), c.expected) << c.input;
  EXPECT_TRUE(split_arguments(nullptr).empty());
}

// Links are resolved because the recorder reports its directory with pwd -P, and the two are
// compared as text. A path that cannot be resolved is given back unchanged.
std::string real(const std::string &path) {
  char buffer[PATH_MAX];
  return realpath(path.c_str(), buffer) ? buffer : path;
}

std::string slurp(const std::string &path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The started program is not a child of this process, so it cannot be waited for; its file is
// looked for instead, 6000 times with 10 ms between, about a minute.
bool appears(const std::string &path) {
  for (int i = 0; i < 6000; ++i) {  // a safety net only
    if (access(path.c_str(), F_OK) == 0) return true;
    DosSleep(10);
  }
  return false;
}

void write_file(const std::string &path, const std::string &text, mode_t mode) {
  // The stream is a temporary and closes at the end of this statement. That matters for scripts
  // started right afterwards: Linux can refuse to execute a file that is still open for writing.
  std::ofstream(path) << text;
  chmod(path.c_str(), mode);
}

// Writes what it was started with into <out>, then <out>.done.
std::string recorder(const std::string &out) {
  // The .done file comes last, so once it exists <out> is complete. "set --" replaces the
  // arguments with the fields of the stat line, so the arguments are printed before it. Field 1 is
  // then the process and field 6 its session, which holds only while the script's file name has no
  // space. ${A-unset} tells a missing variable from an empty one. The path stands in single quotes
  // and must not contain one.
  return "#!/bin/sh\n"
         "{\n"
         "  printf 'argv0=%s\\n' \"$0\"\n"
         "  printf 'cwd=%s\\n' \"$(pwd -P)\"\n"
         "  printf 'title=%s\\n' \"${OS2PLAT_SESSION_TITLE-unset}\"\n"
         "  printf 'mark=%s\\n' \"${IPC_MARK-unset}\"\n"
         "  printf 'a=%s\\n' \"${A-unset}\"\n"
         "  for a in \"$@\"; do printf 'arg=[%s]\\n' \"$a\"; done\n"
         "  read -r stat < /proc/$$/stat\n"
         "  set -- $stat\n"
         "  printf 'pid=%s\\nsid=%s\\n' \"$1\" \"$6\"\n"
         "} > '" + out + "'\n"
         ": > '" + out + ".done'\n";
}

// Gives each test a recorder script, the file it writes to, and a start record to be changed as
// needed. The current directory is saved and put back because a test may change it.
class Session : public ::testing::Test {
 protected:
  void SetUp() override {
    // A directory of each test's own: a recorder left from an earlier test
    // of this process must not be taken for this one's.
    root_ = real(testenv::root()) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_EQ(mkdir(root_.c_str(), 0700), 0);
    script_ = root_ + "/record.sh";
    out_ = root_ + "/out";
    write_file(script_, recorder(out_), 0755);
    char cwd[PATH_MAX];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    saved_cwd_ = cwd;
  }
  void TearDown() override {
    if (chdir(saved_cwd_.c_str()) != 0) ADD_FAILURE() << "cwd";
  }

  // The record only points at the strings passed in and at members of the fixture, so they must
  // live until DosStartSession has returned. Fields not set here are zero; with no Environment the
  // program inherits that of this process.
  STARTDATA data(const char *program, const char *inputs, USHORT type = SSF_TYPE_DEFAULT) {
    STARTDATA sd = {};
    sd.Length = STARTDATA_LENGTH_FULL;
    sd.Related = SSF_RELATED_INDEPENDENT;
    sd.FgBg = SSF_FGBG_BACK;
    sd.PgmTitle = title_;
    sd.PgmName = const_cast<PSZ>(program);
    sd.PgmInputs = reinterpret_cast<PBYTE>(const_cast<char *>(inputs));
    sd.TermQ = reinterpret_cast<PBYTE>(empty_);
    sd.InheritOpt = SSF_INHERTOPT_PARENT;
    sd.SessionType = type;
    sd.IconFile = empty_;
    sd.ObjectBuffer = object_;
    sd.ObjectBuffLen = sizeof object_;
    return sd;
  }

  // The recorder's lines, once it has written them.
  std::vector<std::string> recorded(const std::string &out) {
    // The marker line makes a comparison fail with a readable message when the program did not
    // start.
    if (!appears(out + ".done")) return {"<never ran>"};
    std::vector<std::string> lines;
    std::istringstream in(slurp(out));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The "=" is part of the comparison, so the key "a" finds "a=..." and not "argv0=..." or
  // "arg=[...". The first match wins.
  static std::string value(const std::vector<std::string> &lines, const std::string &key) {
    for (const std::string &line : lines)
      if (line.compare(0, key.size() + 1, key + "=") == 0) return line.substr(key.size() + 1);
    return "<none>";
  }
  // Takes off the five characters of "arg=[" and the closing bracket, six in all. The line
  // "arg=[]" has length 6 and gives an empty argument, which is kept.
  static std::vector<std::string> args(const std::vector<std::string> &lines) {
    std::vector<std::string> out;
    for (const std::string &line : lines)
      if (line.compare(0, 5, "arg=[") == 0) out.push_back(line.substr(5, line.size() - 6));
    return out;
  }

  std::string root_, script_, out_, saved_cwd_;
  char title_[32] = "Weekly backup";
  char empty_[1] = "";
  char object_[160] = "";
};

TEST_F(Session, StartsProgramDetachedWithQuotedArguments) {
  STARTDATA sd = data(script_.c_str(), "plain \"two words\" C:\\WORK\\f.txt \\\"q\\\" \"\" $HOME *");
  ULONG session = 0;
  PID pid = 0;
  ASSERT_EQ(DosStartSession(&sd, &session, &pid), NO_ERROR);
  EXPECT_NE(session, 0u);
  // The intermediate process is gone and the program is not our child.
  errno = 0;
  // -1 with ECHILD means there is no child at all. A child still running would give 0, and one
  // ended but not collected would give its number.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
  std::vector<std::string> lines = recorded(out_);
  EXPECT_EQ(args(lines), (std::vector<std::string>{"plain", "two words", "C:\\WORK\\f.txt", "\"q\"", "", "$HOME", "*"}));
  EXPECT_EQ(value(lines, "argv0"), script_);
  EXPECT_EQ(value(lines, "title"), "Weekly backup");
  // The number handed back is that of the program itself, not of the process in between.
  EXPECT_EQ(value(lines, "pid"), std::to_string(pid));
  EXPECT_NE(value(lines, "sid"), std::to_string(getsid(0)));
  EXPECT_NE(value(lines, "sid"), "<none>");
}

TEST_F(Session, StartsInTheCurrentDirectoryOrInHome) {
  std::string work = root_ + "/work", home = root_ + "/home";
  ASSERT_EQ(mkdir(work.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
  ASSERT_EQ(chdir(work.c_str()), 0);
  STARTDATA sd = data(script_.c_str(), "");
  ASSERT_EQ(DosStartSession(&sd, nullptr, nullptr), NO_ERROR);
  EXPECT_EQ(value(recorded(out_), "cwd"), work);

  // Both files must go before the second start, or recorded() would find the old .done at once and
  // read the first run's lines.
  unlink(out_.c_str());
  unlink((out_ + ".done").c_str());
  const char *old_home = std::getenv("HOME");
  // A copy, because the pointer from getenv may no longer be good after setenv.
  std::string saved = old_home ? old_home : "";
  setenv("HOME", home.c_str(), 1);
  sd.InheritOpt = SSF_INHERTOPT_SHELL;
  APIRET rc = DosStartSession(&sd, nullptr, nullptr);
  // Put back before the result is checked, so that a failed ASSERT does not leave the changed HOME
  // to later tests.
  if (old_home) setenv("HOME", saved.c_str(), 1);
  ASSERT_EQ(rc, NO_ERROR);
  EXPECT_EQ(value(recorded(out_), "cwd"), home);
}

// The program starts as a fresh process would, whatever the dispatcher's
// own state: signals neither blocked nor ignored, input from /dev/null and
// none of the dispatcher's descriptors open.
TEST_F(Session, ProgramStartsWithPlainSignalsAndDescriptors) {
  std::string out = root_ + "/state";
  write_file(root_ + "/state.sh",
             "#!/bin/sh\n"
             "{\n"
             // Read by the shell itself: a command it forks would see the
             // shell's own mask while it forks.
             "  while IFS= read -r line; do case \"$line\" in SigBlk:*|SigIgn:*)\n"
             "    printf '%s=%s\\n' \"${line%%:*}\" \"${line##*[[:space:]]}\";; esac; done < /proc/$$/status\n"
             "  printf 'stdin=%s\\n' \"$(readlink /proc/$$/fd/0)\"\n"
             "  if [ -e /proc/$$/fd/57 ]; then echo fd57=open; else echo fd57=closed; fi\n"
             "} > '" + out + "'\n"
             ": > '" + out + ".done'\n",
             0755);
  int kept = open("/dev/null", O_RDONLY);  // without close-on-exec
  ASSERT_GE(kept, 0);
  // The script looks for exactly this number. A descriptor made by dup2 stays open across exec, so
  // unless starting a session closes it, the program would have it.
  ASSERT_EQ(dup2(kept, 57), 57);
  close(kept);
  struct sigaction ignore = {}, old_pipe = {};
  // Ignored signals and the blocked mask pass through fork and exec, so without a reset both would
  // show up in the script's status.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &old_pipe);
  sigset_t usr1, old_mask;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &usr1, &old_mask);

  const std::string program = root_ + "/state.sh";
  STARTDATA sd = data(program.c_str(), "");
  APIRET rc = DosStartSession(&sd, nullptr, nullptr);
  pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  sigaction(SIGPIPE, &old_pipe, nullptr);
  close(57);
  ASSERT_EQ(rc, NO_ERROR);
  std::vector<std::string> lines = recorded(out);
  EXPECT_EQ(value(lines, "stdin"), "/dev/null");
  EXPECT_EQ(value(lines, "fd57"), "closed");
  // The kernel prints a signal mask as 16 hexadecimal digits, one bit for each signal, so all
  // zeros means none.
  EXPECT_EQ(value(lines, "SigBlk"), "0000000000000000");
  EXPECT_EQ(value(lines, "SigIgn"), "0000000000000000");
}

TEST_F(Session, FindsABareNameOnThePathIgnoringCaseAndExtension) {
  std::string bin = root_ + "/bin";
  ASSERT_EQ(mkdir(bin.c_str(), 0700), 0);
  write_file(bin + "/Recorder", recorder(out_), 0755);
  const char *old_path = std::getenv("PATH");
  std::string saved = old_path ? old_path : "";
  setenv("PATH", (bin + ":" + saved).c_str(), 1);
  // The file on disk is "Recorder": the name asked for differs in case and has an extension that
  // the file lacks. argv0 below must show the name as it is on disk.
  STARTDATA sd = data("RECORDER.EXE", "x");
  APIRET rc = DosStartSession(&sd, nullptr, nullptr);
  setenv("PATH", saved.c_str(), 1);
  ASSERT_EQ(rc, NO_ERROR);
  std::vector<std::string> lines = recorded(out_);
  EXPECT_EQ(value(lines, "argv0"), bin + "/Recorder");
  EXPECT_EQ(args(lines), std::vector<std::string>{"x"});
}

TEST_F(Session, GivenEnvironmentReplacesTheInheritedOne) {
  setenv("IPC_MARK", "inherited", 1);
  STARTDATA sd = data(script_.c_str(), "");
  ASSERT_EQ(DosStartSession(&sd, nullptr, nullptr), NO_ERROR);
  EXPECT_EQ(value(recorded(out_), "mark"), "inherited");

  unlink(out_.c_str());
  unlink((out_ + ".done").c_str());
  // Entries end with a zero byte and an empty entry ends the block. The zero written at the end
  // closes OTHER=1, and the one the compiler adds to a literal closes the block.
  static const char block[] = "A=from the block\0OTHER=1\0";
  sd.Environment = reinterpret_cast<PBYTE>(const_cast<char *>(block));
  ASSERT_EQ(DosStartSession(&sd, nullptr, nullptr), NO_ERROR);
  std::vector<std::string> lines = recorded(out_);
  EXPECT_EQ(value(lines, "a"), "from the block");
  EXPECT_EQ(value(lines, "mark"), "unset");
  // The title comes through although the given block does not contain it, so it is added to a
  // replaced environment too.
  EXPECT_EQ(value(lines, "title"), "Weekly backup");
  unsetenv("IPC_MARK");
}

TEST_F(Session, TextModeSessionsStartInTheTerminal) {
  std::string term_out = root_ + "/term";
  write_file(root_ + "/term.sh", recorder(term_out), 0755);
  // The recorder plays the terminal, so its own arguments show the command line a terminal would
  // get.
  setenv("PLAT_TERMINAL", (root_ + "/term.sh").c_str(), 1);
  for (USHORT type : {SSF_TYPE_FULLSCREEN, SSF_TYPE_WINDOWABLEVIO, SSF_TYPE_VDM, SSF_TYPE_WINDOWEDVDM}) {
    // Removed before every start, so each round waits for its own record; the script itself
    // overwrites the other file.
    unlink((term_out + ".done").c_str());
    STARTDATA sd = data(script_.c_str(), "one \"t w o\"", type);
    ASSERT_EQ(DosStartSession(&sd, nullptr, nullptr), NO_ERROR) << type;
    // The parameters arrive already split, so "t w o" is still one argument after its quotes are
    // gone.
    EXPECT_EQ(args(recorded(term_out)),
              (std::vector<std::string>{"-T", "Weekly backup", "-e", script_, "one", "t w o"}))
        << type;
  }
  // Presentation Manager programs start directly, as does everything when
  // no terminal is wanted.
  STARTDATA pm = data(script_.c_str(), "pm", SSF_TYPE_PM);
  ASSERT_EQ(DosStartSession(&pm, nullptr, nullptr), NO_ERROR);
  EXPECT_EQ(args(recorded(out_)), std::vector<std::string>{"pm"});
  unlink((out_ + ".done").c_str());
  setenv("PLAT_TERMINAL", "", 1);
  STARTDATA text = data(script_.c_str(), "direct", SSF_TYPE_WINDOWEDVDM);
  ASSERT_EQ(DosStartSession(&text, nullptr, nullptr), NO_ERROR);
  EXPECT_EQ(args(recorded(out_)), std::vector<std::string>{"direct"});
  unsetenv("PLAT_TERMINAL");
}

TEST_F(Session, ProgramsThatCannotStartGiveTheErrorAtOnce) {
  write_file(root_ + "/plain.txt", "not a program\n", 0644);
  write_file(root_ + "/garbage", "neither script nor binary\n", 0755);
  ASSERT_EQ(mkdir((root_ + "/folder").c_str(), 0755), 0);
  struct Case {
    std::string program;
    APIRET expected;
  };
  // The first two and the one below /nowhere differ in what is missing: the program itself, or the
  // directory it should be in. The text file has no execute permission, while the garbage file has
  // it and fails only when it is executed, so that error has to find its way back from the new
  // process.
  const Case cases[] = {
      {root_ + "/missing", ERROR_FILE_NOT_FOUND},
      {"no-such-program-anywhere", ERROR_FILE_NOT_FOUND},
      {root_ + "/plain.txt", ERROR_ACCESS_DENIED},
      {root_ + "/folder", ERROR_ACCESS_DENIED},
      {root_ + "/garbage", ERROR_BAD_EXE_FORMAT},  // found by exec itself
      {root_ + "/nowhere/prog", ERROR_PATH_NOT_FOUND},
      {"D:\\PROG.EXE", ERROR_INVALID_DRIVE},
      {"", ERROR_INVALID_PARAMETER},
  };
  for (const Case &c : cases) {
    // Cleared each time, so that the name found there must come from this call and not from the
    // case before.
    std::memset(object_, 0, sizeof object_);
    STARTDATA sd = data(c.program.c_str(), "");
    EXPECT_EQ(DosStartSession(&sd, nullptr, nullptr), c.expected) << c.program;
    // The name that failed is handed back, cut to 159 characters so that the final zero fits into
    // the 160 bytes.
    EXPECT_EQ(std::string(object_), c.program.substr(0, sizeof object_ - 1)) << c.program;
  }
  errno = 0;
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);  // nothing left behind
}

TEST_F(Session, RecordLengthAndFieldsAreChecked) {
  // The record is built anew before each case, so exactly one thing is wrong with it at a time.
  STARTDATA sd = data(script_.c_str(), "");
  sd.Length = STARTDATA_LENGTH_MIN - 1;
  EXPECT_EQ(DosStartSession(&sd, nullptr, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosStartSession(nullptr, nullptr, nullptr), ERROR_INVALID_PARAMETER);
  sd = data(script_.c_str(), "");
  sd.Related = SSF_RELATED_CHILD;
  EXPECT_EQ(DosStartSession(&sd, nullptr, nullptr), ERROR_NOT_SUPPORTED);
  sd = data(script_.c_str(), "");
  sd.SessionType = 5;
  EXPECT_EQ(DosStartSession(&sd, nullptr, nullptr), ERROR_INVALID_PARAMETER);
  sd = data(script_.c_str(), "");
  // An environment entry without an equals sign makes the whole start fail; it is not skipped.
  static const char no_equals[] = "JUSTANAME\0";
  sd.Environment = reinterpret_cast<PBYTE>(const_cast<char *>(no_equals));
  EXPECT_EQ(DosStartSession(&sd, nullptr, nullptr), ERROR_INVALID_PARAMETER);
  // The string has a name of its own because the record only points into it.
  std::string huge(40000, 'x');
  sd = data(script_.c_str(), huge.c_str());
  EXPECT_EQ(DosStartSession(&sd, nullptr, nullptr), ERROR_INVALID_PARAMETER);
  // A record of the shortest length: no session type or directory given,
  // so a default session in the home directory.
  sd = data(script_.c_str(), "short");
  sd.Length = STARTDATA_LENGTH_MIN;
  sd.SessionType = 99;  // beyond Length: not read
  ASSERT_EQ(DosStartSession(&sd, nullptr, nullptr), NO_ERROR);
  EXPECT_EQ(args(recorded(out_)), std::vector<std::string>{"short"});
}

}  // namespace

// The program sees code page 437; the started program, like the names on
// disk, UTF-8.  The parameters and the title cross over too, also into a
// terminal's title.
TEST_F(Session, ParametersAndTitleReachTheProgramInUtf8) {
  // The literal is split because a hexadecimal escape takes every hex digit that follows: "\x9c5"
  // would be read as one character. The "b" after \x81 below needs the same.
  std::strcpy(title_, "Caf\x82 \x9c" "5");
  STARTDATA sd = data(script_.c_str(), "caf\x82.txt \"na\xa8ve \x81" "ber\" plain");
  ASSERT_EQ(DosStartSession(&sd, nullptr, nullptr), NO_ERROR);
  std::vector<std::string> lines = recorded(out_);
  EXPECT_EQ(args(lines), (std::vector<std::string>{"caf\u00e9.txt", "na\u00bfve \u00fcber", "plain"}));
  EXPECT_EQ(value(lines, "title"), "Caf\u00e9 \u00a3" "5");

  std::string term_out = root_ + "/term";
  write_file(root_ + "/term.sh", recorder(term_out), 0755);
  setenv("PLAT_TERMINAL", (root_ + "/term.sh").c_str(), 1);
  STARTDATA text = data(script_.c_str(), "caf\x82", SSF_TYPE_WINDOWABLEVIO);
  APIRET rc = DosStartSession(&text, nullptr, nullptr);
  unsetenv("PLAT_TERMINAL");
  ASSERT_EQ(rc, NO_ERROR);
  // Here the title goes over as an argument of the terminal, where above it was an environment
  // variable; both ways must be converted.
  EXPECT_EQ(args(recorded(term_out)),
            (std::vector<std::string>{"-T", "Caf\u00e9 \u00a3" "5", "-e", script_, "caf\u00e9"}));
}
