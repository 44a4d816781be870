// Makes the dispatch benchmark's events file:
//   dispatch_events FILE COUNT MINUTES DUE STAMP OUT
// DUE Program events fall due at each of the MINUTES minutes that start two
// minutes from now, each running STAMP OUT <minute's epoch second>; the
// rest of the COUNT events are Message events a year ahead.  Prints the
// epoch second of the first due minute.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "app/io/events_file.h"
#include "os2plat.h"
#include "tests/support/year_ahead_event.h"

namespace {

void set_time(DATETIME *out, const std::tm &t) {
  *out = DATETIME{};
  out->year = static_cast<USHORT>(t.tm_year + 1900);
  out->month = static_cast<UCHAR>(t.tm_mon + 1);
  out->day = static_cast<UCHAR>(t.tm_mday);
  out->hours = static_cast<UCHAR>(t.tm_hour);
  out->minutes = static_cast<UCHAR>(t.tm_min);
  out->weekday = static_cast<UCHAR>(t.tm_wday);
}

PEVENT program_event(ULONG key, std::time_t minute, const char *stamp, const char *out) {
  PEVENT event = eventCreate();
  if (!event) return nullptr;
  std::tm local{};
  localtime_r(&minute, &local);
  event->key = key;
  event->type = IDS_TYPE_PROGRAM;
  event->session = IDS_SESSION_DEFAULT;
  event->frequency = IDS_FREQ_ONETIME;
  event->count = 1;
  set_time(&event->nextTime, local);
  std::snprintf(event->title, EVENT_CB_TITLE, "Stamp %lu", static_cast<unsigned long>(key));
  std::snprintf(event->program, event->cbPath, "%s", stamp);
  std::snprintf(event->parameters, EVENT_CB_PARAMETERS, "%s %lld %lu", out, static_cast<long long>(minute),
                static_cast<unsigned long>(key));
  return event;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: dispatch_events FILE COUNT MINUTES DUE STAMP OUT\n");
    return 2;
  }
  int count = std::atoi(argv[2]), minutes = std::atoi(argv[3]), due = std::atoi(argv[4]);
  std::time_t first = (std::time(nullptr) / 60 + 2) * 60;
  HFILE file = NULLHANDLE;
  if (eventsFileCreate(argv[1], &file) != 0) return 1;
  ULONG key = 1;
  for (int m = 0; m < minutes; ++m)
    for (int d = 0; d < due; ++d, ++key) {
      PEVENT event = program_event(key, first + 60 * m, argv[5], argv[6]);
      if (!event || eventsFileWriteEntry(file, event) != 0) return 1;
      eventFree(event);
    }
  for (; static_cast<int>(key) <= count; ++key) {
    PEVENT event = testsupport::yearAheadMessageEvent(key);
    if (!event || eventsFileWriteEntry(file, event) != 0) return 1;
    eventFree(event);
  }
  if (DosClose(file) != 0) return 1;
  std::printf("%lld\n", static_cast<long long>(first));
  return 0;
}
