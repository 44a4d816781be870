/*
 * Logs the messages a recording window receives and compares the log with a table of expectations.
 * RecordingWindowProc first records into the shared DefaultRecorder(), then lets a responder set
 * by Respond() answer, or else the default procedure. Tests take the log out and pass it to
 * SequenceMatches(), which words its failures with the Show() helpers and the recorder's window
 * names. The recorder and the responder table each have a mutex of their own.
 */
#include "message_recorder.h"

#include <cstdio>
#include <sstream>

namespace msgtest {
namespace {

struct Responders {
  std::mutex mutex;
  std::map<ULONG, Responder> by_message;
};

Responders &TheResponders() {
  // Built on first use, so it is ready even for calls made during static initialization.
  static Responders responders;
  return responders;
}

const char *DeliveryName(unsigned delivery) {
  switch (delivery) {
    case kSent:
      return "sent";
    case kPosted:
      return "posted";
    default:
      return "outside a procedure";
  }
}

std::string Hex(uintptr_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
  return text;
}

std::string Show(const Recorder &recorder, const Message &m) {
  std::ostringstream out;
  out << PlatTestMessageName(m.msg) << " " << DeliveryName(m.delivery) << " to " << recorder.Describe(m.hwnd)
      << " mp1=" << Hex(reinterpret_cast<uintptr_t>(m.mp1)) << " mp2=" << Hex(reinterpret_cast<uintptr_t>(m.mp2));
  return out.str();
}

// Prints only what the entry checks, so a failure report doesn't suggest that an unchecked
// parameter mattered.
std::string Show(const Recorder &recorder, const Expect &e) {
  std::ostringstream out;
  out << PlatTestMessageName(e.msg) << " " << DeliveryName(e.delivery);
  if (e.hwnd) out << " to " << recorder.Describe(e.hwnd);
  if (e.check & kMp1) out << " mp1=" << Hex(e.mp1);
  if (e.check & kMp2) out << " mp2=" << Hex(e.mp2);
  if (e.check & kOptional) out << " (optional)";
  return out.str();
}

// Message and delivery must always agree; window and parameters count only when the entry asks for
// them.
bool Same(const Message &m, const Expect &e) {
  if (m.msg != e.msg || m.delivery != e.delivery) return false;
  if (e.hwnd && m.hwnd != e.hwnd) return false;
  if ((e.check & kMp1) && reinterpret_cast<uintptr_t>(m.mp1) != e.mp1) return false;
  if ((e.check & kMp2) && reinterpret_cast<uintptr_t>(m.mp2) != e.mp2) return false;
  return true;
}

}  // namespace

void Recorder::Record(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Filtering happens on arrival, so messages logged before Ignore() stay in the log.
  if (ignored_.count(msg)) return;
  log_.push_back(Message{hwnd, msg, PlatTestQueryDelivery(), mp1, mp2});
}

std::vector<Message> Recorder::Take() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<Message> taken;
  // Swapping under the lock empties the log in one step: a message from another thread lands in
  // this batch or the next, never between them.
  taken.swap(log_);
  return taken;
}

void Recorder::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  log_.clear();
}

void Recorder::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  log_.clear();
  ignored_.clear();
  names_.clear();
}

void Recorder::Ignore(ULONG msg) {
  std::lock_guard<std::mutex> lock(mutex_);
  ignored_.insert(msg);
}

void Recorder::Name(HWND hwnd, const std::string &name) {
  std::lock_guard<std::mutex> lock(mutex_);
  names_[hwnd] = name;
}

std::string Recorder::Describe(HWND hwnd) const {
  // The mutex is not recursive, so Describe() must not be called from a method that already holds
  // it.
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = names_.find(hwnd);
  return found != names_.end() ? found->second : Hex(hwnd);
}

Recorder &DefaultRecorder() {
  static Recorder recorder;
  return recorder;
}

BOOL RegisterRecordingClass(HAB hab, ULONG cbWindowData, ULONG flStyle) {
  return WinRegisterClass(hab, kRecordingClass, RecordingWindowProc, flStyle, cbWindowData);
}

MRESULT EXPENTRY RecordingWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  DefaultRecorder().Record(hwnd, msg, mp1, mp2);
  // The responder is copied under the lock and called after its release. It may then call
  // Respond() or ClearResponders(), or send messages that re-enter this procedure, without
  // deadlock.
  Responder responder;
  {
    Responders &responders = TheResponders();
    std::lock_guard<std::mutex> lock(responders.mutex);
    auto found = responders.by_message.find(msg);
    if (found != responders.by_message.end()) responder = found->second;
  }
  // An empty function counts as no responder, so Respond() with one brings back the default
  // answer.
  if (responder) return responder(hwnd, msg, mp1, mp2);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void Respond(ULONG msg, Responder responder) {
  Responders &responders = TheResponders();
  std::lock_guard<std::mutex> lock(responders.mutex);
  responders.by_message[msg] = std::move(responder);
}

void ClearResponders() {
  Responders &responders = TheResponders();
  std::lock_guard<std::mutex> lock(responders.mutex);
  responders.by_message.clear();
}

::testing::AssertionResult SequenceMatches(const Recorder &recorder, const std::vector<Message> &got,
                                           const std::vector<Expect> &want) {
  // g moves only on a match, so a skipped optional entry leaves the message for the next one:
  // expecting optional A then B, a log of just B passes. There is no backtracking: optional A then
  // required A fails on a single A, which the optional entry has used up.
  size_t g = 0;
  for (size_t w = 0; w < want.size(); ++w) {
    if (g < got.size() && Same(got[g], want[w])) {
      ++g;
      continue;
    }
    if (want[w].check & kOptional) continue;
    auto failure = ::testing::AssertionFailure();
    failure << "first difference at expected entry " << w << ": expected " << Show(recorder, want[w]) << ", ";
    if (g < got.size())
      failure << "got " << Show(recorder, got[g]) << " (log entry " << g << ")";
    else
      failure << "the log ended after " << got.size() << " messages";
    return failure;
  }
  if (g < got.size())
    return ::testing::AssertionFailure() << "unexpected message after the expected ones: " << Show(recorder, got[g])
                                         << " (log entry " << g << " of " << got.size() << ")";
  return ::testing::AssertionSuccess();
}

}  // namespace msgtest
