// Reading the command line, and the usage that --help prints.
#include <cstring>
#include <vector>

#include "cli.h"

namespace cli {
namespace {

// Walks argv from 1, past the program's name. next() does not check for the end, so callers must
// ask more() or count what is left first.
struct Reader {
  int argc;
  char **argv;
  int at = 1;
  bool more() const { return at < argc; }
  std::string next() { return argv[at++]; }
};

// Arguments come in the terminal's UTF-8; the program keeps code page 437.
bool toCodepage(const std::string &utf8, const char *what, std::string *out, std::string *error) {
  // Room for every case: a character takes at least one byte in UTF-8 and exactly one in code page
  // 437, so the result is never longer than the input. The extra byte is for the terminator.
  std::vector<char> buffer(utf8.size() + 1);
  APIRET rc = PlatTextFromUtf8(utf8.c_str(), buffer.data(), static_cast<ULONG>(buffer.size()));
  if (rc != NO_ERROR) {
    *error = std::string(what) + " holds a character that Tarvo cannot store";
    return false;
  }
  *out = buffer.data();
  return true;
}

struct ValueOption {
  const char *name;
  // A pointer to member, so that a single branch in parse can store any of these options: for
  // "--title" it writes o->add.title.
  std::string EventFields::*field;
};

// Options that take exactly one value. A new row is enough for parse to read it, convert it and
// demand --add; rules about what it goes with belong in checkAdd, and its help in usage(). --every
// is not here because it takes two values.
constexpr ValueOption kValueOptions[] = {
    {"--title", &EventFields::title},     {"--at", &EventFields::at},     {"--message", &EventFields::message},
    {"--program", &EventFields::program}, {"--args", &EventFields::args}, {"--dir", &EventFields::dir},
    {"--session", &EventFields::session},
};

// Answers a pointer into the constant table, valid for the whole run, or null for an argument that
// is not one of these options.
const ValueOption *valueOption(const std::string &arg) {
  for (const ValueOption &o : kValueOptions)
    if (arg == o.name) return &o;
  return nullptr;
}

int usageError(std::string *error, std::string text) {
  *error = std::move(text);
  return kExitUsage;
}

// The options of --add: each given once, with what they need.
int checkAdd(const Options &o, const std::vector<std::string> &given, std::string *error) {
  // Looks at which options were given, not at their values: --title "" passes here, and fillEvent
  // later refuses the empty title.
  auto has = [&](const char *name) {
    for (const std::string &g : given)
      if (g == name) return true;
    return false;
  };
  if (!has("--title")) return usageError(error, "--add needs --title");
  if (!has("--at")) return usageError(error, "--add needs --at \"YYYY-MM-DD HH:MM\"");
  // Equal means both or neither, and both cases are wrong: an event is either a message or a
  // program.
  if (has("--message") == has("--program")) return usageError(error, "--add needs either --message or --program");
  if (!has("--program") && (has("--args") || has("--dir") || has("--session")))
    return usageError(error, "--args, --dir and --session go with --program");
  (void)o;
  return kExitOk;
}

}  // namespace

// Works in two stages: the loop collects options in whatever order they come, then the checks
// after it judge the combination. On kExitUsage, *o may be partly filled and should not be used.
int parse(int argc, char **argv, Options *o, std::string *error) {
  *o = Options{};
  Reader r{argc, argv};
  std::vector<std::string> given;
  bool add = false, list = false, show = false;
  while (r.more()) {
    std::string arg = r.next();
    // Only option names are in given; values are consumed by next() further down. So "--title
    // --list" stores "--list" as the title and does not ask for a list.
    for (const std::string &g : given)
      if (g == arg) return usageError(error, arg + " is given twice");
    given.push_back(arg);
    if (arg == "--help" || arg == "-h") {
      // Help and version answer at once and skip the checks after the loop: "--json --help" prints
      // the help. An error earlier on the line still comes first, as in "--bogus --help".
      o->command = Command::kHelp;
      return kExitOk;
    }
    if (arg == "--version") {
      o->command = Command::kVersion;
      return kExitOk;
    }
    if (arg == "--list") {
      list = true;
    } else if (arg == "--json") {
      o->json = true;
    } else if (arg == "--add") {
      add = true;
    } else if (arg == "--show") {
      show = true;
    } else if (arg == "--every") {
      // r.at already stands past "--every", so for "--every 2 days" at the end of the line two
      // arguments are left, just enough. Without this count the two next() calls could run past
      // argv.
      if (argc - r.at < 2) return usageError(error, "--every needs a count and a unit, such as --every 2 days");
      o->add.everyCount = r.next();
      o->add.everyUnit = r.next();
    } else if (const ValueOption *v = valueOption(arg)) {
      if (!r.more()) return usageError(error, arg + " needs a value");
      // toCodepage sets its own message, naming the option, so only the status is returned here.
      if (!toCodepage(r.next(), arg.c_str(), &(o->add.*(v->field)), error)) return kExitUsage;
    } else {
      return usageError(error, "unknown option " + arg);
    }
  }
  // "--add --list" sums to 2 and is refused. A sum of 0 is allowed and leaves the command at kRun,
  // the plain start.
  if (int(add) + int(list) + int(show) > 1) return usageError(error, "--add, --list and --show go one at a time");
  if (o->json && !list) return usageError(error, "--json goes with --list");
  // Decided after the loop, so "--title Tea" may stand before "--add". --every is named separately
  // as it is not in the table.
  bool eventOption = false;
  for (const std::string &g : given)
    if (g == "--every" || valueOption(g)) eventOption = true;
  if (eventOption && !add) return usageError(error, "event fields go with --add");
  if (add) {
    // The needs of --add are checked only now, once every option has been seen; the contents of
    // the fields are left to fillEvent.
    if (int rc = checkAdd(*o, given, error); rc != kExitOk) return rc;
    o->command = Command::kAdd;
  } else if (list) {
    o->command = Command::kList;
  } else if (show) {
    o->command = Command::kShow;
  }
  return kExitOk;
}

std::string version() { return "record (Tarvo Event Dispatcher) version 3.1, service level 01\n"; }

// Written by hand and tied to nothing in the code: an option added to parse, or a changed unit or
// session name, has to be entered here as well. parse's callers also print it after a usage error.
std::string usage() {
  return "Usage: record [OPTION]...\n"
         "Tarvo, a personal event dispatcher: it keeps your scheduled events and, when one\n"
         "falls due, starts its program or shows its message, with a desktop notification.\n"
         "\n"
         "Without options it starts on the display (a second start brings the running\n"
         "copy forward instead).\n"
         "\n"
         "  --list [--json]      print the pending events: next time, frequency, type,\n"
         "                       title (--json: a JSON array with every field)\n"
         "  --add --title T --at \"YYYY-MM-DD HH:MM\" [--every N UNIT]\n"
         "        (--message TEXT | --program PATH [--args A] [--dir D] [--session TYPE])\n"
         "                       schedule an event; UNIT is minutes, hours, weekdays,\n"
         "                       days, weeks, months or years; TYPE is Default,\n"
         "                       \"Presentation Manager\", \"OS/2 Window\", ...\n"
         "  --show               bring the running copy's main window forward\n"
         "  --help               print this help and exit\n"
         "  --version            print the version and exit\n"
         "\n"
         "--list and --add work on the running copy, or on the events file named in the\n"
         "profile when none runs.\n"
         "\n"
         "Environment:\n"
         "  USER_INI, SYSTEM_INI  the user and system profile files\n"
         "  PLAT_DISPLAY          x11 or headless (default: X11 when DISPLAY opens)\n"
         "  PLAT_SCREEN           the headless screen's size, WxH\n"
         "  PLAT_SCALE            the screen's scale (2, 1.5, 150%), instead of the desktop's\n"
         "  PLAT_DRIVES           more drive letters: D=/mnt/data;E=/media/usb\n"
         "  PLAT_RUNTIME_DIR      where named pipes, semaphores and the channel live\n"
         "  PLAT_DATA_DIR         the directory of the message and help files\n"
         "  PLAT_TERMINAL         the terminal for text-mode sessions\n"
         "  PLAT_TRACE=1          print every message on standard error\n"
         "  DBUS_SESSION_BUS_ADDRESS  the session bus for desktop notifications\n"
         "  HELP, DPATH, PATH     searched for the help file, message files, programs\n"
         "\n"
         "Profile: $XDG_CONFIG_HOME/os2/OS2.INI (default ~/.config/os2/OS2.INI), or the\n"
         "file USER_INI names; settings under \"Tarvo\" (see README.md).\n";
}

}  // namespace cli
