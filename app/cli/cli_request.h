// The requests that copies of the program send one another over the
// channel: a verb and named fields, each a zero-terminated code page 437
// string ("add\0title\0Tea\0at\0...\0").  What comes in is checked before
// anything is done with it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "plat/types.h"

#define CLI_CHANNEL_NAME "Tarvo"

// Reply statuses.
#define CLI_STATUS_DONE 0      // the reply is the output
#define CLI_STATUS_FAILED 1    // the reply is the message saying why
#define CLI_STATUS_STARTING 3  // the running copy is still loading its events: ask again

// The verbs.
#define CLI_VERB_SHOW "show"
#define CLI_VERB_LIST "list"
#define CLI_VERB_LISTJSON "list-json"
#define CLI_VERB_ADD "add"

namespace cli {

struct Request {
  std::string verb;
  std::map<std::string, std::string> fields;
};

std::string encodeRequest(const Request &request);
// false for bytes that are not a request: no verb, an unknown verb or
// field, a field twice or without its value, a field longer than its
// event field can hold, bytes after the last zero.
bool decodeRequest(const char *bytes, size_t length, Request *request);

}  // namespace cli
