// The help instance's requests and the registry of instances.
#include "help_instance.h"

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "plat/helptest.h"

namespace plat::help {

namespace {

// The limit also ends a walk round a ring of owners. It counts the starting window, so the search
// reaches at most 63 steps above it.
constexpr int kMaxChain = 64;  // windows walked up an owner or parent chain

// The mutex guards both containers and also the replacement of an instance's table, which
// serving_instance may read from another thread. Associations hold bare handles, so they do not
// keep an instance alive.
struct Registry {
  std::mutex mutex;
  std::map<HWND, std::shared_ptr<Instance>> instances;
  std::vector<std::pair<HWND, HWND>> associations;  // window -> instance, in the order made
};

// Allocated on first use and never freed, so a call made while static objects are being destroyed
// still finds a live mutex.
Registry &registry() {
  static auto *r = new Registry;
  return *r;
}

bool is_real_window(HWND hwnd) {
  return hwnd != NULLHANDLE && hwnd != HWND_DESKTOP && hwnd != HWND_OBJECT && WinIsWindow(0, hwnd);
}

// The next window up: the owner when there is one, else the parent.
HWND up(HWND hwnd) {
  HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (is_real_window(owner)) return owner;
  HWND parent = WinQueryWindow(hwnd, QW_PARENT);
  return is_real_window(parent) ? parent : NULLHANDLE;
}

// The caller holds r.mutex. A pair whose instance is no longer registered is passed over.
HWND association_of_locked(Registry &r, HWND window) {
  for (const auto &[w, instance] : r.associations)
    if (w == window && r.instances.count(instance)) return instance;
  return NULLHANDLE;
}

TID thread_of(HWND hwnd) {
  TID tid = 0;
  WinQueryWindowProcess(hwnd, nullptr, &tid);
  return tid;
}

// The table item for the frame, its owner, the owner's owner...; null when
// none has one.
const HelpTableEntry *entry_for(const Instance &in, HWND frame) {
  // Follows owners only, never parents. The nearest entry wins even if its extended panel is 0, so
  // a dialog with its own entry hides the one of its owner.
  HWND w = frame;
  for (int i = 0; i < kMaxChain && is_real_window(w); ++i) {
    if (const HelpTableEntry *e = in.table.find(WinQueryWindowUShort(w, QWS_ID))) return e;
    HWND owner = WinQueryWindow(w, QW_OWNER);
    w = is_real_window(owner) ? owner : NULLHANDLE;
  }
  return nullptr;
}

// Gives the ancestor whose parent is the desktop, which may be the window itself. A chain that
// ends anywhere else, such as under HWND_OBJECT, gives NULLHANDLE.
HWND top_level_of(HWND hwnd) {
  HWND w = hwnd;
  for (int i = 0; i < kMaxChain && is_real_window(w); ++i) {
    HWND parent = WinQueryWindow(w, QW_PARENT);
    if (parent == HWND_DESKTOP) return w;
    if (!is_real_window(parent)) return NULLHANDLE;
    w = parent;
  }
  return NULLHANDLE;
}

HWND client_of(HWND frame) {
  HWND client = WinWindowFromID(frame, FID_CLIENT);
  return client ? client : frame;
}

// The frame a request without a window is for (see plat/help.h).
HWND active_frame(const Instance &in) {
  // The choices in order: the window named by HM_SET_ACTIVE_WINDOW, the active window, the
  // uppermost visible one, the earliest associated one. The help window's own frame is skipped in
  // the middle two, as it would otherwise be taken for the program's. The caller must not hold the
  // registry's mutex, because serving_instance locks it and it is not recursive.
  if (is_real_window(in.active)) {
    HWND top = top_level_of(in.active);
    return top ? top : in.active;
  }
  HWND active = WinQueryActiveWindow(HWND_DESKTOP);
  if (is_real_window(active) && active != in.frame && serving_instance(active) == in.hwnd) return active;
  for (HWND w = WinQueryWindow(HWND_DESKTOP, QW_TOP); w; w = WinQueryWindow(w, QW_NEXT)) {
    if (w == in.frame || !WinIsWindowVisible(w)) continue;
    if (serving_instance(w) == in.hwnd) return w;
  }
  Registry &r = registry();
  // Locked only now, after the last call of serving_instance.
  std::lock_guard<std::mutex> lock(r.mutex);
  for (const auto &[w, instance] : r.associations)
    if (instance == in.hwnd && is_real_window(w)) return w;
  return NULLHANDLE;
}

// Returns the code unchanged, so request can wrap a result in it. With no frame to tell, the code
// still goes back to the sender.
ULONG report(const Instance &in, ULONG code) {
  if (code == 0) return 0;
  if (HWND frame = active_frame(in)) WinSendMsg(client_of(frame), HM_ERROR, MPFROMLONG(code), MPVOID);
  return code;
}

// Creates the viewer on first use and refreshes its help-for-help panel on every call, so some
// callers want only that second effect. An id set by HM_REPLACE_HELP_FOR_HELP beats the one of the
// libraries. The viewer keeps a pointer to in.libraries, so that member must be changed in place.
HelpViewer &viewer(Instance &in) {
  if (!in.viewer) {
    in.viewer = std::make_unique<HelpViewer>(&in.libraries);
    in.viewer->set_show_panel_ids(in.show_ids);
  }
  in.viewer->set_help_for_help(in.help_for_help ? in.help_for_help : in.libraries.help_for_help());
  return *in.viewer;
}

bool ensure_window(Instance &in) {
  // Called even when the window exists already: callers use in.viewer without a check once this
  // function has returned true.
  viewer(in);
  if (in.frame && WinIsWindow(in.hab, in.frame) && in.window) return true;
  WinRegisterClass(in.hab, kHelpWindowClass, help_window_proc, CS_SIZEREDRAW, 8);
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON | FCF_TASKLIST;
  HWND client = NULLHANDLE;
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, kHelpWindowClass, in.title.c_str(), 0, 0, 0, &client);
  if (!frame || !client) {
    if (frame) WinDestroyWindow(frame);
    return false;
  }
  in.frame = frame;
  in.window = client;
  // The help window gets a bare pointer, so the instance must outlive it; WM_DESTROY in
  // instance_proc sees to that.
  WinSetWindowPtr(client, 0, &in);
  // At the right of the screen, beside the program's windows.
  const LONG cx = 560, cy = 440;
  const LONG screen_cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  const LONG screen_cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  // On a 1024 x 768 screen this gives x = 1024 - 560 - 16 = 448 and y = (768 - 440) / 2 = 164. A
  // screen too small for the window gets 0. Nothing is shown yet; that is left to
  // show_help_window.
  const LONG x = screen_cx > cx + 16 ? screen_cx - cx - 16 : 0;
  const LONG y = screen_cy > cy ? (screen_cy - cy) / 2 : 0;
  WinSetWindowPos(frame, HWND_TOP, x, y, cx, cy, SWP_MOVE | SWP_SIZE);
  return true;
}

// The new set replaces the old one even when rc reports an error. The viewer is reset because its
// state belongs to the old libraries, and then given the new help-for-help panel.
ULONG reopen_libraries(Instance &in, const std::string &names) {
  std::vector<OpenLibrary> libraries;
  std::string detail;
  ULONG rc = open_libraries(names, &libraries, &detail);
  in.libraries.assign(std::move(libraries));
  if (in.viewer) {
    in.viewer->reset();
    viewer(in);
  }
  return rc;
}

ULONG show_list(Instance &in, bool index) {
  // Tested before the window is made, so a failed request does not bring up an empty one.
  if (in.libraries.empty()) return HMERR_DATABASE_NOT_OPEN;
  if (!ensure_window(in)) return HMERR_NO_MEMORY;
  if (index)
    in.viewer->show_index();
  else
    in.viewer->show_contents();
  show_help_window(in, true);
  return 0;
}

// mp2 decides what mp1 is: a pointer to a panel title for HM_PANELNAME, otherwise a panel id in
// the low 16 bits.
ULONG display_help(Instance &in, MPARAM mp1, MPARAM mp2) {
  if (LONGFROMMP(mp2) == HM_PANELNAME) {
    const char *name = static_cast<const char *>(PVOIDFROMMP(mp1));
    const helpfile::Panel *p = name ? in.libraries.panel_by_title(std::string(name, strnlen(name, 256))) : nullptr;
    if (in.libraries.empty()) return HMERR_DATABASE_NOT_OPEN;
    return p ? display_panel(in, p->id) : HMERR_PANEL_NOT_FOUND;
  }
  USHORT id = SHORT1FROMMP(mp1);
  if (id == 0) {
    // The libraries' own panel, else the window's built-in text: help for
    // help needs no library.
    if (!ensure_window(in)) return HMERR_NO_MEMORY;
    in.viewer->show_help_for_help();
    show_help_window(in, true);
    return 0;
  }
  return display_panel(in, id);
}

// When no panel is defined the program hears of it twice: by HM_EXT_HELP_UNDEFINED from here and,
// as the code goes through report, by HM_ERROR.
ULONG extended_help(Instance &in) {
  HWND frame = active_frame(in);
  if (!frame) return HMERR_NO_FRAME_WND_IN_CHAIN;
  const HelpTableEntry *entry = entry_for(in, frame);
  if (!entry || entry->extended_panel == 0) {
    WinSendMsg(client_of(frame), HM_EXT_HELP_UNDEFINED, MPVOID, MPVOID);
    return HMERR_EXT_HELP_UNDEFINED;
  }
  return display_panel(in, entry->extended_panel);
}

ULONG keys_help(Instance &in) {
  HWND frame = active_frame(in);
  if (!frame) return HMERR_NO_FRAME_WND_IN_CHAIN;
  // The program itself names the panel in its reply; 0 means it has none.
  USHORT panel = SHORT1FROMMR(WinSendMsg(client_of(frame), HM_QUERY_KEYS_HELP, MPVOID, MPVOID));
  return panel ? display_panel(in, panel) : HMERR_NO_KEYS_HELP;
}

// F1 for item `id` of the frame.
BOOL item_help(Instance &in, HWND frame, USHORT id) {
  // Tries the item's own panel, then the program, then the extended panel. Unlike the other help
  // requests this one does not go through report, so a panel that cannot be shown gives FALSE and
  // no HM_ERROR.
  const HelpTableEntry *entry = entry_for(in, frame);
  USHORT panel = 0;
  if (entry && HelpTable::item_panel(*entry, id, &panel) && panel != 0) return display_panel(in, panel) == 0;
  // The entry may have come from an owner of the frame; the program is then told that owner's
  // table id and not the frame's.
  USHORT window = entry ? entry->window : WinQueryWindowUShort(frame, QWS_ID);
  // A nonzero reply means that the program has dealt with the item, so nothing more is shown.
  if (WinSendMsg(client_of(frame), HM_HELPSUBITEM_NOT_FOUND, MPFROMSHORT(static_cast<USHORT>(HLPM_WINDOW)),
                 MPFROM2SHORT(window, id)))
    return TRUE;
  if (entry && entry->extended_panel != 0) return display_panel(in, entry->extended_panel) == 0;
  WinSendMsg(client_of(frame), HM_EXT_HELP_UNDEFINED, MPVOID, MPVOID);
  return FALSE;
}

// Locked because serving_instance searches tables from any thread. The constant 0 lets request use
// the call as its success result.
ULONG set_table(Instance &in, HelpTable table) {
  Registry &r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  in.table = std::move(table);
  return 0;
}

MRESULT test_state(Instance &in, PLATHELPSTATE *state) {
  if (!state) return MRFROMLONG(FALSE);
  *state = PLATHELPSTATE{};
  state->hwndHelpWindow = in.window;
  state->hwndHelpFrame = in.frame;
  state->fVisible = in.frame && WinIsWindowVisible(in.frame);
  // -1 stands for no selected link, since 0 is a valid index. Without a viewer the view fields
  // keep their zeros.
  state->lSelectedLink = -1;
  if (in.viewer) {
    const HelpViewer &v = *in.viewer;
    state->ulView = static_cast<ULONG>(v.view());
    state->idPanel = v.view() == HelpViewer::View::panel ? v.panel_id() : 0;
    state->lSelectedLink = v.selected_link();
    if (v.selected_link() >= 0) state->idSelected = v.layout().links[static_cast<size_t>(v.selected_link())];
    state->ulFirstLine = static_cast<ULONG>(v.first_line());
    state->cLines = static_cast<ULONG>(v.layout().lines.size());
    state->cLinks = static_cast<ULONG>(v.layout().links.size());
    state->cHistory = static_cast<ULONG>(v.history_depth());
    state->cx = v.cx();
    state->cy = v.cy();
  }
  return MRFROMLONG(TRUE);
}

MRESULT test_link(const Instance &in, TestLink *link) {
  if (!link || !in.viewer || link->index >= in.viewer->layout().links.size()) return MRFROMLONG(FALSE);
  const Layout &layout = in.viewer->layout();
  link->target = layout.links[link->index];
  link->text.clear();
  // A link broken across lines consists of several runs. They are joined by a space: "Printing"
  // and "a file" give "Printing a file".
  for (const Line &line : layout.lines)
    for (const Run &run : line.runs)
      if (run.link == static_cast<int>(link->index)) link->text += (link->text.empty() ? "" : " ") + run.text;
  return MRFROMLONG(TRUE);
}

MRESULT test_draw(Instance &in, const TestDraw *draw) {
  if (!draw || !draw->hps || draw->cx < 1 || draw->cy < 1) return MRFROMLONG(FALSE);
  HelpViewer &v = viewer(in);
  // The viewer is shared with the real help window, so its size is put back after the drawing. No
  // help window is needed for this.
  LONG cx = v.cx(), cy = v.cy();
  v.set_size(draw->cx, draw->cy);
  v.draw(draw->hps);
  v.set_size(cx, cy);
  return MRFROMLONG(TRUE);
}

MRESULT request(Instance &in, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case HM_DISPLAY_HELP:
      return MRFROMLONG(report(in, display_help(in, mp1, mp2)));
    case HM_EXT_HELP:
      return MRFROMLONG(report(in, extended_help(in)));
    case HM_KEYS_HELP:
      return MRFROMLONG(report(in, keys_help(in)));
    case HM_HELP_INDEX:
      return MRFROMLONG(report(in, show_list(in, true)));
    case HM_HELP_CONTENTS:
      return MRFROMLONG(report(in, show_list(in, false)));
    case HM_DISMISS_WINDOW:
      show_help_window(in, false);
      return MRFROMLONG(0);
    case HM_REPLACE_HELP_FOR_HELP:
      in.help_for_help = SHORT1FROMMP(mp1);
      if (in.viewer) viewer(in);  // F1 in the help window follows at once
      return MRFROMLONG(0);
    case HM_SET_ACTIVE_WINDOW:
      in.active = HWNDFROMMP(mp1);
      return MRFROMLONG(0);
    case HM_LOAD_HELP_TABLE: {
      // Loaded into a local table first, so a failure leaves the instance with the one it had. mp2
      // carries the module handle, as WinLoadHelpTable packs it.
      HelpTable table;
      ULONG rc = load_help_table(HWNDFROMMP(mp2), SHORT1FROMMP(mp1), &table);
      return MRFROMLONG(rc ? rc : set_table(in, std::move(table)));
    }
    case HM_SET_HELP_TABLE: {
      HelpTable table;
      // This message has no room for a module, so the one given when the instance was created is
      // used.
      ULONG rc = help_table_from(static_cast<const HELPTABLE *>(PVOIDFROMMP(mp1)), in.table_module, &table);
      return MRFROMLONG(rc ? rc : set_table(in, std::move(table)));
    }
    case HM_SET_HELP_WINDOW_TITLE: {
      const char *title = static_cast<const char *>(PVOIDFROMMP(mp1));
      set_title(in, title ? std::string(title, strnlen(title, 255)) : "");
      return MRFROMLONG(0);
    }
    case HM_SET_SHOW_PANEL_ID: {
      ULONG how = LONGFROMMP(mp1);
      // Any value other than toggle and show hides the ids. The choice is kept in the instance
      // too, for a viewer that is created later.
      in.show_ids = how == CMIC_TOGGLE_PANEL_ID ? !in.show_ids : how == CMIC_SHOW_PANEL_ID;
      if (in.viewer) in.viewer->set_show_panel_ids(in.show_ids);
      if (in.window) {
        sync_scroll_bar(in);
        WinInvalidateRect(in.window, nullptr, FALSE);
      }
      return MRFROMLONG(0);
    }
    case HM_SET_HELP_LIBRARY_NAME: {
      const char *names = static_cast<const char *>(PVOIDFROMMP(mp1));
      return MRFROMLONG(reopen_libraries(in, names ? std::string(names, strnlen(names, 4096)) : ""));
    }
    case kHmItemHelp:
      return MRFROMLONG(item_help(in, HWNDFROMMP(mp1), SHORT1FROMMP(mp2)));
    case kHmTestState:
      return test_state(in, static_cast<PLATHELPSTATE *>(PVOIDFROMMP(mp1)));
    case kHmTestDraw:
      return test_draw(in, static_cast<const TestDraw *>(PVOIDFROMMP(mp1)));
    case kHmTestLink:
      return test_link(in, static_cast<TestLink *>(PVOIDFROMMP(mp1)));
    default:
      return nullptr;
  }
}

}  // namespace

