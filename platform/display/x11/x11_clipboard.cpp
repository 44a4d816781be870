// The X11 display's clipboard: owning CLIPBOARD and reading it.
//
// We offer TARGETS, UTF8_STRING, TEXT (as UTF-8) and STRING (Latin-1, with
// '?' for what Latin-1 lacks).  We read UTF8_STRING, else STRING, and keep
// what CP437 can hold.  Incremental (INCR) transfers are not done: text too
// large for one property is refused on both sides.
#include <chrono>
#include <vector>

#include "platform/core/cp437.h"
#include "x11_impl.h"

namespace plat::display {
namespace {

ClipboardText decoded(const std::string &data, bool utf8) {
  cp437::Decoded d = utf8 ? cp437::from_utf8(data) : cp437::from_latin1(data);
  ClipboardText result;
  result.status = ClipStatus::Ok;
  result.text = std::move(d.bytes);
  result.dropped = d.refused;
  return result;
}

}  // namespace

// The limit counts CP437 bytes, before the text grows in UTF-8. The text is stored and the
// selection claimed under one lock, so the event thread cannot answer a request from a half-made
// state.
bool X11Display::set_clipboard_text(std::string_view cp437_text) {
  Impl &x = *impl_;
  if (x.dead.load() || cp437_text.size() > kMaxClipboardBytes) return false;
  std::string utf8 = cp437::to_utf8(cp437_text);
  std::lock_guard<std::mutex> lock(x.mutex);
  x.clip_utf8 = std::move(utf8);
  x.clip_owned = true;
  XSetSelectionOwner(x.dpy, x.atoms.clipboard, x.clip_window, CurrentTime);
  // XSetSelectionOwner reports no failure, so the server is asked who owns the selection now; if
  // it is not our window, the stored text is dropped again.
  bool owned = XGetSelectionOwner(x.dpy, x.atoms.clipboard) == x.clip_window;
  if (!owned) {
    x.clip_owned = false;
    x.clip_utf8.clear();
  }
  nudge_if_queued();
  return owned;
}

void X11Display::clear_clipboard() {
  Impl &x = *impl_;
  if (x.dead.load()) return;
  std::lock_guard<std::mutex> lock(x.mutex);
  // Without this check we would take the selection away from another client that owns it.
  if (!x.clip_owned) return;
  x.clip_owned = false;
  x.clip_utf8.clear();
  XSetSelectionOwner(x.dpy, x.atoms.clipboard, xlib::kNone, CurrentTime);
  XFlush(x.dpy);
  nudge_if_queued();
}

ClipboardText X11Display::get_clipboard_text(int timeout_ms) {
  Impl &x = *impl_;
  ClipboardText result;
  // The answer comes through the event thread, which must not wait for itself.
  if (x.dead.load() || std::this_thread::get_id() == x.thread.get_id()) return result;
  {
    // Our own text needs no trip through the server. The lock ends with this block because the
    // event thread takes the same mutex to answer other clients, and must not be held up while we
    // wait below.
    std::lock_guard<std::mutex> lock(x.mutex);
    if (x.clip_owned) return decoded(x.clip_utf8, true);
  }
  // There is a single x.read slot, so readers go one at a time.
  std::lock_guard<std::mutex> turn(x.read_turn);
  Window owner = XGetSelectionOwner(x.dpy, x.atoms.clipboard);
  nudge_if_queued();
  if (owner == xlib::kNone) {
    result.status = ClipStatus::Empty;
    return result;
  }
  // One deadline covers both targets: with 500 ms, a refusal of UTF8_STRING after 200 ms leaves
  // 300 ms for STRING. A negative timeout counts as 0.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeout_ms, 0));
  for (Atom target : {x.atoms.utf8_string, static_cast<Atom>(XA_STRING)}) {
    {
      // The slot must be armed before the request goes out; take_selection_notify discards an
      // answer that finds nobody waiting.
      std::lock_guard<std::mutex> lock(x.read_mutex);
      x.read = ClipboardRead{};
      x.read.waiting = true;
      x.read.target = target;
    }
    XConvertSelection(x.dpy, x.atoms.clipboard, target, x.atoms.transfer, x.clip_window, CurrentTime);
    XFlush(x.dpy);
    nudge_if_queued();
    std::unique_lock<std::mutex> lock(x.read_mutex);
    // The predicate also covers an answer that came before this wait began.
    if (!x.read_done.wait_until(lock, deadline, [&] { return x.read.done; })) {
      x.read.waiting = false;
      result.status = ClipStatus::Timeout;
      return result;
    }
    x.read.waiting = false;
    if (x.read.refused) {
      result.status = ClipStatus::Refused;
      continue;  // try the next form
    }
    // The type the owner stated decides; the target we asked for counts only when the type is
    // neither of the two. An answer typed STRING to a UTF8_STRING request is thus read as Latin-1.
    bool utf8 = x.read.type == x.atoms.utf8_string || (x.read.type != XA_STRING && target == x.atoms.utf8_string);
    return decoded(x.read.data, utf8);
  }
  // Reached when both forms were refused, with the status still Refused.
  return result;
}

void X11Display::Impl::handle_clipboard_event(XEvent &event) {
  switch (event.type) {
    case SelectionRequest:
      answer_selection_request(event.xselectionrequest);
      break;
    case SelectionClear:
      // Once this is noted, requests are refused and get_clipboard_text asks the new owner instead
      // of using our text.
      if (event.xselectionclear.selection == atoms.clipboard) {
        std::lock_guard<std::mutex> lock(mutex);
        clip_owned = false;
        clip_utf8.clear();
      }
      break;
    case SelectionNotify:
      take_selection_notify(event.xselection);
      break;
    default:
      break;
  }
}

// Writes the data to the requestor's window first and sends the notify last, since the notify
// tells the requestor that the property is ready. A request we cannot serve still gets a reply,
// with no property, so the requestor need not wait for a timeout.
void X11Display::Impl::answer_selection_request(const XSelectionRequestEvent &request) {
  XSelectionEvent reply = {};
  reply.type = SelectionNotify;
  reply.display = dpy;
  reply.requestor = request.requestor;
  reply.selection = request.selection;
  reply.target = request.target;
  reply.time = request.time;
  reply.property = xlib::kNone;  // refused unless filled in below
  // Old clients name no property: the target's name is used then.
  Atom property = request.property != xlib::kNone ? request.property : request.target;
  std::string text;
  bool owned;
  {
    // The text is copied so that the conversion and the X calls run without the lock.
    std::lock_guard<std::mutex> lock(mutex);
    owned = clip_owned && request.selection == atoms.clipboard;
    if (owned) text = clip_utf8;
  }
  if (owned) {
    if (request.target == atoms.targets) {
      Atom targets[] = {atoms.targets, atoms.utf8_string, atoms.text, XA_STRING};
      // Format 32 makes Xlib read an array of longs, which is what Atom values are, even where a
      // long has 64 bits.
      XChangeProperty(dpy, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char *>(targets), 4);
      reply.property = property;
    } else if (request.target == atoms.utf8_string || request.target == atoms.text ||
               request.target == XA_STRING) {
      Atom type = atoms.utf8_string;
      if (request.target == XA_STRING) {
        cp437::Decoded back = cp437::from_utf8(text);
        text = cp437::to_latin1(back.bytes);
        type = XA_STRING;
      }
      // Larger text leaves reply.property at none, which the requestor sees as a refusal.
      if (text.size() <= max_property_bytes) {
        XChangeProperty(dpy, request.requestor, property, type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(text.data()), static_cast<int>(text.size()));
        reply.property = property;
      }
    }
  }
  XSendEvent(dpy, request.requestor, False, NoEventMask, reinterpret_cast<XEvent *>(&reply));
  XFlush(dpy);
}

void X11Display::Impl::take_selection_notify(const XSelectionEvent &notify) {
  std::lock_guard<std::mutex> lock(read_mutex);
  // Only the answer to the current request may fill the slot; the target tells a late UTF8_STRING
  // answer from the STRING one now awaited.
  bool wanted = read.waiting && !read.done && notify.selection == atoms.clipboard && notify.target == read.target;
  if (notify.property == xlib::kNone) {
    if (wanted) {
      read.refused = true;
      read.done = true;
      read_done.notify_all();
    }
    return;
  }
  // Read and delete the property in one go, at most what a clipboard of
  // kMaxClipboardBytes CP437 characters can take in UTF-8.
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char *data = nullptr;
  long longs = static_cast<long>(kMaxClipboardBytes);  // 4 bytes each
  // This comes before the check of wanted so that a late answer's property is removed too. The
  // server deletes it only when the whole value was returned, that is when after is 0.
  int status = XGetWindowProperty(dpy, clip_window, notify.property, 0, longs, True, AnyPropertyType, &type,
                                  &format, &count, &after, &data);
  if (!wanted) {
    if (data) XFree(data);
    return;  // an answer that came after its reader gave up
  }
  // A nonzero after means the value is longer than the limit. Refusing still sets done below, so
  // the reader wakes at once and tries the next target.
  if (status != Success || type == atoms.incr || format != 8 || after > 0) {
    read.refused = true;
  } else {
    read.type = type;
    read.data.assign(reinterpret_cast<const char *>(data), count);
  }
  if (data) XFree(data);
  read.done = true;
  read_done.notify_all();
}

}  // namespace plat::display
