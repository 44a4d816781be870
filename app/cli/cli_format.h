// How `record --list` shows events: one line each, or a JSON array with
// every field of the record.  Texts stay in code page 437 (JSON escapes are
// plain ASCII); the terminal's UTF-8 is made when they are printed.
#pragma once

#include <string>
#include <vector>

#include "tarvo/event.h"

namespace cli {

// "2027-01-02T09:30  every 2 Day(s)  Message  Tea": next time (ISO 8601,
// local time), frequency in words, type, title.
std::string formatLine(const EVENT *event);
// A JSON array of the events in the order given.
std::string formatJson(const std::vector<const EVENT *> &events);
// The pending events of a list (head's successors), earliest first.
std::vector<const EVENT *> pendingEarliestFirst(const EVENT *head);

}  // namespace cli