void register_instance(const std::shared_ptr<Instance> &instance) {
  Registry &r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.instances[instance->hwnd] = instance;
}

// Returns a shared reference, so the instance stays valid for the caller even if it is
// unregistered meanwhile.
std::shared_ptr<Instance> find_instance(HWND hwnd) {
  Registry &r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.instances.find(hwnd);
  return it == r.instances.end() ? nullptr : it->second;
}

void unregister_instance(HWND hwnd) {
  Registry &r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.instances.erase(hwnd);
  // The associations go with the instance, so its windows can be served by another one.
  std::erase_if(r.associations, [hwnd](const auto &a) { return a.second == hwnd; });
}

// NULLHANDLE as the instance only removes the window's association, and succeeds even if there was
// none. An unknown instance is refused before anything is erased, so the old association survives.
bool associate(HWND instance, HWND window) {
  if (!is_real_window(window)) return false;
  Registry &r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  if (instance != NULLHANDLE && !r.instances.count(instance)) return false;
  // Clears the window's earlier association, so each window has at most one, and sweeps out
  // windows that no longer exist.
  std::erase_if(r.associations, [window](const auto &a) { return a.first == window || !WinIsWindow(0, a.first); });
  if (instance != NULLHANDLE) r.associations.emplace_back(window, instance);
  return true;
}

