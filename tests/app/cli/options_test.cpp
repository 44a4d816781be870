// The command line: what each set of arguments asks for, and the misuses
// that print the usage and end with status 2 before anything starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cli/cli.h"

namespace {

// Which fields count depends on the status: command is compared only for kExitOk, and error only
// otherwise. The kRun in the usage rows and the empty error in the others are there just to fill
// the row.
struct ParseCase {
  const char *name;
  std::vector<const char *> args;
  int status;
  cli::Command command;
  const char *error;  // a part of the error for status 2
};

// GoogleTest prints parameters through this operator, so a failure shows the case name instead of
// the raw bytes of the struct.
std::ostream &operator<<(std::ostream &out, const ParseCase &c) { return out << c.name; }

class Parse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(Parse, GivesTheCommandOrTheUsageError) {
  const ParseCase &c = GetParam();
  // The program name takes the first slot, as in a real argv, so the rows list only what follows
  // it. The const_cast is there because argv holds plain char pointers; these point at string
  // literals, so parse must not write through them.
  std::vector<char *> argv{const_cast<char *>("record")};
  for (const char *a : c.args) argv.push_back(const_cast<char *>(a));
  cli::Options options;
  std::string error;
  EXPECT_EQ(cli::parse(static_cast<int>(argv.size()), argv.data(), &options, &error), c.status) << error;
  if (c.status == cli::kExitOk) {
    EXPECT_EQ(options.command, c.command);
  } else {
    // Looking for a part of the message leaves the wording around it free to change.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

using cli::Command;
constexpr int kOk = cli::kExitOk;
constexpr int kUsage = cli::kExitUsage;

// The rows also fix which rule wins. Help is accepted even with an unknown option after it.
// ValueMissing, EveryHalf and GivenTwice lack required fields too, yet must report the fault in
// the option itself, so that check comes before the one for completeness. The last row's title is
// the euro sign in UTF-8, which the program's code page has no place for. GoogleTest builds test
// names from the case names, so these must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Arguments, Parse,
    ::testing::Values(
        ParseCase{"Nothing", {}, kOk, Command::kRun, ""},
        ParseCase{"Help", {"--help"}, kOk, Command::kHelp, ""},
        ParseCase{"HelpShort", {"-h"}, kOk, Command::kHelp, ""},
        ParseCase{"HelpWinsOverTheRest", {"--list", "--help", "--bogus"}, kOk, Command::kHelp, ""},
        ParseCase{"Version", {"--version"}, kOk, Command::kVersion, ""},
        ParseCase{"List", {"--list"}, kOk, Command::kList, ""},
        ParseCase{"ListJson", {"--list", "--json"}, kOk, Command::kList, ""},
        ParseCase{"Show", {"--show"}, kOk, Command::kShow, ""},
        ParseCase{"AddMessage", {"--add", "--title", "T", "--at", "2030-01-01 10:00", "--message", "m"}, kOk,
                  Command::kAdd, ""},
        ParseCase{"AddProgram",
                  {"--add", "--title", "T", "--at", "2030-01-01 10:00", "--every", "2", "days", "--program", "ls",
                   "--args", "-l", "--dir", "/tmp", "--session", "Default"},
                  kOk, Command::kAdd, ""},
        ParseCase{"UnknownOption", {"--bogus"}, kUsage, Command::kRun, "unknown option --bogus"},
        ParseCase{"PlainWord", {"events.dat"}, kUsage, Command::kRun, "unknown option events.dat"},
        ParseCase{"JsonAlone", {"--json"}, kUsage, Command::kRun, "--json goes with --list"},
        ParseCase{"TwoCommands", {"--list", "--show"}, kUsage, Command::kRun, "one at a time"},
        ParseCase{"FieldWithoutAdd", {"--title", "T"}, kUsage, Command::kRun, "go with --add"},
        ParseCase{"AddWithoutTitle", {"--add", "--at", "2030-01-01 10:00", "--message", "m"}, kUsage, Command::kRun,
                  "--title"},
        ParseCase{"AddWithoutTime", {"--add", "--title", "T", "--message", "m"}, kUsage, Command::kRun, "--at"},
        ParseCase{"AddWithNeitherKind", {"--add", "--title", "T", "--at", "2030-01-01 10:00"}, kUsage, Command::kRun,
                  "either --message or --program"},
        ParseCase{"AddWithBothKinds",
                  {"--add", "--title", "T", "--at", "2030-01-01 10:00", "--message", "m", "--program", "ls"}, kUsage,
                  Command::kRun, "either --message or --program"},
        ParseCase{"ArgsWithoutProgram",
                  {"--add", "--title", "T", "--at", "2030-01-01 10:00", "--message", "m", "--args", "x"}, kUsage,
                  Command::kRun, "go with --program"},
        ParseCase{"ValueMissing", {"--add", "--title"}, kUsage, Command::kRun, "--title needs a value"},
        ParseCase{"EveryHalf", {"--add", "--every", "2"}, kUsage, Command::kRun, "--every needs a count and a unit"},
        ParseCase{"GivenTwice", {"--add", "--title", "A", "--title", "B"}, kUsage, Command::kRun, "given twice"},
        ParseCase{"TitleCodePageCannotHold",
                  {"--add", "--title", "\xE2\x82\xAC", "--at", "2030-01-01 10:00", "--message", "m"}, kUsage,
                  Command::kRun, "cannot store"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Parse, TextsArriveInTheProgramsCodePage) {
  // The title arrives as UTF-8, where the accented e takes the two bytes C3 A9. It must be stored
  // as the single byte 82, its place in code pages 437 and 850. The time and message are only
  // there because an add without them is a usage error.
  std::vector<char *> argv{const_cast<char *>("record"), const_cast<char *>("--add"), const_cast<char *>("--title"),
                           const_cast<char *>("Caf\xC3\xA9"), const_cast<char *>("--at"),
                           const_cast<char *>("2030-01-01 10:00"), const_cast<char *>("--message"),
                           const_cast<char *>("m")};
  cli::Options options;
  std::string error;
  // The options are looked at only after a successful parse, so a failure ends the test here.
  ASSERT_EQ(cli::parse(static_cast<int>(argv.size()), argv.data(), &options, &error), cli::kExitOk);
  EXPECT_EQ(options.add.title, "Caf\x82");
}

TEST(Usage, NamesTheCommandsTheEnvironmentAndTheProfile) {
  std::string text = cli::usage();
  // Each name is searched for on its own, so the usage text may be reordered or reworded as long
  // as it still mentions them all.
  for (const char *part : {"--list", "--json", "--add", "--show", "--help", "--version", "USER_INI", "SYSTEM_INI",
                           "PLAT_DISPLAY", "PLAT_SCREEN", "PLAT_SCALE", "PLAT_RUNTIME_DIR", "PLAT_DATA_DIR", "PLAT_DRIVES", "PLAT_TERMINAL",
                           "PLAT_TRACE", "DBUS_SESSION_BUS_ADDRESS", "OS2.INI"})
    EXPECT_NE(text.find(part), std::string::npos) << part;
  // Only this part of the version text is fixed; what stands around it may vary.
  EXPECT_NE(cli::version().find("3.1"), std::string::npos);
}

}  // namespace
