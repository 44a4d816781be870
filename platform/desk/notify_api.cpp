// Desktop notifications over the session bus.  One thread owns the bus
// connection: it blocks in poll() on the bus and on a wake-up descriptor
// (with no timeout but the bus's own for a call it waits on), sends what
// the program asks for and posts the service's answers to the program's
// window.  The program's calls only queue work and wake it.
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <systemd/sd-bus.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include "platform/core/cp437.h"
#include "platform/core/datadir.h"
#include "bus_library.h"
#include "notify_markup.h"
#include "plat/desk.h"
#include "plat/errors.h"
#include "plat/win.h"

namespace plat::notify {
namespace {

constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";
constexpr char kInterface[] = "org.freedesktop.Notifications";
// The key of the default action (a click on the notification itself).
constexpr char kDefaultKey[] = "default";

struct Job {
  enum Kind { kShow, kClose } kind = kShow;
  ULONG tag = 0;
  ULONG flags = 0;
  std::string app, icon, summary, body;
  ULONG urgency = NOTIFY_URGENCY_NORMAL;
  std::vector<std::string> labels;
};

// What the thread knows of one tag's notification.
struct Shown {
  uint32_t id = 0;         // the service's id, 0 while not known
  bool waiting = false;    // a Notify call has not been answered yet
  bool open = false;       // shown, as far as we know
  bool close_after = false;  // closed while its id was still coming
  std::optional<Job> next;   // shown again while its id was still coming
  std::vector<std::string> keys;  // action keys, by index
};

class Notifier;

struct CallContext {
  Notifier *notifier;
  ULONG tag;
};

class Notifier {
 public:
  Notifier(const BusLibrary &sd, sd_bus *bus, int wake, HWND hwnd, ULONG msg)
      : sd_(sd), bus_(bus), wake_(wake), hwnd_(hwnd), msg_(msg) {}
  ~Notifier() {
    sd_.flush_close_unref(bus_);
    ::close(wake_);
  }

  APIRET Subscribe() {
    if (sd_.match_signal(bus_, nullptr, kService, kPath, kInterface, "ActionInvoked", OnAction, this) < 0)
      return ERROR_NOT_SUPPORTED;
    if (sd_.match_signal(bus_, nullptr, kService, kPath, kInterface, "NotificationClosed", OnClosed, this) < 0)
      return ERROR_NOT_SUPPORTED;
    return NO_ERROR;
  }

  void Start() {
    thread_ = std::thread([this] {
      pthread_setname_np(pthread_self(), "plat-notify");
      Run();
    });
  }

  void Stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    Wake();
    if (thread_.joinable()) thread_.join();
  }