HWND associated_instance(HWND window) {
  HWND w = window;
  for (int i = 0; i < kMaxChain && is_real_window(w); ++i) {
    {
      // The lock is taken anew for each window and released before up queries the next one.
      Registry &r = registry();
      std::lock_guard<std::mutex> lock(r.mutex);
      if (HWND instance = association_of_locked(r, w)) return instance;
    }
    w = up(w);
  }
  return NULLHANDLE;
}

// An explicit association on the window or above it comes first. Otherwise an instance of the
// window's own thread serves it if its table has an entry for the window or for one of its owners.
HWND serving_instance(HWND window) {
  if (HWND instance = associated_instance(window)) return instance;
  if (!is_real_window(window)) return NULLHANDLE;
  const TID tid = thread_of(window);
  std::vector<std::shared_ptr<Instance>> candidates;
  {
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // The map is ordered by handle, so with several matches the instance with the highest handle
    // wins, whatever the order of creation.
    for (auto it = r.instances.rbegin(); it != r.instances.rend(); ++it)
      if (it->second->tid == tid) candidates.push_back(it->second);
  }
  // The shared references taken above keep each candidate readable, even if it is unregistered
  // between the two locks.
  for (const auto &in : candidates) {
    Registry &r = registry();
    std::unique_lock<std::mutex> lock(r.mutex);
    // Reads only the table (guarded) and the window chain (no lock needed).
    HWND w = window;
    for (int i = 0; i < kMaxChain && is_real_window(w); ++i) {
      if (in->table.find(WinQueryWindowUShort(w, QWS_ID))) return in->hwnd;
      HWND owner = WinQueryWindow(w, QW_OWNER);
      w = is_real_window(owner) ? owner : NULLHANDLE;
    }
  }
  return NULLHANDLE;
}

