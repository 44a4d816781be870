// What every backend shares: the sink, the wake pipe, the session signals
// and the click counter.
#include "display.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>

#include "platform/core/cp437.h"

namespace plat::display {
namespace {

// One pipe for the whole process: a signal handler can only write a byte.
std::atomic<int> g_signal_read{-1};
std::atomic<int> g_signal_write{-1};
std::once_flag g_signals_once;

void on_session_signal(int) {
  int saved = errno;
  char byte = 's';
  int fd = g_signal_write.load(std::memory_order_relaxed);
  if (fd >= 0) (void)!write(fd, &byte, 1);
  errno = saved;
}

void install_session_signals() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  g_signal_read.store(fds[0]);
  g_signal_write.store(fds[1]);
  struct sigaction action = {};
  action.sa_handler = on_session_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
}

// Reads everything from a non-blocking pipe; true when any byte was `wanted`
// (0: any byte at all).
bool drain(int fd, char wanted) {
  if (fd < 0) return false;
  bool seen = false;
  char buffer[64];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      for (ssize_t i = 0; i < n; ++i) seen = seen || wanted == 0 || buffer[i] == wanted;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return seen;
  }
}

}  // namespace

struct Display::SinkState {
  std::recursive_mutex mutex;  // the sink may call back into the display
  EventSink sink;
  bool session_end_pending = false;
  std::atomic<bool> watching_signals{false};
  std::atomic<bool> stop{false};
};

Display::Display() : sink_(std::make_unique<SinkState>()) {
  if (pipe2(wake_pipe_, O_CLOEXEC | O_NONBLOCK) != 0) wake_pipe_[0] = wake_pipe_[1] = -1;
}

Display::~Display() {
  for (int fd : wake_pipe_)
    if (fd >= 0) close(fd);
}

void Display::set_sink(EventSink sink) {
  std::lock_guard<std::recursive_mutex> lock(sink_->mutex);
  sink_->sink = std::move(sink);
  if (sink_->sink && sink_->session_end_pending) {
    sink_->session_end_pending = false;
    Event event;
    event.type = EventType::SessionEnd;
    sink_->sink(event);
  }
}

void Display::deliver(const Event &event) {
  if (event.type == EventType::None) return;
  std::lock_guard<std::recursive_mutex> lock(sink_->mutex);
  if (!sink_->sink) {
    // The end of the session must not be lost to a sink set a moment later.
    if (event.type == EventType::SessionEnd) sink_->session_end_pending = true;
    return;
  }
  sink_->sink(event);
}

void Display::wake() {
  char byte = 'w';
  if (wake_pipe_[1] >= 0) (void)!write(wake_pipe_[1], &byte, 1);
}

bool Display::drain_wakes() { return drain(wake_pipe_[0], 'w'); }

void Display::nudge() {
  char byte = 'n';
  if (wake_pipe_[1] >= 0) (void)!write(wake_pipe_[1], &byte, 1);
}

void Display::watch_session_signals() {
  std::call_once(g_signals_once, install_session_signals);
  sink_->watching_signals.store(true);
  nudge();  // the backend's thread starts polling the signal pipe
}

int Display::session_fd() const {
  return sink_->watching_signals.load() ? g_signal_read.load() : -1;
}

bool Display::drain_session_signals() { return drain(session_fd(), 0); }

void Display::request_stop() {
  sink_->stop.store(true);
  nudge();
}

bool Display::stop_requested() const { return sink_->stop.load(); }

int ClickCounter::press(SurfaceId surface, MouseButton button, int x, int y, uint32_t time_ms) {
  bool near = std::abs(x - x_) <= kDoubleClickDistance && std::abs(y - y_) <= kDoubleClickDistance;
  // Unsigned difference: server time stamps wrap.
  bool soon = static_cast<uint32_t>(time_ms - time_) <= kDoubleClickMs;
  if (clicks_ == 1 && surface == surface_ && button == button_ && near && soon) {
    clicks_ = 2;
  } else {
    clicks_ = 1;  // a third click starts a new pair
  }
  surface_ = surface, button_ = button, x_ = x, y_ = y, time_ = time_ms;
  return clicks_;
}

void fill_char(Event &event) {
  event.ch = event.codepoint == 0 ? -1 : cp437::from_unicode(event.codepoint);
}

char32_t char_of_key(Key key) {
  switch (key) {
    case Key::Enter:
    case Key::KeypadEnter: return U'\r';
    case Key::Tab: return U'\t';
    case Key::Backspace: return U'\b';
    case Key::Escape: return 0x1B;
    case Key::Space: return U' ';
    default: return 0;
  }
}

}  // namespace plat::display
