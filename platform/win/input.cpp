// Display input to messages: WM_CHAR for the focus window, mouse messages
// for the capture window or the window under the pointer, activation by
// click, and the display's focus and move reports.
#include "input.h"

#include "plat/testclock.h"
#include "dispatch.h"
#include "display_glue.h"
#include "focus.h"
#include "geometry.h"
#include "queue.h"
#include "window_pos.h"

namespace plat::win {
namespace {

namespace disp = plat::display;
using disp::EventType;
using disp::Key;

// Input waiting in one queue beyond this is dropped (a stuck program);
// mouse moves are merged long before.
constexpr size_t kMaxInput = 4096;

bool IsMouse(EventType type) {
  return type == EventType::MouseDown || type == EventType::MouseUp || type == EventType::MouseMove;
}

USHORT KeyboardFlags(uint16_t mods) {
  USHORT fs = 0;
  if (mods & disp::ModShift) fs |= KC_SHIFT;
  if (mods & disp::ModCtrl) fs |= KC_CTRL;
  if (mods & disp::ModAlt) fs |= KC_ALT;
  return fs;
}

// Returns 0 for a key that has no virtual key; RouteKey then leaves KC_VIRTUALKEY off.
USHORT VirtualKeyOf(Key key, uint16_t mods) {
  switch (key) {
    case Key::Enter: return VK_NEWLINE;
    case Key::KeypadEnter: return VK_ENTER;
    case Key::Tab: return (mods & disp::ModShift) ? VK_BACKTAB : VK_TAB;
    case Key::Backspace: return VK_BACKSPACE;
    case Key::Delete: return VK_DELETE;
    case Key::Insert: return VK_INSERT;
    case Key::Home: return VK_HOME;
    case Key::End: return VK_END;
    case Key::Left: return VK_LEFT;
    case Key::Right: return VK_RIGHT;
    case Key::Up: return VK_UP;
    case Key::Down: return VK_DOWN;
    case Key::PageUp: return VK_PAGEUP;
    case Key::PageDown: return VK_PAGEDOWN;
    case Key::Escape: return VK_ESC;
    case Key::Space: return VK_SPACE;
    case Key::Shift: return VK_SHIFT;
    case Key::Ctrl: return VK_CTRL;
    case Key::Alt: return VK_ALT;
    case Key::CapsLock: return VK_CAPSLOCK;
    case Key::NumLock: return VK_NUMLOCK;
    case Key::ScrollLock: return VK_SCRLLOCK;
    case Key::Pause: return VK_PAUSE;
    case Key::PrintScreen: return VK_PRINTSCRN;
    default: break;
  }
  // Relies on the function keys being consecutive in both sets: F3 gives VK_F1 + 2.
  if (key >= Key::F1 && key <= Key::F12) return static_cast<USHORT>(VK_F1 + (static_cast<int>(key) - static_cast<int>(Key::F1)));
  return 0;
}

bool IsModifier(Key key) { return key == Key::Shift || key == Key::Ctrl || key == Key::Alt; }

// The last key pressed, for KC_LONEKEY; only the thread taking input
// changes it, under TreeMutex().
Key g_last_down = Key::None;

// What an event becomes.
struct Routed {
  enum Kind { Drop, Message, Elsewhere } kind = Drop;
  QMSG qmsg = {};
  HWND activate = 0;  // a press on this inactive top-level window activates it
};

// The time is that of making the message, not of the display event, and ptl is in screen
// coordinates whatever the target window is.
QMSG MakeQmsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, const disp::Event &event) {
  QMSG qmsg = {};
  qmsg.hwnd = hwnd;
  qmsg.msg = msg;
  qmsg.mp1 = mp1;
  qmsg.mp2 = mp2;
  qmsg.time = static_cast<ULONG>(PlatClockNowMs());
  qmsg.ptl = {event.screen_x, event.screen_y};
  return qmsg;
}

// The target lives on another thread: the message goes there as a post.
Routed Deliver(const Window &target, const MessageQueue &queue, QMSG qmsg) {
  Routed routed;
  routed.qmsg = qmsg;
  routed.kind = target.queue.get() == &queue ? Routed::Message : Routed::Elsewhere;
  return routed;
}

Routed RouteKey(const disp::Event &event, const MessageQueue &queue) {
  // The focus is read before TreeMutex is taken, so the window may be gone by the lookup. A key
  // with no target, or with a disabled one, is dropped.
  HWND focus = FocusWindow();
  std::lock_guard<std::mutex> lock(TreeMutex());
  std::shared_ptr<Window> target = LookupWindow(focus);
  if (!target || DisabledLocked(*target)) return {};
  bool up = event.type == EventType::KeyUp;
  USHORT fs = KeyboardFlags(event.mods);
  USHORT vk = VirtualKeyOf(event.key, event.mods);
  USHORT chr = 0;
  if (vk) fs |= KC_VIRTUALKEY;
  // A refused character is marked as invalid and leaves chr at 0; it never gets KC_CHAR.
  if (event.char_refused()) {
    fs |= KC_INVALIDCHAR;
  } else if (event.codepoint != 0 && event.ch >= 0) {
    fs |= KC_CHAR;
    chr = static_cast<USHORT>(event.ch);
  }
  if (event.scancode) fs |= KC_SCANCODE;
  if (up) fs |= KC_KEYUP;
  if (event.repeat) fs |= KC_PREVDOWN;
  // Set when a modifier is released and no other key went down after it. Alt down, Alt up sets it;
  // Alt down, F4 down, F4 up, Alt up does not, since F4 replaced Alt in g_last_down. This needs
  // the value from before the release, so NoteKey must run after routing.
  if (up && IsModifier(event.key) && g_last_down == event.key) fs |= KC_LONEKEY;
  // The upper half of mp1 holds a repeat count of 1 in its low byte and the scan code in its high
  // byte.
  MPARAM mp1 = MPFROM2SHORT(fs, MAKESHORT(1, event.scancode & 0xFF));
  MPARAM mp2 = MPFROM2SHORT(chr, vk);
  return Deliver(*target, queue, MakeQmsg(focus, WM_CHAR, mp1, mp2, event));
}

ULONG ButtonMessage(const disp::Event &event) {
  int button = static_cast<int>(event.button);
  // 3 - button exchanges 1 and 2; button 3 is not affected by the swap.
  if (WinQuerySysValue(HWND_DESKTOP, SV_SWAPBUTTON) && (button == 1 || button == 2)) button = 3 - button;
  if (button < 1 || button > 3) return 0;
  ULONG first = button == 1 ? WM_BUTTON1DOWN : button == 2 ? WM_BUTTON2DOWN : WM_BUTTON3DOWN;
  // For each button the message numbers run down, up, double click, hence the offsets 1 and 2.
  // Only a click count of exactly 2 makes a double click.
  if (event.type == EventType::MouseUp) return first + 1;
  return event.clicks == 2 ? first + 2 : first;
}

Routed RouteMouse(const disp::Event &event, const MessageQueue &queue) {
  ULONG msg = event.type == EventType::MouseMove ? WM_MOUSEMOVE : ButtonMessage(event);
  if (!msg) return {};
  HWND capture = CaptureWindow();
  HWND active = ActiveWindow();
  std::lock_guard<std::mutex> lock(TreeMutex());
  std::shared_ptr<Window> top = LookupWindow(static_cast<HWND>(event.user));
  // The event may have waited in the queue while its window was destroyed or given another parent;
  // it is then dropped.
  if (!top || top->parent != HWND_DESKTOP) return {};
  std::shared_ptr<Window> target;
  POINTL point{event.x, event.y};
  std::shared_ptr<Window> captured = LookupWindow(capture);
  Routed routed;
  if (captured) {
    POINTL from = ScreenOriginLocked(*top), to = ScreenOriginLocked(*captured);
    // Converts from the top-level window's coordinates to those of the capture window, passing
    // through the screen. With origins 100, 100 and 130, 110, the point 10, 10 becomes -20, 0;
    // negative values are normal here, as the pointer may be outside the capture window.
    point = {event.x + from.x - to.x, event.y + from.y - to.y};
    target = captured;
  } else {
    target = DeepestAtLocked(top, point);
    // Only a press activates, and only without a capture. DeepestAtLocked has already moved the
    // point into the target's coordinates.
    if (event.type == EventType::MouseDown && top->hwnd != active && !(top->style & WS_DISABLED))
      routed.activate = top->hwnd;
  }
  // The message is dropped but activate is kept, so a press on a disabled child still activates
  // its top-level window.
  if (DisabledLocked(*target)) {
    routed.kind = Routed::Drop;
    return routed;
  }
  MPARAM mp1 = MPFROM2SHORT(static_cast<SHORT>(point.x), static_cast<SHORT>(point.y));
  MPARAM mp2 = MPFROM2SHORT(0, KeyboardFlags(event.mods));
  Routed delivered = Deliver(*target, queue, MakeQmsg(target->hwnd, msg, mp1, mp2, event));
  delivered.activate = routed.activate;
  return delivered;
}

Routed Route(const disp::Event &event, const MessageQueue &queue) {
  if (event.type == EventType::KeyDown || event.type == EventType::KeyUp) return RouteKey(event, queue);
  if (IsMouse(event.type)) return RouteMouse(event, queue);
  return {};
}

// Events that make no message of their own.
void Act(const disp::Event &event) {
  HWND top = static_cast<HWND>(event.user);
  switch (event.type) {
    case EventType::FocusIn:
      // The order matters: a report taken by this call must not also use up a raise.
      // KeepActivation is asked only when the second call has taken the report.
      if (glue::ConsumeOwnFocusIn(event.surface)) return;
      // A window manager that focuses what we only raised is overruled:
      // the keyboard stays where the user has it.
      if (glue::ConsumeRaiseFocusIn(event.surface) && KeepActivation(top)) return;
      DisplayFocusIn(top);
      return;
    case EventType::FocusOut:
      // While an activation or raise of our own is pending, the loss of focus is not passed on.
      if (!glue::OwnActivationPending() && !glue::RaiseFocusPending()) DisplayFocusOut(top);
      return;
    case EventType::Configure:
      // A window manager moved or sized the window: follow it.
      SetWindowPos(top, NULLHANDLE, event.rect.x, event.rect.y, event.rect.width, event.rect.height,
                   SWP_MOVE | SWP_SIZE);
      return;
    case EventType::Minimize:
      // The window manager's own button or task bar: the frame follows.
      SetWindowPos(top, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
      return;
    case EventType::Restore:
      SetWindowPos(top, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE);
      return;
    default:
      return;
  }
}

bool NeedsAction(EventType type) {
  return type == EventType::FocusIn || type == EventType::FocusOut || type == EventType::Configure ||
         type == EventType::Minimize || type == EventType::Restore;
}

void NoteKey(const disp::Event &event) {
  std::lock_guard<std::mutex> lock(TreeMutex());
  if (event.type == EventType::KeyDown) g_last_down = event.key;
  // Only the release of the remembered key clears it. Letting go of a key that was held from
  // earlier leaves a modifier pressed since then as the last one.
  if (event.type == EventType::KeyUp && g_last_down == event.key) g_last_down = Key::None;
}

// Removes the front event only if it is still the one the caller copied. The queue is unlocked
// while an event is routed, so the front may have been taken meanwhile; on false the caller starts
// again.
bool Pop(MessageQueue &queue, uint64_t seq) {
  std::lock_guard<std::mutex> lock(queue.signal->mutex);
  if (queue.input.empty() || queue.input.front().seq != seq) return false;
  queue.input.pop_front();
  return true;
}

bool Matches(const MessageFilter &filter, const QMSG &qmsg) {
  return filter.MessageMatches(qmsg.msg) && filter.WindowMatches(qmsg.hwnd);
}

}  // namespace

void QueueInput(const disp::Event &event) {
  std::shared_ptr<Window> window = LookupWindow(static_cast<HWND>(event.user));
  if (!window || !window->queue) return;
  MessageQueue &queue = *window->queue;
  std::lock_guard<std::mutex> lock(queue.signal->mutex);
  if (queue.destroyed) return;
  auto &input = queue.input;
  // Only the latest place of a run of moves matters; the front may be
  // being taken, so it is never replaced.
  if (event.type == EventType::MouseMove && input.size() >= 2 && input.back().event.type == EventType::MouseMove &&
      input.back().event.surface == event.surface && input.back().event.buttons == event.buttons) {
    // The merged move keeps its sequence number and its place in the line. Moves with other
    // buttons held are kept apart, so a drag does not run into the moves around it.
    input.back().event = event;
  } else {
    // In a full queue the newest event is the one lost, and no waiting thread is woken for it.
    if (input.size() >= kMaxInput) return;
    input.push_back(InputEvent{queue.next_input_seq++, event});
  }
  ++queue.events;
  queue.signal->notify_locked();
}

// Each round copies the front event under the queue's lock, routes it without that lock, and
// removes it only if it is still at the front. Input is taken strictly in order: an event that
// cannot be delivered yet holds back those behind it.
bool TakeInput(MessageQueue &queue, const MessageFilter &filter, bool remove, QMSG *out) {
  for (;;) {
    InputEvent front;
    {
      std::lock_guard<std::mutex> lock(queue.signal->mutex);
      if (queue.input.empty()) return false;
      front = queue.input.front();
    }
    const disp::Event &event = front.event;
    if (NeedsAction(event.type)) {
      // A peek must not change anything, so it stops at such an event and reports no input; a
      // later removing call acts on it and goes on.
      if (!remove) return false;
      if (Pop(queue, front.seq)) Act(event);
      continue;
    }
    Routed routed = Route(event, queue);
    // An event the filter rejects stays at the front for a later call with a wider filter.
    if (routed.kind == Routed::Message && !Matches(filter, routed.qmsg)) return false;
    if (!remove) {
      // A peek also leaves events that would be dropped or sent elsewhere, and reports nothing.
      if (routed.kind != Routed::Message) return false;
      *out = routed.qmsg;
      return true;
    }
    if (!Pop(queue, front.seq)) continue;
    if (event.type == EventType::KeyDown || event.type == EventType::KeyUp) NoteKey(event);
    if (routed.activate) {
      // The press is already out of the queue, so window procedures that fetch messages during
      // activation cannot take it a second time.
      ActivateWindowOf(routed.activate, true);
      // Activation ran window procedures: route again.
      routed = Route(event, queue);
    }
    if (routed.kind == Routed::Elsewhere) {
      // Looked up again because no lock has been held since routing; if the window is gone, the
      // message is lost.
      std::shared_ptr<Window> target = LookupWindow(routed.qmsg.hwnd);
      if (target && target->queue) PostToQueue(*target->queue, routed.qmsg);
      continue;
    }
    if (routed.kind != Routed::Message) continue;
    *out = routed.qmsg;
    return true;
  }
}

}  // namespace plat::win