ULONG display_panel(Instance &in, USHORT panel) {
  // Both checks precede ensure_window, so a failed request neither opens the help window nor
  // changes what it shows.
  if (in.libraries.empty()) return HMERR_DATABASE_NOT_OPEN;
  if (!in.libraries.panel(panel)) return HMERR_PANEL_NOT_FOUND;
  if (!ensure_window(in)) return HMERR_NO_MEMORY;
  in.viewer->show_panel(panel);
  show_help_window(in, true);
  return 0;
}

void show_help_window(Instance &in, bool show) {
  if (!in.frame || !WinIsWindow(in.hab, in.frame)) return;
  if (show) {
    sync_scroll_bar(in);
    if (in.window) WinInvalidateRect(in.window, nullptr, FALSE);
    // On top and active, so the keys of the help window reach it at once.
    ULONG fl = SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE;
    // A minimized frame would stay minimized if it were only shown and activated.
    if (WinQueryWindowULong(in.frame, QWL_STYLE) & WS_MINIMIZED) fl |= SWP_RESTORE;
    WinSetWindowPos(in.frame, HWND_TOP, 0, 0, 0, 0, fl);
    if (in.window) WinSetFocus(HWND_DESKTOP, in.window);
  } else {
    // The frame is hidden and not destroyed; ensure_window finds it again for the next request.
    WinShowWindow(in.frame, FALSE);
    if (in.viewer) in.viewer->reset();
  }
}