  void Queue(Job job) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      jobs_.push_back(std::move(job));
    }
    Wake();
  }

 private:
  void Wake() {
    uint64_t one = 1;
    ssize_t n = ::write(wake_, &one, sizeof one);
    (void)n;
  }

  void Run() {
    for (;;) {
      std::deque<Job> jobs;
      bool stopping;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping = stopping_;
        jobs.swap(jobs_);
      }
      for (Job &job : jobs) Do(std::move(job));
      if (stopping) {
        CloseAll();
        break;
      }
      int r;
      while ((r = sd_.process(bus_, nullptr)) > 0) {
      }
      // The bus is gone (the session ended): nothing more will come.
      if (r < 0) {
        WaitForStop();
        break;
      }
      Poll();
    }
  }

  void WaitForStop() {
    for (;;) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return;
        jobs_.clear();
      }
      pollfd p = {wake_, POLLIN, 0};
      if (::poll(&p, 1, -1) > 0) Drain();
    }
  }

  void Drain() {
    uint64_t count;
    ssize_t n = ::read(wake_, &count, sizeof count);
    (void)n;
  }

  void Poll() {
    pollfd fds[2] = {{sd_.get_fd(bus_), static_cast<short>(sd_.get_events(bus_)), 0}, {wake_, POLLIN, 0}};
    uint64_t until = UINT64_MAX;
    int timeout = -1;
    if (sd_.get_timeout(bus_, &until) >= 0 && until != UINT64_MAX) {
      timespec now = {};
      clock_gettime(CLOCK_MONOTONIC, &now);
      uint64_t now_us = static_cast<uint64_t>(now.tv_sec) * 1000000u + static_cast<uint64_t>(now.tv_nsec) / 1000u;
      timeout = until <= now_us ? 0 : static_cast<int>((until - now_us + 999) / 1000);
    }
    if (::poll(fds, 2, timeout) > 0 && (fds[1].revents & POLLIN)) Drain();
  }

  void Do(Job job) {
    Shown &shown = shown_[job.tag];
    if (job.kind == Job::kClose) {
      shown.next.reset();
      if (shown.waiting) {
        shown.close_after = true;
      } else if (shown.open) {
        CloseNow(shown);
      }
      return;
    }
    if ((job.flags & NOTIFY_ONLY_IF_SHOWN) && !shown.open && !shown.waiting) return;
    if (shown.waiting) {
      // The replacement needs the id of what it replaces.
      shown.next = std::move(job);
      shown.close_after = false;
      return;
    }
    Send(job, shown);
  }

  // The program is going: nobody would hear its notifications' actions.
  void CloseAll() {
    for (auto &[tag, shown] : shown_)
      if (shown.open) CloseNow(shown);
    sd_.flush(bus_);
  }

  void CloseNow(Shown &shown) {
    sd_.call_method_async(bus_, nullptr, kService, kPath, kInterface, "CloseNotification", nullptr, nullptr, "u",
                             shown.id);
    shown.open = false;
  }

  void Send(const Job &job, Shown &shown) {
    sd_bus_message *m = nullptr;
    if (sd_.message_new_method_call(bus_, &m, kService, kPath, kInterface, "Notify") < 0) return;
    std::vector<std::string> keys;
    for (size_t i = 0; i < job.labels.size(); ++i) keys.push_back(i == 0 ? kDefaultKey : "a" + std::to_string(i));
    uint32_t replaces = shown.open ? shown.id : 0;
    bool ok = sd_.message_append(m, "susss", job.app.c_str(), replaces, job.icon.c_str(), job.summary.c_str(),
                                    job.body.c_str()) >= 0 &&
              sd_.message_open_container(m, 'a', "s") >= 0;
    for (size_t i = 0; ok && i < keys.size(); ++i)
      ok = sd_.message_append(m, "ss", keys[i].c_str(), job.labels[i].c_str()) >= 0;
    ok = ok && sd_.message_close_container(m) >= 0 &&
         sd_.message_append(m, "a{sv}", 1, "urgency", "y", static_cast<uint8_t>(job.urgency)) >= 0 &&
         sd_.message_append(m, "i", static_cast<int32_t>(-1)) >= 0;
    sd_bus_slot *slot = nullptr;
    auto *context = new CallContext{this, job.tag};
    if (ok && sd_.call_async(bus_, &slot, m, OnNotifyReply, context, 0) >= 0) {
      sd_.slot_set_destroy_callback(slot, [](void *p) { delete static_cast<CallContext *>(p); });
      sd_.slot_set_floating(slot, 1);
      sd_.slot_unref(slot);
      shown.waiting = true;
      shown.keys = std::move(keys);
    } else {
      delete context;
    }
    sd_.message_unref(m);
  }

  static int OnNotifyReply(sd_bus_message *m, void *userdata, sd_bus_error *) {
    auto *context = static_cast<CallContext *>(userdata);
    Notifier *self = context->notifier;
    Shown &shown = self->shown_[context->tag];
    shown.waiting = false;
    uint32_t id = 0;
    // No service, or it refused: quietly nothing is shown.
    if (self->sd_.message_is_method_error(m, nullptr) || self->sd_.message_read(m, "u", &id) < 0 || id == 0) {
      shown.open = false;
    } else {
      shown.id = id;
      shown.open = true;
    }
    if (shown.close_after) {
      shown.close_after = false;
      if (shown.open) self->CloseNow(shown);
    } else if (shown.next) {
      Job next = std::move(*shown.next);
      shown.next.reset();
      self->Send(next, shown);
    }
    return 0;
  }

  // The tag whose notification has the service's id, if any.
  Shown *FindById(uint32_t id, ULONG *tag) {
    if (id == 0) return nullptr;
    for (auto &[t, shown] : shown_)
      if (shown.id == id) {
        *tag = t;
        return &shown;
      }
    return nullptr;
  }

  static int OnAction(sd_bus_message *m, void *userdata, sd_bus_error *) {
    auto *self = static_cast<Notifier *>(userdata);
    uint32_t id = 0;
    const char *key = nullptr;
    if (self->sd_.message_read(m, "us", &id, &key) < 0 || !key) return 0;
    ULONG tag = 0;
    Shown *shown = self->FindById(id, &tag);
    if (!shown) return 0;  // another program's notification
    for (size_t i = 0; i < shown->keys.size(); ++i)
      if (shown->keys[i] == key) WinPostMsg(self->hwnd_, self->msg_, MPFROMLONG(tag), MPFROMLONG(static_cast<ULONG>(i)));
    return 0;
  }

  static int OnClosed(sd_bus_message *m, void *userdata, sd_bus_error *) {
    auto *self = static_cast<Notifier *>(userdata);
    uint32_t id = 0, reason = 0;
    if (self->sd_.message_read(m, "uu", &id, &reason) < 0) return 0;
    ULONG tag = 0;
    if (Shown *shown = self->FindById(id, &tag)) shown->open = false;
    return 0;
  }

  const BusLibrary &sd_;
  sd_bus *bus_;
  int wake_;
  HWND hwnd_;
  ULONG msg_;
  std::thread thread_;
  std::mutex mutex_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::map<ULONG, Shown> shown_;  // the thread's alone
};

