// Program launch: a due Program event, or one the user runs at once, starts
// its program as an independent session in the background.  Runs on the I/O
// thread, one launch at a time.
#include <cctype>
#include <cstring>

#include "io_thread.h"
#include "io_post.h"
#include "tarvo/messages.h"

namespace {

constexpr ULONG kObjectBuffer = 160;
constexpr ULONG kDriveC = 3;

// Makes the event's working directory the process's current drive and
// directory; they stay so after the launch.  Failures are silent: the
// program then starts where the process is.
void enterWorkingDir(PCSZ dir) {
  if (!dir || !dir[0]) return;
  if (std::isalpha(static_cast<unsigned char>(dir[0])) && dir[1] == ':')
    DosSetDefaultDisk(static_cast<ULONG>(std::toupper(static_cast<unsigned char>(dir[0])) - 64));
  else if (dir[0] == '/')
    DosSetDefaultDisk(kDriveC);  // a Linux path names drive C:
  DosSetCurrentDir(dir);
}

}  // namespace

USHORT ioSessionType(ULONG session) {
  switch (session) {
    case IDS_SESSION_OS2FULL:
      return SSF_TYPE_FULLSCREEN;
    case IDS_SESSION_OS2WINDOW:
      return SSF_TYPE_WINDOWABLEVIO;
    case IDS_SESSION_PM:
      return SSF_TYPE_PM;
    case IDS_SESSION_DOSFULL:
      return SSF_TYPE_VDM;
    case IDS_SESSION_DOSWINDOW:
      return SSF_TYPE_WINDOWEDVDM;
    default:  // IDS_SESSION_DEFAULT, IDS_SESSION_NONE and anything else
      return SSF_TYPE_DEFAULT;
  }
}

void ioFillStartData(PEVENT event, STARTDATA *start, PSZ objectBuffer, ULONG cbObject) {
  static char empty[] = "";
  std::memset(start, 0, sizeof *start);
  start->Length = STARTDATA_LENGTH_FULL;
  start->Related = SSF_RELATED_INDEPENDENT;
  start->FgBg = SSF_FGBG_BACK;
  start->TraceOpt = SSF_TRACEOPT_NONE;
  start->PgmTitle = event->title;
  start->PgmName = event->program;
  start->PgmInputs = reinterpret_cast<PBYTE>(event->parameters);
  start->TermQ = reinterpret_cast<PBYTE>(empty);
  start->Environment = nullptr;
  start->InheritOpt = SSF_INHERTOPT_PARENT;
  start->SessionType = ioSessionType(event->session);
  start->IconFile = empty;
  start->PgmHandle = 0;
  start->PgmControl = SSF_CONTROL_VISIBLE;
  start->ObjectBuffer = objectBuffer;
  start->ObjectBuffLen = cbObject;
}

ULONG ioLaunch(HWND report, PEVENT event) {
  char objectBuffer[kObjectBuffer] = "";
  STARTDATA start;
  ioFillStartData(event, &start, objectBuffer, sizeof objectBuffer);
  enterWorkingDir(event->workingDir);
  ULONG session = 0;
  PID pid = 0;
  APIRET rc = DosStartSession(&start, &session, &pid);
  if (rc != NO_ERROR) ioPostError(report, UM_ERROR, ERRORMP1(MSG_SRC_SYSTEM, rc), report);
  return rc;
}
