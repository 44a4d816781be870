// The text and JSON forms of events for the terminal.
#include "cli_format.h"

#include <algorithm>
#include <cstdio>

#include "os2plat.h"

namespace cli {
namespace {

// A code with no string is shown as its decimal number, so a list line still has something in that
// place.
std::string stringOf(ULONG id) {
  char text[64] = "";
  if (WinLoadString(0, 0, id, sizeof text, text) == 0) std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(id));
  return text;
}

// Down to the minute, without seconds. parseWhen accepts this form, so a time copied from --list
// can be given to --at.
std::string iso(const DATETIME &t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u", t.year, t.month, t.day, t.hours, t.minutes);
  return text;
}

std::string frequencyWords(const EVENT *e) {
  if (e->frequency == IDS_FREQ_ONETIME) return stringOf(IDS_FREQ_ONETIME);
  // Checked before any string is loaded, because a stray code could otherwise name a text that has
  // nothing to do with frequencies.
  if (e->frequency < IDS_FREQ_MINUTES || e->frequency > IDS_FREQ_YEARS) return "unknown frequency";
  return "every " + std::to_string(e->count) + " " + stringOf(e->frequency);
}

// A null pointer becomes the empty JSON string, so callers can pass a record's text fields without
// testing them.
std::string jsonString(const char *text) {
  std::string out = "\"";
  for (const char *p = text ? text : ""; *p; ++p) {
    // Unsigned, or bytes from 0x80 up would compare as below 0x20 where char is signed and be
    // escaped as control characters.
    unsigned char c = static_cast<unsigned char>(*p);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", c);
          out += escape;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string jsonTime(const DATETIME &t) {
  // A time that never was (date 0/0/0) is null.
  if (t.year == 0 && t.month == 0 && t.day == 0) return "null";
  // The quotes are part of the format, because the other outcome, null, must stand without them.
  // Half past nine ends as T09:30:00.00, with hundredths after the point.
  char text[40];
  std::snprintf(text, sizeof text, "\"%04u-%02u-%02uT%02u:%02u:%02u.%02u\"", t.year, t.month, t.day, t.hours,
                t.minutes, t.seconds, t.hundredths);
  return text;
}

// A code with its text; one that names no text (not chosen) has null.
std::string jsonCode(ULONG code) {
  char text[64] = "";
  // A missing text becomes null here and not the number, as the code already stands beside it.
  bool named = WinLoadString(0, 0, code, sizeof text, text) > 0;
  return "{\"code\": " + std::to_string(code) + ", \"text\": " + (named ? jsonString(text) : "null") + "}";
}

std::string jsonStyle(const STYLE &s) {
  char face[STYLE_FACESIZE + 1] = "";
  // faceName may fill all STYLE_FACESIZE bytes with no terminator. The precision stops the read
  // there, and face has one byte more for the zero.
  std::snprintf(face, sizeof face, "%.*s", static_cast<int>(STYLE_FACESIZE), s.faceName);
  return "{\"faceName\": " + jsonString(face) + ", \"spacing\": " + std::to_string(s.spacing) +
         ", \"pointSize\": " + std::to_string(s.pointSize) + ", \"selection\": " + std::to_string(s.selection) +
         ", \"reserved\": " + std::to_string(s.reserved) + ", \"rightMargin\": " + std::to_string(s.rightMargin) +
         ", \"leftMargin\": " + std::to_string(s.leftMargin) + ", \"alignment\": " + std::to_string(s.alignment) +
         ", \"tabWidth\": " + std::to_string(s.tabWidth) + ", \"charWidth\": " + std::to_string(s.charWidth) +
         ", \"lineHeight\": " + std::to_string(s.lineHeight) + ", \"descender\": " + std::to_string(s.descender) +
         ", \"lcid\": " + std::to_string(s.lcid) + ", \"match\": " + std::to_string(s.match) + "}";
}

// Makes one object, indented but with no line end or comma; formatJson adds those. A new field of
// EVENT has to be added here by hand to appear in --json.
std::string jsonEvent(const EVENT *e) {
  return "  {\"key\": " + std::to_string(e->key) + ", \"title\": " + jsonString(e->title) +
         ", \"type\": " + jsonCode(e->type) + ", \"frequency\": " + jsonCode(e->frequency) +
         ", \"count\": " + std::to_string(e->count) + ", \"nextTime\": " + jsonTime(e->nextTime) +
         ", \"created\": " + jsonTime(e->created) + ", \"lastFired\": " + jsonTime(e->lastFired) +
         ", \"session\": " + jsonCode(e->session) + ", \"flags\": " + std::to_string(e->flags) +
         ", \"program\": " + jsonString(e->program) + ", \"parameters\": " + jsonString(e->parameters) +
         ", \"workingDir\": " + jsonString(e->workingDir) + ", \"message\": " + jsonString(eventMessage(e)) +
         ", \"style\": " + jsonStyle(e->style) + ", \"checksum\": " + std::to_string(e->checksum) + "}";
}

}  // namespace

std::string formatLine(const EVENT *e) {
  return iso(e->nextTime) + "  " + frequencyWords(e) + "  " + stringOf(e->type) + "  " + (e->title ? e->title : "");
}

std::string formatJson(const std::vector<const EVENT *> &events) {
  if (events.empty()) return "[]\n";
  std::string out = "[\n";
  // Every event but the last is followed by a comma. Comparing i + 1 with size() avoids a
  // subtraction on an unsigned value.
  for (size_t i = 0; i < events.size(); ++i) out += jsonEvent(events[i]) + (i + 1 < events.size() ? ",\n" : "\n");
  return out + "]\n";
}

// head is only the list's anchor and is never shown; a null head gives an empty result. The
// pointers are borrowed, so the list must outlive the vector.
std::vector<const EVENT *> pendingEarliestFirst(const EVENT *head) {
  std::vector<const EVENT *> out;
  for (const EVENT *p = head ? head->next : nullptr; p; p = p->next)
    if (!(p->flags & EVF_DELETED)) out.push_back(p);
  // The list runs latest first.
  std::reverse(out.begin(), out.end());
  return out;
}

}  // namespace cli
