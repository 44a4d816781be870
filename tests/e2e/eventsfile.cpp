// Makes and reads events files for the end-to-end scripts.
//   eventsfile make FILE COUNT   COUNT message events, daily, a year ahead
//   eventsfile count FILE        prints the number of pending events
//   eventsfile message FILE "YYYY MM DD HH MM" TITLE TEXT
//                                one Message event, once, due then
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string.h>

#include "io/events_file.h"
#include "os2plat.h"

namespace {

// Writes and reads events files through the program's own file routines, so that scripts work with
// the real format. Making a file creates it, builds one record at a time, writes it and frees it;
// counting opens an existing file, reads its version first and then reads entries until the end.
// The results double as exit codes: 0 for success, 1 for a file or memory failure, 2 for wrong
// arguments. In made files the keys start at 1 and the dates run from 1 January of next year, so
// COUNT 3 gives 1, 2 and 3 January at the present time of day.
int make(const char *name, int count) {
  HFILE file = NULLHANDLE;
  if (eventsFileCreate(name, &file) != 0) return 1;
  DATETIME now{};
  DosGetDateTime(&now);
  for (int i = 0; i < count; ++i) {
    PEVENT event = eventCreate();
    if (!event) return 1;
    event->key = static_cast<ULONG>(i + 1);
    event->type = IDS_TYPE_MESSAGE;
    event->frequency = IDS_FREQ_DAYS;
    event->count = 1;
    event->nextTime = now;
    event->nextTime.year = static_cast<USHORT>(now.year + 1);
    event->nextTime.month = 1;
    event->nextTime.day = static_cast<UCHAR>(1 + i);
    event->nextTime.weekday = 0;
    std::snprintf(event->title, 64, "Event %d", i + 1);
    ULONG rc = eventsFileWriteEntry(file, event);
    eventFree(event);
    if (rc != 0) return 1;
  }
  return DosClose(file) == 0 ? 0 : 1;
}

int message(const char *name, const char *due, const char *title, const char *text) {
  unsigned year = 0, month = 0, day = 0, hours = 0, minutes = 0;
  // All five numbers must be read before the file is created, so a malformed time leaves no file
  // behind.
  if (std::sscanf(due, "%u %u %u %u %u", &year, &month, &day, &hours, &minutes) != 5) return 2;
  HFILE file = NULLHANDLE;
  if (eventsFileCreate(name, &file) != 0) return 1;
  PEVENT event = eventCreate();
  if (!event) return 1;
  event->key = 1;
  event->type = IDS_TYPE_MESSAGE;
  event->frequency = IDS_FREQ_ONETIME;
  event->count = 1;
  // Clears the fields that the due time does not give, such as seconds and weekday.
  event->nextTime = DATETIME{};
  event->nextTime.year = static_cast<USHORT>(year);
  event->nextTime.month = static_cast<UCHAR>(month);
  event->nextTime.day = static_cast<UCHAR>(day);
  event->nextTime.hours = static_cast<UCHAR>(hours);
  event->nextTime.minutes = static_cast<UCHAR>(minutes);
  // The title is cut to 63 characters plus the ending zero.
  std::snprintf(event->title, 64, "%s", title);
  std::free(event->message);  // the record owns its text: eventFree releases it
  event->message = strdup(text);
  if (!event->message) return 1;
  // The result is kept so that the event can be freed before it is examined.
  ULONG rc = eventsFileWriteEntry(file, event);
  eventFree(event);
  if (rc != 0) return 1;
  return DosClose(file) == 0 ? 0 : 1;
}

int count(const char *name) {
  HFILE file = NULLHANDLE;
  ULONG action = 0;
  // A missing file is an error and is not created, so a wrong name cannot pass for an empty file.
  if (DosOpen(name, &file, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
              OPEN_FLAGS_FAIL_ON_ERROR | OPEN_SHARE_DENYWRITE | OPEN_ACCESS_READONLY, nullptr) != 0)
    return 1;
  // Must come before the entries: it reads from the start of the file, and each entry is then read
  // according to this version.
  ULONG version = eventsFileReadVersion(file);
  int pending = 0;
  for (;;) {
    PEVENT event = eventCreate();
    if (!event) return 1;
    ULONG rc = eventsFileReadEntry(file, event, version);
    if (rc == EVENTS_EOF) break;
    // An unreadable entry ends the run with 1 and prints no number, so a script never takes a
    // partial count for the total.
    if (rc != 0) {
      DosClose(file);
      return 1;
    }
    // Entries marked deleted are still in the file, so they are read but not counted.
    if (!(event->flags & EVF_DELETED)) ++pending;
    eventFree(event);
  }
  DosClose(file);
  std::printf("%d\n", pending);
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  // A COUNT that is not a number becomes 0 through atoi and gives a file without events.
  if (argc == 4 && std::strcmp(argv[1], "make") == 0) return make(argv[2], std::atoi(argv[3]));
  if (argc == 3 && std::strcmp(argv[1], "count") == 0) return count(argv[2]);
  if (argc == 6 && std::strcmp(argv[1], "message") == 0) return message(argv[2], argv[3], argv[4], argv[5]);
  std::fprintf(stderr, "usage: eventsfile make FILE COUNT | eventsfile count FILE\n");
  return 2;
}
