// The command line of `record`: parsed before anything else starts.
// Without options the dispatcher starts (or brings its running copy
// forward); the options list, add and show events over the channel to the
// running copy, or on the events file when none runs.
#pragma once

#include <string>

#include "cli_event.h"
#include "os2plat.h"

namespace cli {

enum class Command { kRun, kHelp, kVersion, kList, kAdd, kShow };

struct Options {
  Command command = Command::kRun;
  bool json = false;
  EventFields add;  // code page 437
};

// Exit statuses.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// Parses the arguments.  kExitOk, or kExitUsage with *error saying what is
// wrong (the usage is printed after it).
int parse(int argc, char **argv, Options *options, std::string *error);

// The usage text, and the version line.
std::string usage();
std::string version();

// Runs every command but kRun; answers the exit status.
int runCommand(const Options &options);

// A plain start: when a copy already runs for this user and display, asks
// it to bring its main window forward and answers true (a line has been
// printed); false when none answers.
bool forwardToRunningCopy();

// The channel's lock for the whole run of the dispatcher: 0 when another
// process holds it or the runtime directory cannot have it (the start goes
// on without the channel).
HCHANNEL takeChannel();

// Prints text (code page 437) on the stream in the terminal's UTF-8.
void print(FILE *stream, const std::string &text);

}  // namespace cli

// The object window "Tarvo - Remote" that answers the channel's requests
// for the main client: made beside it once the main window exists.
#define REMOTE_CLASS "Tarvo - Remote"
#define ID_REMOTE 11006

// Registers the class, makes the window owned by the main client and
// starts hearing the channel on it.  Answers the window, or none.
HWND remoteCreate(HWND mainClient, HCHANNEL channel);
MRESULT EXPENTRY RemoteWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
