// The desktop notifications of posted documents and their actions.
#include "reminders.h"

#include <cstdlib>
#include <cstring>

#include "b2base/tme.h"
#include "app/core/config.h"
#include "app/core/core_services.h"
#include "posted_internal.h"
#include "tarvo/messages.h"

namespace posted {
namespace {

constexpr char kShow[] = "Show";

std::string profileText(PCSZ key) {
  char text[64] = "";
  PrfQueryProfileString(HINI_USERPROFILE, PRF_APP_TARVO, key, "", text, sizeof text);
  return text;
}

bool turnedOff() {
  std::string value = profileText(PRF_KEY_NOTIFICATIONS);
  for (char &c : value) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return value == "off" || value == "0" || value == "no" || value == "false";
}

std::string summaryOf(const EVENT *event) {
  std::string title = event->title ? event->title : "";
  for (char &c : title)
    if (c == '\r' || c == '\n') c = ' ';
  return title;
}

void show(const EVENT *event, ULONG flags) {
  std::string summary = summaryOf(event);
  std::string body = reminderBody(eventMessage(event));
  std::string snoozeShort = reminderSnoozeLabel(reminderSnoozeMinutes(REMINDER_ACTION_SNOOZESHORT));
  std::string snoozeLong = reminderSnoozeLabel(reminderSnoozeMinutes(REMINDER_ACTION_SNOOZELONG));
  NOTIFYREQUEST request = {};
  request.appName = REMINDER_APP_NAME;
  request.icon = REMINDER_ICON;
  request.summary = summary.c_str();
  request.body = body.c_str();
  request.urgency = NOTIFY_URGENCY_NORMAL;
  request.cActions = 3;
  request.actions[REMINDER_ACTION_SHOW] = kShow;
  request.actions[REMINDER_ACTION_SNOOZESHORT] = snoozeShort.c_str();
  request.actions[REMINDER_ACTION_SNOOZELONG] = snoozeLong.c_str();
  PlatNotifyShow(event->key, &request, flags);
}

HWND frameOf(HWND client) { return WinQueryWindow(client, QW_PARENT); }

// The desktop restored, raised and active, with the document on top of
// its siblings and holding the focus.
void showDocument(HWND desktopClient, HWND document) {
  WinSetWindowPos(frameOf(desktopClient), HWND_TOP, 0, 0, 0, 0, SWP_RESTORE | SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
  if (!document) return;
  WinSetWindowPos(frameOf(document), HWND_TOP, 0, 0, 0, 0, SWP_RESTORE | SWP_SHOW | SWP_ZORDER);
  WinSetFocus(HWND_DESKTOP, frameOf(document));
}

// The copy goes to the bag as a new event; the document then closes as
// Close would, which clears the posted mark and saves.
void snooze(HWND document, ULONG minutes) {
  PEVENT event = documentEvent(document);
  if (!event) return;
  DATETIME now{};
  coreQueryDateTime(&now);
  PEVENT copy = reminderSnoozeCopy(document, event, minutes, now);
  if (!copy) return;
  WinSendMsg(document, UM_ADDEVENT, MPFROMP(copy), MPVOID);
  WinPostMsg(document, WM_CLOSE, MPVOID, MPVOID);
}

}  // namespace

void reminderStart(HWND desktopClient) {
  if (turnedOff()) return;
  // Without a session bus the program goes on as it always did.
  PlatNotifyStart(desktopClient, UM_REMINDERACTION);
}

void reminderStop(void) { PlatNotifyStop(); }

void reminderPosted(const EVENT *event) {
  if (event) show(event, 0);
}

void reminderRefreshed(const EVENT *event) {
  if (event) show(event, NOTIFY_ONLY_IF_SHOWN);
}

void reminderClosed(ULONG key) { PlatNotifyClose(key); }

void reminderAction(HWND desktopClient, ULONG key, ULONG action) {
  HWND document = findDocument(desktopClient, key);
  switch (action) {
    case REMINDER_ACTION_SHOW:
      showDocument(desktopClient, document);
      break;
    case REMINDER_ACTION_SNOOZESHORT:
    case REMINDER_ACTION_SNOOZELONG:
      // A document closed meanwhile has nothing left to snooze.
      if (document) snooze(document, reminderSnoozeMinutes(action));
      break;
    default:
      break;
  }
}

ULONG reminderSnoozeMinutes(ULONG action) {
  bool isShort = action == REMINDER_ACTION_SNOOZESHORT;
  std::string text = profileText(isShort ? PRF_KEY_SNOOZESHORT : PRF_KEY_SNOOZELONG);
  char *end = nullptr;
  long minutes = std::strtol(text.c_str(), &end, 10);
  // A missing or senseless entry gives the default.
  if (text.empty() || *end != '\0' || minutes < 1 || minutes > REMINDER_SNOOZE_MAX)
    return isShort ? REMINDER_SNOOZE_SHORT : REMINDER_SNOOZE_LONG;
  return static_cast<ULONG>(minutes);
}

std::string reminderSnoozeLabel(ULONG minutes) {
  if (minutes % 60 != 0) return "Snooze " + std::to_string(minutes) + " min";
  ULONG hours = minutes / 60;
  return "Snooze " + std::to_string(hours) + (hours == 1 ? " hour" : " hours");
}

std::string reminderBody(PCSZ message) {
  std::string body;
  for (PCSZ p = message ? message : ""; *p; ++p)
    if (*p != '\r') body += *p;
  if (body.size() > REMINDER_BODY_CHARS) {
    body.resize(REMINDER_BODY_CHARS - 3);
    body += "...";
  }
  return body;
}

PEVENT reminderSnoozeCopy(HWND hwnd, const EVENT *event, ULONG minutes, const DATETIME &now) {
  PEVENT copy = eventDuplicate(hwnd, const_cast<PEVENT>(event));
  if (!copy) return nullptr;
  copy->key = 0;
  copy->flags = 0;
  copy->frequency = IDS_FREQ_ONETIME;
  copy->count = 1;
  copy->created = now;
  copy->lastFired = DATETIME{};
  DATETIME due = now;
  // Events fire by the minute: a snooze asked for part-way through one
  // counts from the next, so it never comes early.
  ULONG whole = minutes + ((now.seconds || now.hundredths) ? 1 : 0);
  TMEADDMINSTODATETIME(whole, &due);
  copy->nextTime = due;
  return copy;
}

}  // namespace posted
