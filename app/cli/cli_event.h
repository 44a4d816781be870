// An event made from the fields of `record --add`, with the checks and the
// messages of the event window and the program properties dialog.
#pragma once

#include <string>

#include "os2plat.h"
#include "tarvo/event.h"

namespace cli {

// The fields as typed, in code page 437; an empty string is a field not
// given.  at is "YYYY-MM-DD HH:MM"; everyCount and everyUnit come together.
struct EventFields {
  std::string title, at, everyCount, everyUnit, message, program, args, dir, session;
};

// The text of a message of a message file (source MSG_SRC_...), its lines
// joined by "\n"; a note of its number when the file cannot give it.
std::string messageText(ULONG source, ULONG number);

// Fills a new record from the fields: type, frequency and count, next time,
// program, parameters, directory and session, message.  true when every
// check passed; otherwise *error holds the message the event window or the
// program dialog shows for the field.  A program named is looked for on
// PATH (fully qualified in the record), the directory fully qualified; both
// must exist, as an unattended add cannot ask.
bool fillEvent(const EventFields &fields, PEVENT record, std::string *error);

// Parses "YYYY-MM-DD HH:MM" into a date and time (seconds 0); false for a
// text that is not one, or a day the month does not have.
bool parseWhen(const std::string &text, DATETIME *when);

}  // namespace cli
