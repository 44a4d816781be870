// The commands of the command line: each asks the running copy over the
// channel, and --list and --add fall back on the events file when no copy
// answers.
#include <cstdio>
#include <vector>

#include "cli.h"
#include "cli_format.h"
#include "cli_offline.h"
#include "cli_request.h"

namespace cli {
namespace {

// How long a copy is given to answer, and how long one that is still
// loading its events is asked again.
constexpr ULONG kAnswerMs = 5000;
constexpr ULONG kStartingRetryMs = 200;
constexpr int kStartingRetries = 50;
constexpr ULONG kChannelLockWaitMs = 2000;

struct Reply {
  APIRET rc = NO_ERROR;
  ULONG status = 0;
  std::string text;
};

Reply call(const Request &request) {
  std::string bytes = encodeRequest(request);
  Reply reply;
  for (int attempt = 0;; ++attempt) {
    PVOID data = nullptr;
    ULONG cb = 0;
    reply.rc = PlatChannelCall(CLI_CHANNEL_NAME, bytes.data(), static_cast<ULONG>(bytes.size()), kAnswerMs,
                               &reply.status, &data, &cb);
    reply.text = data ? std::string(static_cast<const char *>(data), cb) : std::string();
    PlatChannelFreeReply(data);
    if (reply.rc != NO_ERROR || reply.status != CLI_STATUS_STARTING || attempt >= kStartingRetries) return reply;
    DosSleep(kStartingRetryMs);
  }
}

int failWith(const std::string &text) {
  print(stderr, "record: " + text + "\n");
  return kExitFailed;
}

// What a reply that is not the output says.
int failed(const Reply &reply) {
  if (reply.rc == ERROR_TIMEOUT) return failWith("the running copy of Tarvo does not answer");
  if (reply.rc == ERROR_ACCESS_DENIED) return failWith("the channel to the running copy belongs to another user");
  if (reply.rc != NO_ERROR) return failWith("the running copy could not be asked (error " + std::to_string(reply.rc) + ")");
  if (reply.status == CLI_STATUS_STARTING) return failWith("the running copy is still loading its events; try again");
  if (reply.status == CHANNEL_STATUS_REFUSED) return failWith("the running copy refused the request");
  return failWith(reply.text);
}

int list(bool json) {
  Reply reply = call(Request{json ? CLI_VERB_LISTJSON : CLI_VERB_LIST, {}});
  if (reply.rc == ERROR_FILE_NOT_FOUND) return offlineList(json);
  if (reply.rc != NO_ERROR || reply.status != CLI_STATUS_DONE) return failed(reply);
  print(stdout, reply.text);
  return kExitOk;
}

int add(const EventFields &fields) {
  // Checked here first, so that a bad field is told the same way with a
  // running copy or without; the copy checks again what it is sent.
  PEVENT record = eventCreate();
  if (!record) return failWith(messageText(MSG_SRC_SYSTEM, 8));
  std::string error;
  if (!fillEvent(fields, record, &error)) {
    eventFree(record);
    return failWith(error);
  }
  // The program and directory as found here, fully qualified: the copy
  // runs elsewhere, with its own current directory.
  Request request{CLI_VERB_ADD, {{"title", fields.title}, {"at", fields.at}, {"message", fields.message}}};
  if (!fields.everyCount.empty()) {
    request.fields["every-count"] = fields.everyCount;
    request.fields["every-unit"] = fields.everyUnit;
  }
  if (record->type == IDS_TYPE_PROGRAM) {
    request.fields["program"] = record->program;
    request.fields["args"] = fields.args;
    if (record->workingDir[0]) request.fields["dir"] = record->workingDir;
    if (!fields.session.empty()) request.fields["session"] = fields.session;
  }
  Reply reply = call(request);
  if (reply.rc == ERROR_FILE_NOT_FOUND) {
    std::string line;
    int status = offlineAdd(record, &line);
    if (status == kExitOk) print(stdout, "record: added to the events file: " + line + "\n");
    return status;
  }
  eventFree(record);
  if (reply.rc != NO_ERROR || reply.status != CLI_STATUS_DONE) return failed(reply);
  print(stdout, "record: added: " + reply.text + "\n");
  return kExitOk;
}

int show() {
  Reply reply = call(Request{CLI_VERB_SHOW, {}});
  if (reply.rc == ERROR_FILE_NOT_FOUND) return failWith("Tarvo is not running on this display");
  if (reply.rc != NO_ERROR || reply.status != CLI_STATUS_DONE) return failed(reply);
  return kExitOk;
}

}  // namespace

void print(FILE *stream, const std::string &text) {
  std::vector<char> utf8(text.size() * 3 + 1);
  ULONG n = PlatTextToUtf8(text.c_str(), utf8.data(), static_cast<ULONG>(utf8.size()));
  std::fwrite(utf8.data(), 1, n, stream);
  std::fflush(stream);
}

int runCommand(const Options &options) {
  switch (options.command) {
    case Command::kHelp:
      print(stdout, usage());
      return kExitOk;
    case Command::kVersion:
      print(stdout, version());
      return kExitOk;
    case Command::kList:
      return list(options.json);
    case Command::kAdd:
      return add(options.add);
    case Command::kShow:
      return show();
    case Command::kRun:
      break;
  }
  return kExitUsage;
}

bool forwardToRunningCopy() {
  std::string bytes = encodeRequest(Request{CLI_VERB_SHOW, {}});
  ULONG status = 0;
  APIRET rc = PlatChannelCall(CLI_CHANNEL_NAME, bytes.data(), static_cast<ULONG>(bytes.size()), kAnswerMs, &status,
                              nullptr, nullptr);
  if (rc != NO_ERROR || status != CLI_STATUS_DONE) return false;
  print(stderr, "record: Tarvo is already running on this display; its window has been brought forward.\n");
  return true;
}

HCHANNEL takeChannel() {
  HCHANNEL channel = 0;
  return PlatChannelOpen(CLI_CHANNEL_NAME, kChannelLockWaitMs, &channel) == NO_ERROR ? channel : 0;
}

}  // namespace cli
