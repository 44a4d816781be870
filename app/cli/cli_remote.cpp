// "Tarvo - Remote": the object window that answers the requests of other
// copies on the main thread, where the event list lives.  Each request was
// checked for its sender and size by the channel; here its contents are
// checked before anything is done.
#include <cstdlib>
#include <string>
#include <vector>

#include "cli.h"
#include "cli_format.h"
#include "cli_request.h"
#include "app/core/core_services.h"
#include "app/shell/client.h"
#include "tarvo/messages.h"

namespace cli {
namespace {

struct RemoteData {
  HWND main;
  HWND list;  // hidden: the events bag fills it with its pending events
  HCHANNEL channel;
};

RemoteData *dataOf(HWND hwnd) { return static_cast<RemoteData *>(WinQueryWindowPtr(hwnd, QWL_USER)); }

void reply(HCHANREQ request, ULONG status, const std::string &text) {
  PlatChannelReply(request, status, text.data(), static_cast<ULONG>(text.size()));
}

bool starting(const RemoteData *d) {
  return (LONGFROMMR(WinSendMsg(d->main, UM_QUERYSTATUS, MPVOID, MPVOID)) & ST_INITIALIZING) != 0;
}

// The main frame restored, shown, raised and activated.
void show(const RemoteData *d) {
  HWND frame = WinQueryWindow(d->main, QW_PARENT);
  WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_RESTORE | SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
}

// The records are the bag's, lent for as long as this runs.
std::string list(const RemoteData *d, bool json) {
  WinSendMsg(d->main, UM_FILLEVENTLIST, MPFROMHWND(d->list), MPVOID);
  std::vector<const EVENT *> events;
  LONG count = LONGFROMMR(WinSendMsg(d->list, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
  for (LONG i = 0; i < count; ++i)
    if (auto *e = static_cast<const EVENT *>(PVOIDFROMMR(WinSendMsg(d->list, LM_QUERYITEMHANDLE, MPFROMSHORT(i), MPVOID))))
      events.push_back(e);
  WinSendMsg(d->list, LM_DELETEALL, MPVOID, MPVOID);
  if (json) return formatJson(events);
  std::string out;
  for (const EVENT *e : events) out += formatLine(e) + "\n";
  return out;
}

std::string field(const Request &r, const char *name) {
  auto it = r.fields.find(name);
  return it == r.fields.end() ? std::string() : it->second;
}

void add(const RemoteData *d, HCHANREQ handle, const Request &r) {
  EventFields f;
  f.title = field(r, "title");
  f.at = field(r, "at");
  f.everyCount = field(r, "every-count");
  f.everyUnit = field(r, "every-unit");
  f.message = field(r, "message");
  f.program = field(r, "program");
  f.args = field(r, "args");
  f.dir = field(r, "dir");
  f.session = field(r, "session");
  PEVENT record = eventCreate();
  if (!record) {
    reply(handle, CLI_STATUS_FAILED, messageText(MSG_SRC_SYSTEM, 8));
    return;
  }
  std::string error;
  if (!fillEvent(f, record, &error)) {
    eventFree(record);
    reply(handle, CLI_STATUS_FAILED, error);
    return;
  }
  std::string line = formatLine(record);
  // The bag gives it a key, lists it and saves, as for Schedule.
  WinSendMsg(d->main, UM_ADDEVENT, MPFROMP(record), MPVOID);
  reply(handle, CLI_STATUS_DONE, line);
}

void serve(HWND hwnd, HCHANREQ handle, ULONG length) {
  RemoteData *d = dataOf(hwnd);
  std::vector<char> bytes(length ? length : 1);
  ULONG got = 0;
  Request r;
  if (!d || PlatChannelQueryRequest(handle, bytes.data(), static_cast<ULONG>(bytes.size()), &got) != NO_ERROR ||
      !decodeRequest(bytes.data(), got, &r)) {
    reply(handle, CHANNEL_STATUS_REFUSED, "");
    return;
  }
  if (r.verb == CLI_VERB_SHOW) {
    show(d);
    reply(handle, CLI_STATUS_DONE, "");
  } else if (starting(d)) {
    reply(handle, CLI_STATUS_STARTING, "");
  } else if (r.verb == CLI_VERB_ADD) {
    add(d, handle, r);
  } else {
    reply(handle, CLI_STATUS_DONE, list(d, r.verb == CLI_VERB_LISTJSON));
  }
}

}  // namespace
}  // namespace cli

HWND remoteCreate(HWND mainClient, HCHANNEL channel) {
  HAB hab = WinQueryAnchorBlock(mainClient);
  auto *d = static_cast<cli::RemoteData *>(coreAlloc(sizeof(cli::RemoteData)));
  HWND hwnd = d && WinRegisterClass(hab, REMOTE_CLASS, RemoteWndProc, 0, 4)
                  ? WinCreateWindow(HWND_OBJECT, REMOTE_CLASS, "", 0, 0, 0, 0, 0, mainClient, HWND_BOTTOM, ID_REMOTE,
                                    nullptr, nullptr)
                  : NULLHANDLE;
  if (!hwnd) {
    // Without the window nobody answers: the channel goes.
    std::free(d);
    if (channel) PlatChannelClose(channel);
    return NULLHANDLE;
  }
  *d = cli::RemoteData{mainClient, NULLHANDLE, channel};
  d->list = WinCreateWindow(hwnd, WC_LISTBOX, "", 0, 0, 0, 0, 0, hwnd, HWND_TOP, 1, nullptr, nullptr);
  WinSetWindowPtr(hwnd, QWL_USER, d);
  if (!d->list || (channel && PlatChannelListen(channel, hwnd, UM_REMOTEREQUEST) != NO_ERROR)) {
    WinDestroyWindow(hwnd);
    return NULLHANDLE;
  }
  return hwnd;
}

MRESULT EXPENTRY RemoteWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case UM_REMOTEREQUEST:
      cli::serve(hwnd, LONGFROMMP(mp1), LONGFROMMP(mp2));
      return MRFROMLONG(0);
    case WM_DESTROY:
      if (cli::RemoteData *d = cli::dataOf(hwnd)) {
        // No request is heard once the window is gone.
        if (d->channel) PlatChannelClose(d->channel);
        WinSetWindowPtr(hwnd, QWL_USER, nullptr);
        std::free(d);
      }
      break;
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
