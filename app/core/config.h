// The configuration store: the object window "Tarvo - Config" that holds
// the user's settings (a CONFIG block) and the events file's name, loads
// both from the profile when it is created, answers UM_QUERYCONFIG and
// writes what UM_SETCONFIG hands it to the profile at once.
#pragma once

#include "b2base/style.h"
#include "os2plat.h"

#define CONFIG_CLASS "Tarvo - Config"
#define ID_CONFIG 11002

// Profile entries, all under the application "Tarvo" of the user profile
// ("EventsDemo" is also looked for in the system profile).
#define PRF_APP_TARVO "Tarvo"
#define PRF_KEY_VERSION "Version"
#define PRF_KEY_CONFIGURATION "Configuration"
#define PRF_KEY_EVENTSFILE "EventsDemo"
#define PRF_KEY_HIGHKEY "High Key"

// The layout version of "Configuration".
#define CONFIG_VERSION 301

// Option bits.
#define CFG_ALARM 0x1      // "Audible Alarm on Messages"
#define CFG_RESTORE 0x2    // "Restore window when event is posted."
#define CFG_DELAYWRITE 0x4 // "Delay write of events file to disk."

// Support library message 38: the stored settings failed their check.
#define CONFIG_MSG_INVALID 38

// The settings block, stored byte for byte in the profile.
typedef struct _CONFIG {
  ULONG defaultFrequency; // IDS_FREQ_ONETIME .. IDS_FREQ_YEARS
  ULONG defaultSession;   // IDS_SESSION_DEFAULT .. IDS_SESSION_DOSWINDOW
  ULONG defaultType;      // IDS_TYPE_PROGRAM or IDS_TYPE_MESSAGE
  STYLE style;            // not read by the system
  UCHAR weekdays;         // valid weekdays: bit 0 Sunday .. bit 6 Saturday; never 0
  UCHAR padding[3];       // written as 0
  ULONG options;          // CFG_...
  ULONG reserved;         // -1 in a block made from defaults
} CONFIG, *PCONFIG;

static_assert(sizeof(CONFIG) == 104, "CONFIG is stored as 104 bytes");
static_assert(offsetof(CONFIG, style) == 12 && offsetof(CONFIG, weekdays) == 92 &&
                  offsetof(CONFIG, options) == 96 && offsetof(CONFIG, reserved) == 100,
              "CONFIG fields at their stored offsets");

// Fills the block with the defaults: one time, default session, Program,
// Monday to Friday, alarm and restore on, the system font for hwnd, and
// the reserved word -1.
void configSetDefaults(HWND hwnd, PCONFIG config);
// True when the block passes the load check (mask not 0, codes in range).
bool configIsValid(const CONFIG *config);

MRESULT EXPENTRY ConfigWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
