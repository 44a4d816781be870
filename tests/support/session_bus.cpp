// The test's own session bus and the recording notification service.
#include "session_bus.h"

#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "test_env.h"

namespace testsupport {
namespace {

constexpr char kName[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";
constexpr char kInterface[] = "org.freedesktop.Notifications";

// A socket path inside the scratch directory, so that a client that connects by default fails
// there and does not reach the user's bus.
std::string nowhere() { return "unix:path=" + testenv::root() + "/no-session-bus"; }

}  // namespace

SessionBus::SessionBus() {
  const char *was = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // An unset variable and an empty one are both kept as "", which the destructor turns into the
  // address that leads nowhere.
  previous_ = was ? was : "";
  // With --fork the started process ends once the daemon is up, so pclose() does not wait for the
  // daemon's whole life. Errors are joined to the output so that a failure message lands in the
  // first line read, and from there in why_.
  FILE *out = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>&1", "r");
  if (!out) {
    why_ = "dbus-daemon cannot be started";
    return;
  }
  char line[512];
  if (fgets(line, sizeof line, out)) address_ = line;
  if (fgets(line, sizeof line, out)) pid_ = static_cast<pid_t>(std::atoi(line));
  pclose(out);
  while (!address_.empty() && (address_.back() == '\n' || address_.back() == '\r')) address_.pop_back();
  // Both lines have to make sense: text that is no number gives 0 from atoi, and an error message
  // does not begin with "unix:". The environment is left alone in that case.
  if (pid_ <= 0 || address_.rfind("unix:", 0) != 0) {
    why_ = "dbus-daemon did not start: " + address_;
    pid_ = -1;
    return;
  }
  setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
}

SessionBus::~SessionBus() {
  if (pid_ > 0) ::kill(pid_, SIGTERM);
  setenv("DBUS_SESSION_BUS_ADDRESS", previous_.empty() ? nowhere().c_str() : previous_.c_str(), 1);
}

NotificationService::NotificationService(const std::string &address) {
  if (sd_bus_new(&bus_) < 0) return;
  if (sd_bus_set_address(bus_, address.c_str()) < 0 || sd_bus_set_bus_client(bus_, 1) < 0 || sd_bus_start(bus_) < 0) {
    sd_bus_unref(bus_);
    bus_ = nullptr;
    return;
  }
  // The table is static because sd-bus goes on using it after registration. The argument types of
  // Notify are in the order in which onNotify reads them.
  static const sd_bus_vtable vtable[] = {
      SD_BUS_VTABLE_START(0),
      SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", onNotify,
                    SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("CloseNotification", "u", "", onClose,
                    SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("GetCapabilities", "", "as", onCapabilities,
                    SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("GetServerInformation", "", "ssss", onServerInfo,
                    SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_SIGNAL("ActionInvoked", "us", 0),
      SD_BUS_SIGNAL("NotificationClosed", "uu", 0),
      SD_BUS_VTABLE_END};
  // The object is registered before the name is requested, so a client that sees the name finds
  // the methods behind it. On failure no thread starts and running() stays false; the destructor
  // still releases the bus.
  if (sd_bus_add_object_vtable(bus_, nullptr, kPath, kInterface, vtable, this) < 0 ||
      sd_bus_request_name(bus_, kName, 0) < 0)
    return;
  ready_ = true;
  thread_ = std::thread([this] { run(); });
}

NotificationService::~NotificationService() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  // The thread must be gone before the bus is closed, since run() uses it without a lock.
  if (thread_.joinable()) thread_.join();
  if (bus_) sd_bus_flush_close_unref(bus_);
}

// A test helper may look every so often: it serves one test for seconds.
void NotificationService::run() {
  for (;;) {
    std::vector<std::pair<uint32_t, std::string>> invoke;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stop_) return;
      // Takes the whole list under the lock and sends the signals after releasing it, so callers
      // of invokeAction() are not held up by bus traffic.
      invoke.swap(toInvoke_);
    }
    for (auto &[id, key] : invoke)
      sd_bus_emit_signal(bus_, kPath, kInterface, "ActionInvoked", "us", id, key.c_str());
    while (sd_bus_process(bus_, nullptr) > 0) {
    }
    // Waits at most 20000 microseconds, that is 20 ms. A stop request or a queued action does not
    // wake the thread, so this bounds how long either goes unnoticed on an idle bus.
    sd_bus_wait(bus_, 20000);
  }
}

int NotificationService::onNotify(sd_bus_message *m, void *userdata, sd_bus_error *) {
  auto *self = static_cast<NotificationService *>(userdata);
  NotifyCall call;
  const char *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
  if (sd_bus_message_read(m, "susss", &app, &call.replacesId, &icon, &summary, &body) < 0) return -EINVAL;
  // The strings read belong to the message, so they are copied before it goes away.
  call.appName = app;
  call.icon = icon;
  call.summary = summary;
  call.body = body;
  sd_bus_message_enter_container(m, 'a', "s");
  const char *action = nullptr;
  while (sd_bus_message_read(m, "s", &action) > 0) call.actions.push_back(action);
  sd_bus_message_exit_container(m);
  sd_bus_message_enter_container(m, 'a', "{sv}");
  while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
    const char *key = nullptr;
    sd_bus_message_read(m, "s", &key);
    if (key && std::strcmp(key, "urgency") == 0) {
      uint8_t urgency = 0;
      if (sd_bus_message_read(m, "v", "y", &urgency) >= 0) call.urgency = urgency;
    } else {
      // A hint of no interest still has to be consumed, as a container can only be left once it
      // has been read to its end.
      sd_bus_message_skip(m, "v");
    }
    sd_bus_message_exit_container(m);
  }
  sd_bus_message_exit_container(m);
  sd_bus_message_read(m, "i", &call.timeout);
  {
    std::lock_guard<std::mutex> lock(self->mutex_);
    // A replacement keeps the id it replaces and uses up no new one: calls with replacesId 0, 1, 0
    // are answered 1, 1, 2.
    call.id = call.replacesId ? call.replacesId : self->nextId_++;
    self->calls_.push_back(call);
  }
  self->changed_.notify_all();
  return sd_bus_reply_method_return(m, "u", call.id);
}

int NotificationService::onClose(sd_bus_message *m, void *userdata, sd_bus_error *) {
  auto *self = static_cast<NotificationService *>(userdata);
  uint32_t id = 0;
  if (sd_bus_message_read(m, "u", &id) < 0) return -EINVAL;
  {
    std::lock_guard<std::mutex> lock(self->mutex_);
    // The id is recorded as it came, without checking that a notification with it was ever
    // answered.
    self->closed_.push_back(id);
  }
  self->changed_.notify_all();
  // Reason 3: closed by a call of CloseNotification.
  sd_bus_emit_signal(self->bus_, kPath, kInterface, "NotificationClosed", "uu", id, 3u);
  return sd_bus_reply_method_return(m, "");
}

int NotificationService::onCapabilities(sd_bus_message *m, void *, sd_bus_error *) {
  // The 3 is the number of strings that follow for the array, and has to change with them.
  return sd_bus_reply_method_return(m, "as", 3, "actions", "body", "body-markup");
}

int NotificationService::onServerInfo(sd_bus_message *m, void *, sd_bus_error *) {
  return sd_bus_reply_method_return(m, "ssss", "recorder", "tarvo-tests", "1", "1.2");
}

std::vector<NotifyCall> NotificationService::waitForNotify(size_t n, int timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Calls count from the start of the service, not from the last wait: after two calls, waiting
  // for another takes n = 3. On a timeout the shorter list is returned, so the caller has to check
  // its size.
  changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return calls_.size() >= n; });
  return calls_;
}

std::vector<uint32_t> NotificationService::waitForClose(size_t n, int timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return closed_.size() >= n; });
  return closed_;
}

std::vector<NotifyCall> NotificationService::notifyCalls() {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

void NotificationService::invokeAction(uint32_t id, const std::string &key) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Only queues the choice, because the bus belongs to the service thread; run() sends the signal
  // on its next turn, after this call has returned.
  toInvoke_.emplace_back(id, key);
}

}  // namespace testsupport
