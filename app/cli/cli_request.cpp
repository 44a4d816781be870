// Encoding and checking channel requests.
#include "cli_request.h"

#include <cstring>

#include "tarvo/event.h"
#include "app/ui/event_window.h"

namespace cli {
namespace {

struct FieldRule {
  const char *name;
  size_t maxBytes;  // without the zero
};

// Bounds of the event fields they fill (paths by the system's largest).
constexpr FieldRule kFields[] = {
    {"title", EVENT_CB_TITLE - 1}, {"at", 16},          {"every-count", 8},
    {"every-unit", 32},            {"message", EVENT_MESSAGE_EXPORT}, {"program", 259},
    {"args", EVENT_CB_PARAMETERS - 1}, {"dir", 259},   {"session", 64},
};

const FieldRule *ruleFor(const std::string &name) {
  for (const FieldRule &r : kFields)
    if (name == r.name) return &r;
  return nullptr;
}

bool verbKnown(const std::string &verb) {
  return verb == CLI_VERB_SHOW || verb == CLI_VERB_LIST || verb == CLI_VERB_LISTJSON || verb == CLI_VERB_ADD;
}

}  // namespace

std::string encodeRequest(const Request &request) {
  std::string out = request.verb;
  out += '\0';
  for (const auto &[name, value] : request.fields) {
    out += name;
    out += '\0';
    out += value;
    out += '\0';
  }
  return out;
}

bool decodeRequest(const char *bytes, size_t length, Request *request) {
  if (!bytes || length == 0 || bytes[length - 1] != '\0') return false;
  std::vector<std::string> parts;
  for (size_t at = 0; at < length;) {
    size_t n = std::strlen(bytes + at);
    parts.emplace_back(bytes + at, n);
    at += n + 1;
  }
  if (parts.empty() || !verbKnown(parts[0]) || parts.size() % 2 != 1) return false;
  request->verb = parts[0];
  request->fields.clear();
  // Only an add carries fields.
  if (request->verb != CLI_VERB_ADD && parts.size() > 1) return false;
  for (size_t i = 1; i + 1 < parts.size(); i += 2) {
    const FieldRule *rule = ruleFor(parts[i]);
    if (!rule || parts[i + 1].size() > rule->maxBytes) return false;
    if (!request->fields.emplace(parts[i], parts[i + 1]).second) return false;
  }
  return true;
}

}  // namespace cli