void set_title(Instance &in, const std::string &title) {
  // Kept even when there is no window yet; ensure_window uses it as the title when it creates one.
  in.title = title;
  if (in.frame) WinSetWindowText(in.frame, in.title.c_str());
}

MRESULT EXPENTRY instance_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      // mp1 is the pointer that WinCreateHelpInstance passed as the create parameter. FALSE lets
      // the creation go on.
      WinSetWindowPtr(hwnd, 0, PVOIDFROMMP(mp1));
      return MRFROMLONG(FALSE);
    case WM_DESTROY: {
      // Held here so the instance outlives its help window's last messages.
      std::shared_ptr<Instance> in = find_instance(hwnd);
      // Unregistered before the help window is destroyed, so lookups made during that no longer
      // find this instance. The reference is null if the window ends before it was registered.
      unregister_instance(hwnd);
      if (in && in->frame && WinIsWindow(in->hab, in->frame)) WinDestroyWindow(in->frame);
      if (in) in->frame = in->window = NULLHANDLE;
      // Messages that arrive after this go to the default procedure, because the pointer below is
      // then null.
      WinSetWindowPtr(hwnd, 0, nullptr);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    default:
      break;
  }
  auto *in = static_cast<Instance *>(WinQueryWindowPtr(hwnd, 0));
  // Requests are picked out by number, so a new message handled in request must lie between these
  // two to arrive there.
  if (in && msg >= HM_DISMISS_WINDOW && msg <= kHmTestLink) return request(*in, msg, mp1, mp2);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace plat::help
