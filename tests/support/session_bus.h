// A private session bus for a test (a dbus-daemon of its own, ended with
// the test) and a small notification service on it that records what it is
// asked and can choose an action on a notification, as a user would.
#pragma once

#include <sys/types.h>
#include <systemd/sd-bus.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class SessionBus {
 public:
  // Starts dbus-daemon --session and points DBUS_SESSION_BUS_ADDRESS at it.
  SessionBus();
  // Ends the daemon and points the variable nowhere again.
  ~SessionBus();
  SessionBus(const SessionBus &) = delete;
  SessionBus &operator=(const SessionBus &) = delete;

  bool running() const { return pid_ > 0; }
  const std::string &address() const { return address_; }
  // Why it did not start.
  const std::string &why() const { return why_; }

 private:
  pid_t pid_ = -1;
  std::string address_;
  std::string why_;
  std::string previous_;
};

// One call of Notify as the service received it.
struct NotifyCall {
  uint32_t id = 0;  // the id the service answered
  std::string appName;
  uint32_t replacesId = 0;
  std::string icon, summary, body;
  std::vector<std::string> actions;  // key, label, key, label, ...
  int urgency = -1;                  // the hint, -1 when none came
  int32_t timeout = 0;
};

class NotificationService {
 public:
  // Owns org.freedesktop.Notifications on the bus at the address.
  explicit NotificationService(const std::string &address);
  ~NotificationService();
  NotificationService(const NotificationService &) = delete;
  NotificationService &operator=(const NotificationService &) = delete;

  bool running() const { return ready_; }

  // Waits up to timeoutMs until at least n Notify calls came; all so far.
  std::vector<NotifyCall> waitForNotify(size_t n, int timeoutMs = 5000);
  // Waits until at least n CloseNotification calls came; their ids.
  std::vector<uint32_t> waitForClose(size_t n, int timeoutMs = 5000);
  // What came so far, without waiting.
  std::vector<NotifyCall> notifyCalls();
  // The user chose the action with the key on the notification id.
  void invokeAction(uint32_t id, const std::string &key);

 private:
  void run();
  static int onNotify(sd_bus_message *m, void *userdata, sd_bus_error *error);
  static int onClose(sd_bus_message *m, void *userdata, sd_bus_error *error);
  static int onCapabilities(sd_bus_message *m, void *userdata, sd_bus_error *error);
  static int onServerInfo(sd_bus_message *m, void *userdata, sd_bus_error *error);

  sd_bus *bus_ = nullptr;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stop_ = false;
  bool ready_ = false;
  uint32_t nextId_ = 1;
  std::vector<NotifyCall> calls_;
  std::vector<uint32_t> closed_;
  std::vector<std::pair<uint32_t, std::string>> toInvoke_;
};

}  // namespace testsupport
