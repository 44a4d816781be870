// Checking the fields of `record --add` into an event record.
#include "cli_event.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "b2base/io.h"
#include "b2base/tme.h"
#include "app/core/core_services.h"
#include "tarvo/messages.h"
#include "app/ui/event_window.h"
#include "app/ui/stored_names.h"

namespace cli {
namespace {

// Support library messages: no name, wildcards, a file where a directory
// belongs (as the program dialog reports them).
constexpr ULONG kMsgNameNeeded = 9;
constexpr ULONG kMsgWildcard = 6;
constexpr ULONG kMsgNotDirectory = 12;
// The statements of the questions the windows ask; unattended, the answer
// is no.
constexpr char kProgramNotFound[] = "Program not found.";
constexpr char kDirectoryNotFound[] = "The working directory entered was not found.";
constexpr char kPastDue[] = "You are about to schedule an event that is past due.";

// The cast to unsigned char matters: code page 437 bytes above 0x7F are negative where char is
// signed, and std::tolower is undefined for negative values other than EOF.
std::string lower(std::string text) {
  for (char &c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string stringOf(ULONG id) {
  char text[64] = "";
  WinLoadString(0, 0, id, sizeof text, text);
  return text;
}

// "Day(s)", "days", "day" and "DAYS" all name IDS_FREQ_DAYS; "min" names
// minutes.
LONG frequencyOf(const std::string &unit) {
  // Walks the frequency strings by id, so IDS_FREQ_MINUTES to IDS_FREQ_YEARS must stay
  // consecutive. For the string "Day(s)", name is "day(s)", "(s)" is found at 3 and one is "day";
  // "day(s)", "day" and "days" then all match. A string without "(s)" is its own singular.
  std::string word = lower(unit);
  if (word == "min" || word == "mins") return IDS_FREQ_MINUTES;
  for (ULONG id = IDS_FREQ_MINUTES; id <= IDS_FREQ_YEARS; ++id) {
    std::string name = lower(stringOf(id));
    size_t plural = name.find("(s)");
    std::string one = plural == std::string::npos ? name : name.substr(0, plural);
    if (word == name || word == one || word == one + "s") return static_cast<LONG>(id);
  }
  // -1 lies outside the string ids, so the caller tests for a negative answer before it casts to
  // ULONG.
  return -1;
}

// Unlike the units, a session type must match its whole string, with only the case ignored. The
// ids from IDS_SESSION_DEFAULT to IDS_SESSION_DOSWINDOW are tried in turn, and -1 means none
// matched.
LONG sessionOf(const std::string &typed) {
  std::string word = lower(typed);
  for (ULONG id = IDS_SESSION_DEFAULT; id <= IDS_SESSION_DOSWINDOW; ++id)
    if (lower(stringOf(id)) == word) return static_cast<LONG>(id);
  return -1;
}

// The answer is false every time, so a check can set its message and leave in a single return
// statement.
bool fail(std::string *error, std::string text) {
  *error = std::move(text);
  return false;
}

// Stricter than strtol, which would let leading blanks, a sign or trailing letters through. An
// empty text is not a number either.
bool allDigits(const std::string &text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// The count as the event window reads it: 1 to 255.
bool fillFrequency(const EventFields &f, PEVENT record, std::string *error) {
  // Both fields empty means --every was not given. With only one of them empty the checks below
  // run, and the empty one fails there.
  if (f.everyCount.empty() && f.everyUnit.empty()) {
    record->frequency = IDS_FREQ_ONETIME;
    record->count = 1;
    return true;
  }
  // Four characters at most, so strtol cannot overflow. Anything refused here becomes 0, which the
  // range check below turns away: "0255" gives 255, while "+5", "2x" and "00255" all give 0.
  long count = allDigits(f.everyCount) && f.everyCount.size() <= 4 ? std::strtol(f.everyCount.c_str(), nullptr, 10) : 0;
  if (count < 1 || count > EVENT_COUNT_MAX) return fail(error, messageText(MSG_SRC_APP, EVENT_MSG_BADCOUNT));
  LONG frequency = frequencyOf(f.everyUnit);
  if (frequency < 0) return fail(error, "--every " + f.everyUnit + ": " + messageText(MSG_SRC_SYSTEM, EVENT_MSG_BADDATA));
  record->count = static_cast<ULONG>(count);
  record->frequency = static_cast<ULONG>(frequency);
  return true;
}

// cb counts the terminating zero, so the longest text that fits has cb - 1 characters. A longer
// one is refused instead of cut, and size() + 1 copies the zero along with the text.
bool copyInto(PSZ dest, ULONG cb, const std::string &text, std::string *error) {
  if (text.size() >= cb) return fail(error, messageText(MSG_SRC_SYSTEM, EVENT_MSG_BADDATA));
  std::memcpy(dest, text.c_str(), text.size() + 1);
  return true;
}

// The program on PATH (with the implicit extension) or where it was named.
bool fillProgram(const EventFields &f, PEVENT record, std::string *error) {
  // Both buffers belong to this function. Every path runs down to the two free calls at the end,
  // so keep new exits from returning before them.
  PSZ found = IOALLOCFILEBUFFER();
  PSZ typed = IOALLOCFILEBUFFER();
  // ok is false for two different reasons, and the branches at the end tell them apart: with both
  // buffers present the name was too long, otherwise memory ran out (system message 8).
  bool ok = found && typed && f.program.size() < record->cbPath;
  if (ok) {
    std::strcpy(typed, f.program.c_str());
    ok = IOSEARCHENVIRONMENTIMPLICIT(const_cast<PSZ>("PATH"), typed, const_cast<PSZ>("EXE"), found) == NO_ERROR;
    if (ok) {
      // Stored as the program dialog stores it: upper case, the entries
      // the user meant kept whatever their case.
      bool bare = !(typed[0] && typed[1] == ':') && !std::strpbrk(typed, "\\/");
      // strncpy writes no terminator when the source fills the count, so the next line sets the
      // last byte itself.
      std::strncpy(record->program, found, record->cbPath - 1);
      record->program[record->cbPath - 1] = '\0';
      for (PSZ p = record->program; *p; ++p)
        if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
      // A bare name such as "tea" says nothing about directories, so the path that was found
      // serves as the user's wording; a name with a drive or a slash is passed as typed. This has
      // to follow the upper-casing, which it corrects.
      ui::keepTheNamedEntry(record->program, record->cbPath, bare ? found : typed, true);
    } else {
      *error = f.program + ": " + kProgramNotFound;
    }
  } else if (found && typed) {
    *error = messageText(MSG_SRC_SYSTEM, EVENT_MSG_BADDATA);
  } else {
    *error = messageText(MSG_SRC_SYSTEM, 8);
  }
  std::free(found);
  std::free(typed);
  return ok;
}

// No directory given is no error: the record's workingDir is left as it was.
bool fillDirectory(const EventFields &f, PEVENT record, std::string *error) {
  if (f.dir.empty()) return true;
  std::string dir = f.dir;
  // Trailing slashes go, but a root keeps its own: "C:\work\" becomes "C:\work", while "C:\"
  // (three characters with a colon second) and a lone "\" stay, since without the slash they would
  // no longer name the root.
  while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\') && !(dir.size() == 3 && dir[1] == ':'))
    dir.pop_back();
  PSZ full = IOALLOCFILEBUFFER();
  PSZ typed = IOALLOCFILEBUFFER();
  if (!full || !typed || dir.size() >= record->cbPath) {
    std::free(full);
    std::free(typed);
    return fail(error, messageText(MSG_SRC_SYSTEM, full && typed ? EVENT_MSG_BADDATA : 8));
  }
  std::strcpy(typed, dir.c_str());
  // Starts as an error, so the switch reports a failure unless the parse sets another kind.
  ULONG kind = IOPF_ERROR;
  ULONG rc = IOPARSEFILENAME(typed, full, &kind);
  bool ok = false;
  // The kind decides, not rc; rc only picks the message in the default case. Just an existing
  // directory makes ok true, and a path that could be created is refused.
  switch (kind) {
    case IOPF_DIRECTORY:
      IOREMOVETRAILINGSLASH(full);
      ui::keepTheNamedEntry(full, record->cbPath, typed, true);
      std::strncpy(record->workingDir, full, record->cbPath - 1);
      record->workingDir[record->cbPath - 1] = '\0';
      ok = true;
      break;
    case IOPF_NEW: *error = f.dir + ": " + kDirectoryNotFound; break;
    case IOPF_WILDCARD: *error = messageText(MSG_SRC_BASE, kMsgWildcard); break;
    case IOPF_EXISTS: *error = messageText(MSG_SRC_BASE, kMsgNotDirectory); break;
    default: *error = messageText(MSG_SRC_SYSTEM, rc != NO_ERROR ? rc : EVENT_MSG_BADDATA); break;
  }
  std::free(full);
  std::free(typed);
  return ok;
}

// The fields are checked in a fixed order and the first failure ends it, so *error speaks of one
// field only. Fields copied before that stay in the record.
bool fillProgramFields(const EventFields &f, PEVENT record, std::string *error) {
  if (f.program.empty()) return fail(error, messageText(MSG_SRC_BASE, kMsgNameNeeded));
  if (!fillProgram(f, record, error)) return false;
  if (!copyInto(record->parameters, EVENT_CB_PARAMETERS, f.args, error)) return false;
  if (!fillDirectory(f, record, error)) return false;
  // No --session means the default type; only a text that was typed and matches no session string
  // gives a negative value.
  LONG session = f.session.empty() ? IDS_SESSION_DEFAULT : sessionOf(f.session);
  if (session < 0) return fail(error, "--session " + f.session + ": " + messageText(MSG_SRC_SYSTEM, EVENT_MSG_BADDATA));
  record->session = static_cast<ULONG>(session);
  return true;
}

// Lines typed with LF alone end in CR LF, as the event window's editor
// stores them.
std::string storedLines(const std::string &text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A CR is added only where none stands before the LF: "a\nb" becomes "a\r\nb", and "a\r\nb" is
    // unchanged. Testing i == 0 first keeps text[i - 1] inside the string.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

bool fillMessage(const EventFields &f, PEVENT record, std::string *error) {
  // Converted before it is measured, because each added CR counts towards the limit: the size that
  // matters is the stored one.
  std::string text = storedLines(f.message);
  if (text.size() > EVENT_MESSAGE_EXPORT) return fail(error, messageText(MSG_SRC_SYSTEM, EVENT_MSG_BADDATA));
  // The copy is made before the old message is freed, so running out of memory leaves the record
  // with a message it still owns. It comes from malloc because the record's message is released
  // with free.
  char *copy = static_cast<char *>(std::malloc(text.size() + 1));
  if (!copy) return fail(error, messageText(MSG_SRC_SYSTEM, 8));
  std::memcpy(copy, text.c_str(), text.size() + 1);
  std::free(record->message);
  record->message = copy;
  return true;
}

}  // namespace

std::string messageText(ULONG source, ULONG number) {
  // Any source other than the three named here reads the system's message file.
  PCSZ file = source == MSG_SRC_APP    ? "TARVO.MSG"
              : source == MSG_SRC_BASE ? "B2BASE.MSG"
              : source == MSG_SRC_HLLAPI ? "HLLAPI.MSG"
                                         : "OSO001.MSG";
  char text[1024];
  ULONG length = 0;
  // The text comes back with a length and no terminator to rely on, so the loop below goes by
  // length. Dropping each CR leaves lines parted by "\n" alone.
  if (DosGetMessage(nullptr, 0, text, sizeof text, number, file, &length) != NO_ERROR)
    return "message " + std::to_string(number) + " of " + file;
  std::string out;
  for (ULONG i = 0; i < length; ++i)
    if (text[i] != '\r') out += text[i];
  return out;
}

bool parseWhen(const std::string &text, DATETIME *when) {
  // Exactly "YYYY-MM-DD HH:MM"; a "T" between date and time is ISO 8601's.
  if (text.size() != 16 || text[4] != '-' || text[7] != '-' || (text[10] != ' ' && text[10] != 'T') ||
      text[13] != ':')
    return false;
  // Every position that is not a separator must hold a digit; atoi by itself would take " 9" or
  // "-9" as a number.
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15})
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  auto number = [&](size_t at, size_t n) { return std::atoi(text.substr(at, n).c_str()); };
  // "2027-01-02T09:30" gives 2027, 1, 2, 9 and 30. The month is checked before TMEDAYSINMONTH is
  // asked about it.
  int year = number(0, 4), month = number(5, 2), day = number(8, 2), hours = number(11, 2), minutes = number(14, 2);
  // Day numbers start with 1901; the record keeps a 16-bit year.
  if (year < 1901 || month < 1 || month > 12 || day < 1 ||
      day > static_cast<int>(TMEDAYSINMONTH(static_cast<ULONG>(month), static_cast<ULONG>(year))) || hours > 23 ||
      minutes > 59)
    return false;
  *when = DATETIME{};
  when->year = static_cast<USHORT>(year);
  when->month = static_cast<UCHAR>(month);
  when->day = static_cast<UCHAR>(day);
  when->hours = static_cast<UCHAR>(hours);
  when->minutes = static_cast<UCHAR>(minutes);
  // Worked out last, since TMEABSOLUTEDAY reads the date from *when itself.
  when->weekday = TMEDAYOFWEEK(TMEABSOLUTEDAY(when));
  return true;
}

// Fills the record while it checks, so after false the record is partly filled and the caller
// should drop it. nextTime is written only when everything else has passed.
bool fillEvent(const EventFields &f, PEVENT record, std::string *error) {
  if (!copyInto(record->title, EVENT_CB_TITLE, f.title, error)) return false;
  if (record->title[0] == '\0') return fail(error, messageText(MSG_SRC_APP, EVENT_MSG_NOTITLE));
  // The type follows from the program field alone; the later checks then hold the remaining fields
  // to that type.
  record->type = f.program.empty() ? IDS_TYPE_MESSAGE : IDS_TYPE_PROGRAM;
  if (!fillFrequency(f, record, error)) return false;
  DATETIME when{};
  if (!parseWhen(f.at, &when))
    return fail(error, "--at \"" + f.at + "\" (YYYY-MM-DD HH:MM): " + messageText(MSG_SRC_SYSTEM, EVENT_MSG_BADDATA));
  if (record->type == IDS_TYPE_PROGRAM) {
    if (!fillProgramFields(f, record, error)) return false;
  } else if (!f.args.empty() || !f.dir.empty() || !f.session.empty()) {
    // Program fields belong to a Program event.
    return fail(error, messageText(MSG_SRC_APP, EVENT_MSG_NOPROGRAM));
  }
  // Run for both types. A Program event may have an empty message, but a Message event may not,
  // which the next check finds in the stored text.
  if (!fillMessage(f, record, error)) return false;
  if (record->type == IDS_TYPE_MESSAGE && eventMessage(record)[0] == '\0')
    return fail(error, messageText(MSG_SRC_APP, EVENT_MSG_NOMESSAGE));
  DATETIME now{};
  // The clock is read after the program and directory lookups, so the time they took counts when
  // deciding whether the event is past due.
  coreQueryDateTime(&now);
  if (TMEISEARLIERTHAN(&when, &now)) return fail(error, kPastDue);
  record->nextTime = when;
  return true;
}

}  // namespace cli
