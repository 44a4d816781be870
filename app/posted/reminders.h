// Reminders that reach the user beside the posted-events desktop: a
// desktop notification for every posted document of a fired event, with
// the actions Show and two snoozes.  Quiet when the desktop has no
// notification service or the profile turns notifications off.
#pragma once

#include <string>

#include "os2plat.h"
#include "tarvo/event.h"

// Profile entries under "Tarvo" (texts): "Notifications" = "off" turns the
// notifications off; "Snooze Short" and "Snooze Long" are the minutes the
// two snooze actions offer.
#define PRF_KEY_NOTIFICATIONS "Notifications"
#define PRF_KEY_SNOOZESHORT "Snooze Short"
#define PRF_KEY_SNOOZELONG "Snooze Long"
#define REMINDER_SNOOZE_SHORT 10
#define REMINDER_SNOOZE_LONG 60
// The largest snooze a profile may ask for: a week.
#define REMINDER_SNOOZE_MAX (7 * 24 * 60)

// The notification's fields.
#define REMINDER_APP_NAME "Tarvo"
#define REMINDER_ICON "record"
// Characters of the message text the notification shows at most.
#define REMINDER_BODY_CHARS 300

// Actions by their index in the notification.
#define REMINDER_ACTION_SHOW 0
#define REMINDER_ACTION_SNOOZESHORT 1
#define REMINDER_ACTION_SNOOZELONG 2

namespace posted {

// Connects to the notification service for the desktop, unless the
// profile turns notifications off.
void reminderStart(HWND desktopClient);
void reminderStop(void);
// A document was posted for a fired event: its notification, new or in
// place of the last one for the key.
void reminderPosted(const EVENT *event);
// A posted document was refreshed quietly: a notification still shown
// for its key is brought up to date.
void reminderRefreshed(const EVENT *event);
// The document of the key went: so does its notification.
void reminderClosed(ULONG key);
// UM_REMINDERACTION on the desktop.
void reminderAction(HWND desktopClient, ULONG key, ULONG action);

// The minutes of a snooze action, from the profile.
ULONG reminderSnoozeMinutes(ULONG action);
// "Snooze 10 min", "Snooze 1 hour", "Snooze 2 hours".
std::string reminderSnoozeLabel(ULONG minutes);
// The notification's body: the text without CR, cut to
// REMINDER_BODY_CHARS characters with "..." when longer.
std::string reminderBody(PCSZ message);
// A one-time copy of the event due minutes after now (never sooner: a
// time within a minute counts as the next minute): same title, type,
// message and program fields, key 0 so that the bag gives it a new one.
// Null when memory runs out (reported to hwnd).
PEVENT reminderSnoozeCopy(HWND hwnd, const EVENT *event, ULONG minutes, const DATETIME &now);

}  // namespace posted
