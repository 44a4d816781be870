// The dispatcher's entry point: the message queue, help, the main frame and
// its message loop, and the final save on the way out.
#include <cstdlib>
#include <cstring>

#include "b2base.h"
#include "app/cli/cli.h"
#include "app/core/exit_status.h"
#include "os2plat.h"
#include "client.h"
#include "tarvo/messages.h"

namespace {

constexpr char kTitle[] = "Tarvo";
constexpr char kHelpFile[] = "tarvo.hlp";
constexpr char kHelpTitle[] = "Help for Tarvo";
// Support library message 22: the help file cannot be found.
constexpr ULONG kMsgNoHelpFile = 22;

ULONG maxPathLength() {
  ULONG length = 0;
  if (DosQuerySysInfo(QSV_MAX_PATH_LENGTH, QSV_MAX_PATH_LENGTH, &length, sizeof length) != 0 || length == 0)
    length = 260;
  return length;
}

// The help file on the HELP path, into the path buffer; a missing one is
// reported once and the program goes on without help.
void findHelpFile(PSZ path) {
  ULONG size = maxPathLength();
  if (DosSearchPath(SEARCH_ENVIRONMENT, "HELP", kHelpFile, path, size) == 0) return;
  WNDERROR(HWND_DESKTOP, const_cast<PSZ>(kTitle), nullptr, 0, kMsgNoHelpFile, MSG_SRC_BASE);
  std::strncpy(path, kHelpFile, size - 1);
  path[size - 1] = '\0';
}

HWND createHelp(HAB hab, PSZ path) {
  HELPINIT init{};
  init.cb = sizeof init;
  init.pszTutorialName = nullptr;
  init.phtHelpTable = PLAT_HELPTABLE_FROM_RESOURCE(ID_HELPTABLE);
  init.hmodHelpTableModule = 0;
  init.pszHelpWindowTitle = const_cast<PSZ>(kHelpTitle);
  init.fShowPanelId = CMIC_HIDE_PANEL_ID;
  init.pszHelpLibraryName = path;
  return WinCreateHelpInstance(hab, &init);
}

// The main frame, hidden until its client has placed and shown it.
HWND createFrame(HAB hab, HWND *client) {
  *client = NULLHANDLE;
  if (!WinRegisterClass(hab, CLIENT_CLASS, CLIENTWNDPROC, CS_SIZEREDRAW, 4)) return NULLHANDLE;
  ULONG flags = CLIENT_FRAME_FLAGS;
  // The client reports its own failure to be made.
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, CLIENT_CLASS, "", 0, 0, ID_MAINWINDOW, client);
  if (!frame) return NULLHANDLE;
  // The help table finds the frame by this id.
  WinSetWindowUShort(frame, QWS_ID, ID_MAIN_FRAME);
  return frame;
}

void run(HAB hab, PSZ path, HCHANNEL channel) {
  findHelpFile(path);
  HWND help = createHelp(hab, path);
  HWND client;
  HWND frame = createFrame(hab, &client);
  // Other copies and the command line reach this one through it.
  HWND remote = frame ? remoteCreate(client, channel) : NULLHANDLE;
  if (!frame && channel) PlatChannelClose(channel);
  if (frame) {
    if (help) WinAssociateHelpInstance(help, frame);
    WinSendMsg(client, UM_SETHELPINSTANCE, MPFROMHWND(help), MPVOID);
    WinSendMsg(client, UM_INITIALIZE, MPVOID, MPVOID);

    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);

    // The events bag saves once more if anything changed, and waits for the
    // writer.
    WinSendMsg(client, UM_SHUTDOWN, MPVOID, MPVOID);
    if (help) WinAssociateHelpInstance(NULLHANDLE, frame);
  }
  if (remote) WinDestroyWindow(remote);
  if (help) WinDestroyHelpInstance(help);
  if (frame) WinDestroyWindow(frame);
}

}  // namespace

int main(int argc, char **argv) {
  // The command line first: nothing has started yet.
  cli::Options options;
  std::string error;
  if (cli::parse(argc, argv, &options, &error) != cli::kExitOk) {
    cli::print(stderr, "record: " + error + "\n\n" + cli::usage());
    return cli::kExitUsage;
  }
  if (options.command != cli::Command::kRun) return cli::runCommand(options);
  // One copy per user and display: a second start shows the first.  A lock
  // held by a copy that does not answer (yet) is asked once more; after that
  // the start goes on as it always did.
  if (cli::forwardToRunningCopy()) return 0;
  HCHANNEL channel = cli::takeChannel();
  if (!channel && cli::forwardToRunningCopy()) return 0;

  HAB hab = WinInitialize(0);
  if (!hab) return 1;
  HMQ hmq = WinCreateMsgQueue(hab, TARVO_QUEUE_SIZE);
  if (!hmq) {
    WinTerminate(hab);
    return 1;
  }
  PSZ path = IOALLOCFILEBUFFER();
  if (!path) {
    WNDERROR(HWND_DESKTOP, const_cast<PSZ>(kTitle), nullptr, 0, 8, MSG_SRC_SYSTEM);
  } else {
    run(hab, path, channel);
    std::free(path);
  }
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  // Ends the I/O and writer threads with the process; a fatal error or
  // changes that could not be saved end it with status 1.
  int status = coreExitStatus();
  DosExit(EXIT_PROCESS, static_cast<ULONG>(status));
  return status;
}