std::mutex &the_mutex() {
  static std::mutex mutex;
  return mutex;
}

std::unique_ptr<Notifier> &the() {
  static std::unique_ptr<Notifier> notifier;
  return notifier;
}

std::string utf8(PCSZ text) { return cp437::to_utf8(text ? text : ""); }

// A bare icon name is the program's own icon when it lies beside the data
// directory (installed or in the build tree, which an icon theme may not
// know); else the service looks the name up in its theme.
std::string icon_for(PCSZ icon) {
  std::string name = icon ? icon : "";
  if (name.empty() || name.find('/') != std::string::npos) return name;
  std::string file = data_directory() + "/../icons/hicolor/48x48/apps/" + name + ".png";
  struct stat st = {};
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return name;
  char real[4096];
  return ::realpath(file.c_str(), real) ? std::string(real) : file;
}

// Where the service's answers go, from PlatNotifyStart on.  The bus is
// connected at the first notification rather than at the start, so a
// session in which nothing is shown never loads the bus library.
struct Target {
  HWND hwnd = NULLHANDLE;
  ULONG msg = 0;
  bool started = false;
  bool unreachable = false;  // the last try found no bus or no library
};

Target &target() {
  static Target t;
  return t;
}

// Whether a session bus is named at all, without connecting to it.
bool bus_named() {
  const char *address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return true;
  const char *runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat st = {};
  return runtime && *runtime && ::stat((std::string(runtime) + "/bus").c_str(), &st) == 0;
}

// the_mutex() held.  The notifier, connected now if it is not yet.
APIRET connect_locked() {
  if (the()) return NO_ERROR;
  Target &t = target();
  const BusLibrary *sd = bus_library();
  sd_bus *bus = nullptr;
  if (!sd || sd->open_user(&bus) < 0) {
    t.unreachable = true;
    return ERROR_NOT_SUPPORTED;
  }
  int wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake < 0) {
    sd->flush_close_unref(bus);
    return ERROR_TOO_MANY_OPEN_FILES;
  }
  auto notifier = std::make_unique<Notifier>(*sd, bus, wake, t.hwnd, t.msg);
  if (APIRET rc = notifier->Subscribe(); rc != NO_ERROR) {
    t.unreachable = true;
    return rc;
  }
  notifier->Start();
  the() = std::move(notifier);
  t.unreachable = false;
  return NO_ERROR;
}

}  // namespace
}  // namespace plat::notify

using namespace plat::notify;

extern "C" {

APIRET PlatNotifyStart(HWND hwnd, ULONG msg) {
  std::lock_guard<std::mutex> lock(the_mutex());
  Target &t = target();
  if (t.started) return NO_ERROR;
  if (!bus_named()) return ERROR_NOT_SUPPORTED;
  t = Target{hwnd, msg, true, false};
  return NO_ERROR;
}

APIRET PlatNotifyShow(ULONG tag, const NOTIFYREQUEST *request, ULONG flags) {
  if (!request || request->cActions > NOTIFY_MAX_ACTIONS) return ERROR_INVALID_PARAMETER;
  Job job;
  job.kind = Job::kShow;
  job.tag = tag;
  job.flags = flags;
  job.app = utf8(request->appName);
  job.icon = icon_for(request->icon);
  job.summary = utf8(request->summary);
  job.body = body_markup(request->body ? request->body : "");
  job.urgency = request->urgency > NOTIFY_URGENCY_CRITICAL ? NOTIFY_URGENCY_NORMAL : request->urgency;
  for (ULONG i = 0; i < request->cActions; ++i) job.labels.push_back(utf8(request->actions[i]));
  std::lock_guard<std::mutex> lock(the_mutex());
  if (!target().started) return ERROR_NOT_SUPPORTED;
  if (APIRET rc = connect_locked(); rc != NO_ERROR) return rc;
  the()->Queue(std::move(job));
  return NO_ERROR;
}

APIRET PlatNotifyClose(ULONG tag) {
  Job job;
  job.kind = Job::kClose;
  job.tag = tag;
  std::lock_guard<std::mutex> lock(the_mutex());
  const Target &t = target();
  if (!t.started || (t.unreachable && !the())) return ERROR_NOT_SUPPORTED;
  if (!the()) return NO_ERROR;  // nothing was shown yet
  the()->Queue(std::move(job));
  return NO_ERROR;
}

void PlatNotifyStop(void) {
  std::unique_ptr<Notifier> notifier;
  {
    std::lock_guard<std::mutex> lock(the_mutex());
    notifier = std::move(the());
    target() = Target{};
  }
  if (notifier) notifier->Stop();
}

}  // extern "C"
