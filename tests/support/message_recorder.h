// Message-order testing: a window procedure logs what it receives (message,
// sent or posted, parameters) into a Recorder, and a test compares the log
// with a table of what it expects.  A mismatch reports the first
// difference, at the file and line of the check.
//
//   msgtest::Recorder &log = msgtest::DefaultRecorder();
//   HWND w = WinCreateWindow(..., msgtest::kRecordingClass, ...);
//   EXPECT_MESSAGES(log, {{WM_CREATE, msgtest::kSent},
//                         {WM_SIZE, msgtest::kSent, msgtest::kMp2, 0, MAKEULONG(40, 30)}});
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "plat/win.h"
#include "plat/wintest.h"

namespace msgtest {

enum Delivery : unsigned { kSent = PLAT_DELIVERY_SENT, kPosted = PLAT_DELIVERY_POSTED };

// What of an entry is compared besides message and delivery.
enum Check : unsigned {
  kNoParams = 0,
  kMp1 = 1,
  kMp2 = 2,
  kParams = kMp1 | kMp2,
  kOptional = 4,  // may be missing from the log
};

struct Message {
  HWND hwnd;
  ULONG msg;
  unsigned delivery;
  MPARAM mp1;
  MPARAM mp2;
};

struct Expect {
  ULONG msg;
  unsigned delivery;
  unsigned check = kNoParams;
  uintptr_t mp1 = 0;
  uintptr_t mp2 = 0;
  HWND hwnd = 0;  // 0: any window
};

class Recorder {
 public:
  // Logs a message with the delivery the layer reports for it.
  void Record(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
  // The log so far; the recorder starts again empty.
  std::vector<Message> Take();
  void Clear();
  // Clears the log, the ignored messages and the names.
  void Reset();
  // Messages not logged at all (for instance WM_QUERYWINDOWPARAMS).
  void Ignore(ULONG msg);
  // A readable name for a window in failure reports.
  void Name(HWND hwnd, const std::string &name);
  std::string Describe(HWND hwnd) const;

 private:
  mutable std::mutex mutex_;
  std::vector<Message> log_;
  std::set<ULONG> ignored_;
  std::map<HWND, std::string> names_;
};

Recorder &DefaultRecorder();

// The class of recording windows: the procedure logs into DefaultRecorder,
// then answers with the responder for the message, else WinDefWindowProc.
constexpr const char *kRecordingClass = "Test - Recording";
BOOL RegisterRecordingClass(HAB hab, ULONG cbWindowData = 16, ULONG flStyle = 0);
MRESULT EXPENTRY RecordingWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

using Responder = std::function<MRESULT(HWND, ULONG, MPARAM, MPARAM)>;
void Respond(ULONG msg, Responder responder);
void ClearResponders();

::testing::AssertionResult SequenceMatches(const Recorder &recorder, const std::vector<Message> &got,
                                           const std::vector<Expect> &want);

}  // namespace msgtest

#define EXPECT_MESSAGES(recorder, ...) \
  EXPECT_TRUE(::msgtest::SequenceMatches((recorder), (recorder).Take(), std::vector<::msgtest::Expect> __VA_ARGS__))
