// A daily Message event that falls due in January of next year, the
// filler of the events files the end-to-end runs and benchmarks make:
// none of them is due or past due while they run.
#pragma once

#include <cstdio>

#include "tarvo/event.h"
#include "os2plat.h"

namespace testsupport {

// Keys from 1 spread over the 28 days every January has.
inline PEVENT yearAheadMessageEvent(ULONG key) {
  PEVENT event = eventCreate();
  if (!event) return nullptr;
  DATETIME now{};
  DosGetDateTime(&now);
  event->key = key;
  event->type = IDS_TYPE_MESSAGE;
  event->frequency = IDS_FREQ_DAYS;
  event->count = 1;
  event->nextTime = now;
  event->nextTime.year = static_cast<USHORT>(now.year + 1);
  event->nextTime.month = 1;
  event->nextTime.day = static_cast<UCHAR>(1 + (key - 1) % 28);
  event->nextTime.weekday = 0;
  std::snprintf(event->title, EVENT_CB_TITLE, "Event %lu", static_cast<unsigned long>(key));
  return event;
}

}  // namespace testsupport
