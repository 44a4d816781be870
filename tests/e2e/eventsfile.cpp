// Makes and reads events files for the end-to-end scripts.
//   eventsfile make FILE COUNT   COUNT message events, daily, a year ahead
//   eventsfile count FILE        prints the number of pending events
//   eventsfile message FILE "YYYY MM DD HH MM" TITLE TEXT
//                                one Message event, once, due then
//   eventsfile programs FILE PROGRAM "KEY FREQ COUNT YYYY MM DD HH MM"...
//                                Program events that start PROGRAM with
//                                their key as the parameter; FREQ is
//                                onetime, minutes, hours or days
//   eventsfile list FILE         prints "KEY YYYY-MM-DD HH:MM" of every
//                                pending event
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string.h>

#include "app/io/events_file.h"
#include "os2plat.h"
#include "tests/support/year_ahead_event.h"

namespace {

int make(const char *name, int count) {
  HFILE file = NULLHANDLE;
  if (eventsFileCreate(name, &file) != 0) return 1;
  for (int i = 0; i < count; ++i) {
    PEVENT event = testsupport::yearAheadMessageEvent(static_cast<ULONG>(i + 1));
    if (!event) return 1;
    ULONG rc = eventsFileWriteEntry(file, event);
    eventFree(event);
    if (rc != 0) return 1;
  }
  return DosClose(file) == 0 ? 0 : 1;
}

// The start of the minute, as a due time.
DATETIME minuteOf(unsigned year, unsigned month, unsigned day, unsigned hours, unsigned minutes) {
  DATETIME at{};
  at.year = static_cast<USHORT>(year);
  at.month = static_cast<UCHAR>(month);
  at.day = static_cast<UCHAR>(day);
  at.hours = static_cast<UCHAR>(hours);
  at.minutes = static_cast<UCHAR>(minutes);
  return at;
}

int message(const char *name, const char *due, const char *title, const char *text) {
  unsigned year = 0, month = 0, day = 0, hours = 0, minutes = 0;
  if (std::sscanf(due, "%u %u %u %u %u", &year, &month, &day, &hours, &minutes) != 5) return 2;
  HFILE file = NULLHANDLE;
  if (eventsFileCreate(name, &file) != 0) return 1;
  PEVENT event = eventCreate();
  if (!event) return 1;
  event->key = 1;
  event->type = IDS_TYPE_MESSAGE;
  event->frequency = IDS_FREQ_ONETIME;
  event->count = 1;
  event->nextTime = minuteOf(year, month, day, hours, minutes);
  std::snprintf(event->title, 64, "%s", title);
  std::free(event->message);  // the record owns its text: eventFree releases it
  event->message = strdup(text);
  if (!event->message) return 1;
  ULONG rc = eventsFileWriteEntry(file, event);
  eventFree(event);
  if (rc != 0) return 1;
  return DosClose(file) == 0 ? 0 : 1;
}

ULONG frequencyNamed(const char *name) {
  if (std::strcmp(name, "onetime") == 0) return IDS_FREQ_ONETIME;
  if (std::strcmp(name, "minutes") == 0) return IDS_FREQ_MINUTES;
  if (std::strcmp(name, "hours") == 0) return IDS_FREQ_HOURS;
  if (std::strcmp(name, "days") == 0) return IDS_FREQ_DAYS;
  return 0;
}

int programs(const char *name, const char *program, int count, char **specs) {
  HFILE file = NULLHANDLE;
  if (eventsFileCreate(name, &file) != 0) return 1;
  for (int i = 0; i < count; ++i) {
    unsigned key = 0, times = 0, year = 0, month = 0, day = 0, hours = 0, minutes = 0;
    char frequency[16] = "";
    if (std::sscanf(specs[i], "%u %15s %u %u %u %u %u %u", &key, frequency, &times, &year, &month, &day, &hours,
                    &minutes) != 8 ||
        !frequencyNamed(frequency))
      return 2;
    PEVENT event = eventCreate();
    if (!event) return 1;
    event->key = key;
    event->type = IDS_TYPE_PROGRAM;
    event->frequency = frequencyNamed(frequency);
    event->count = times;
    event->session = IDS_SESSION_DEFAULT;
    event->nextTime = minuteOf(year, month, day, hours, minutes);
    std::snprintf(event->title, 64, "Event %u", key);
    std::snprintf(event->program, event->cbPath, "%s", program);
    std::snprintf(event->parameters, EVENT_CB_PARAMETERS, "%u", key);
    ULONG rc = eventsFileWriteEntry(file, event);
    eventFree(event);
    if (rc != 0) return 1;
  }
  return DosClose(file) == 0 ? 0 : 1;
}

int count(const char *name, bool list) {
  HFILE file = NULLHANDLE;
  ULONG action = 0;
  if (DosOpen(name, &file, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
              OPEN_FLAGS_FAIL_ON_ERROR | OPEN_SHARE_DENYWRITE | OPEN_ACCESS_READONLY, nullptr) != 0)
    return 1;
  ULONG version = eventsFileReadVersion(file);
  int pending = 0;
  for (;;) {
    PEVENT event = eventCreate();
    if (!event) return 1;
    ULONG rc = eventsFileReadEntry(file, event, version);
    if (rc == EVENTS_EOF) break;
    if (rc != 0) {
      DosClose(file);
      return 1;
    }
    if (!(event->flags & EVF_DELETED)) {
      ++pending;
      const DATETIME &t = event->nextTime;
      if (list)
        std::printf("%lu %04u-%02u-%02u %02u:%02u\n", static_cast<unsigned long>(event->key), t.year, t.month, t.day,
                    t.hours, t.minutes);
    }
    eventFree(event);
  }
  DosClose(file);
  if (!list) std::printf("%d\n", pending);
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc == 4 && std::strcmp(argv[1], "make") == 0) return make(argv[2], std::atoi(argv[3]));
  if (argc == 3 && std::strcmp(argv[1], "count") == 0) return count(argv[2], false);
  if (argc == 3 && std::strcmp(argv[1], "list") == 0) return count(argv[2], true);
  if (argc >= 4 && std::strcmp(argv[1], "programs") == 0) return programs(argv[2], argv[3], argc - 4, argv + 4);
  if (argc == 6 && std::strcmp(argv[1], "message") == 0) return message(argv[2], argv[3], argv[4], argv[5]);
  std::fprintf(stderr, "usage: eventsfile make FILE COUNT | eventsfile count FILE\n");
  return 2;
}
