// The X11 display's input method: dead keys, compose sequences and input
// method servers turn key presses into characters through XIM, one input
// context per surface.  Without an input method keys are looked up one by
// one, as XLookupString does.
//
// The method opens at the first key press rather than with the display:
// the built-in one parses the locale's whole compose table (half a
// megabyte of heap), which a dispatcher nobody types into never needs.
// That first press is filtered through the contexts made for it, so a
// dead key or compose key typed first composes as any other.
#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <string>

#include "x11_impl.h"

namespace plat::display {
namespace {

bool codeset_is_utf8() {
  const char *codeset = nl_langinfo(CODESET);
  return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// Xlib takes the character set and the compose table from LC_CTYPE as it
// stands when the input method opens, and keeps them.  The layer's own
// text handling stays in the locale the process has, so a UTF-8 locale is
// only lent for the opening: the user's own when it is UTF-8.
bool lend_utf8_locale() {
  for (const char *name : {"", "C.UTF-8", "en_US.UTF-8"})
    if (std::setlocale(LC_CTYPE, name) && codeset_is_utf8() && XSupportsLocale()) return true;
  return false;
}

void on_input_method_destroyed(XIM, XPointer client_data, XPointer) {
  // Called from inside Xlib (event thread, mutex held there): only marks.
  static_cast<X11Display::Impl *>(static_cast<void *>(client_data))->im_lost.store(true);
}

XIMStyle pick_style(XIM im) {
  XIMStyles *styles = nullptr;
  if (XGetIMValues(im, XNQueryInputStyle, &styles, nullptr) != nullptr || !styles) return 0;
  // The layer draws no preedit text of its own: the input method shows
  // what is being composed in its own window, or nothing.
  XIMStyle wanted[] = {XIMPreeditNothing | XIMStatusNothing, XIMPreeditNone | XIMStatusNone,
                       XIMPreeditNothing | XIMStatusNone, XIMPreeditNone | XIMStatusNothing};
  XIMStyle found = 0;
  for (XIMStyle style : wanted) {
    for (unsigned short i = 0; i < styles->count_styles && !found; ++i)
      if (styles->supported_styles[i] == style) found = style;
    if (found) break;
  }
  XFree(styles);
  return found;
}

// The first character of UTF-8 text, 0 when there is none or it is broken.
char32_t first_char(const std::string &utf8, size_t &length) {
  length = 0;
  if (utf8.empty()) return 0;
  auto byte = [&](size_t i) { return static_cast<unsigned char>(utf8[i]); };
  unsigned char lead = byte(0);
  size_t count = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (count == 0 || count > utf8.size()) return 0;
  char32_t c = count == 1 ? lead : lead & (0x7F >> count);
  for (size_t i = 1; i < count; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (byte(i) & 0x3F);
  }
  length = count;
  return c;
}

}  // namespace

std::u32string decode_utf8(const std::string &utf8) {
  std::u32string out;
  size_t at = 0;
  while (at < utf8.size()) {
    size_t length = 0;
    char32_t c = first_char(utf8.substr(at, 4), length);
    if (length == 0) {
      ++at;  // a broken byte stands for nothing
      continue;
    }
    out += c;
    at += length;
  }
  return out;
}

void X11Display::Impl::open_input_method() {
  std::string saved = std::setlocale(LC_CTYPE, nullptr) ? std::setlocale(LC_CTYPE, nullptr) : "C";
  if (lend_utf8_locale()) {
    // XMODIFIERS may name an input method server; the built-in one (dead
    // keys, the compose table) stands in when it does not answer.
    if (XSetLocaleModifiers("")) im = XOpenIM(dpy, nullptr, nullptr, nullptr);
    if (!im && XSetLocaleModifiers("@im=none")) im = XOpenIM(dpy, nullptr, nullptr, nullptr);
  }
  std::setlocale(LC_CTYPE, saved.c_str());
  if (!im) return;
  im_style = pick_style(im);
  if (!im_style) {
    XCloseIM(im);
    im = nullptr;
    return;
  }
  XIMCallback destroyed = {reinterpret_cast<XPointer>(this), on_input_method_destroyed};
  XSetIMValues(im, XNDestroyCallback, &destroyed, nullptr);
}

// Mutex held, on the event thread.  The locale is lent process-wide for
// the opening (Xlib reads it only from there); the C library keeps every
// locale it loaded, and the rendering libraries read the locale's name
// once at start-up, so the other threads see no more than a moment's
// other character type, in which the layer converts nothing.
void X11Display::Impl::open_input_method_for_keys() {
  if (im_tried) return;
  im_tried = true;
  open_input_method();
  if (!im) return;
  for (auto &[id, surface] : surfaces) make_input_context(*surface);
  if (X11Surface *surface = find(focused); surface && surface->ic) XSetICFocus(surface->ic);
}

void X11Display::Impl::close_input_method() {
  for (auto &[id, surface] : surfaces) drop_input_context(*surface);
  if (im && !im_lost.load()) XCloseIM(im);
  im = nullptr;
}

void X11Display::Impl::make_input_context(X11Surface &surface) {
  if (!im || im_lost.load() || surface.ic) return;
  surface.ic = XCreateIC(im, XNInputStyle, im_style, XNClientWindow, surface.window, XNFocusWindow, surface.window,
                         nullptr);
  if (!surface.ic) return;
  long wanted = 0;
  if (XGetICValues(surface.ic, XNFilterEvents, &wanted, nullptr) == nullptr && (wanted & ~kSurfaceEventMask))
    XSelectInput(dpy, surface.window, kSurfaceEventMask | wanted);
}

void X11Display::Impl::drop_input_context(X11Surface &surface) {
  // A lost input method took its contexts with it.
  if (surface.ic && !im_lost.load()) XDestroyIC(surface.ic);
  surface.ic = nullptr;
}

void X11Display::Impl::forget_lost_input_method() {
  if (!im_lost.load() || !im) return;
  for (auto &[id, surface] : surfaces) surface->ic = nullptr;
  im = nullptr;
  im_lost.store(false);
  im_tried = false;  // the next key press asks again (a restarted server, or the built-in one)
}

bool X11Display::Impl::filtered_by_input_method(XEvent &event) {
  std::lock_guard<std::mutex> lock(mutex);
  if (event.type == KeyPress) open_input_method_for_keys();
  forget_lost_input_method();
  if (!im) return false;
  // The method may rewrite the event (the key of a finished sequence comes
  // back as a made-up press of key code 0).
  const bool press = event.type == KeyPress;
  const unsigned code = press ? event.xkey.keycode & 0xFF : 0;
  bool filtered = XFilterEvent(&event, xlib::kNone);
  forget_lost_input_method();
  if (filtered && press && code != 0) {
    // The key is part of a sequence (a dead key, a compose key, the last
    // key of it): its release means nothing either.
    composing.set(code);
  }
  return filtered;
}

bool X11Display::Impl::release_of_filtered_key(const XKeyEvent &key) {
  unsigned code = key.keycode & 0xFF;
  if (key.type != KeyRelease || !composing.test(code)) return false;
  composing.reset(code);
  return true;
}

void X11Display::Impl::focus_input_context(SurfaceId id, bool focused) {
  std::lock_guard<std::mutex> lock(mutex);
  forget_lost_input_method();
  X11Surface *surface = find(id);
  if (!surface || !surface->ic) return;
  if (focused) {
    XSetICFocus(surface->ic);
  } else {
    XUnsetICFocus(surface->ic);
  }
}

bool X11Display::Impl::look_up_press(XKeyEvent &key, SurfaceId id, KeySym &sym, std::string &utf8) {
  std::lock_guard<std::mutex> lock(mutex);
  forget_lost_input_method();
  X11Surface *surface = find(id);
  if (!surface || !surface->ic) return false;
  char buffer[64];
  Status status = 0;
  int length = Xutf8LookupString(surface->ic, &key, buffer, sizeof buffer, &sym, &status);
  if (status == XBufferOverflow) {
    std::string big(static_cast<size_t>(length), '\0');
    length = Xutf8LookupString(surface->ic, &key, big.data(), length, &sym, &status);
    utf8 = status == XLookupChars || status == XLookupBoth ? big.substr(0, static_cast<size_t>(length)) : "";
  } else {
    utf8 = status == XLookupChars || status == XLookupBoth ? std::string(buffer, static_cast<size_t>(length)) : "";
  }
  if (status != XLookupKeySym && status != XLookupBoth) sym = 0;
  return true;
}

}  // namespace plat::display
