// The help instance behind the handle WinCreateHelpInstance gives: an
// object window of its thread whose procedure answers the HM_ requests,
// the registry of instances and associations, and the help window.
#pragma once

#include <memory>
#include <string>

#include "help_library.h"
#include "help_table.h"
#include "help_viewer.h"
#include "plat/help.h"

namespace plat::help {

struct Instance {
  HWND hwnd = NULLHANDLE;    // the instance's object window
  HAB hab = NULLHANDLE;
  TID tid = 0;               // the thread that owns it
  HMODULE table_module = 0;  // where tables from the resources come from
  HelpTable table;           // written on the instance's thread under the registry lock
  LibrarySet libraries;
  std::string title;
  USHORT help_for_help = 0;  // HM_REPLACE_HELP_FOR_HELP; 0: the libraries'
  bool show_ids = false;
  HWND active = NULLHANDLE;  // HM_SET_ACTIVE_WINDOW
  std::unique_ptr<HelpViewer> viewer;
  HWND frame = NULLHANDLE;   // the help window's frame, once made
  HWND window = NULLHANDLE;  // its client, which shows the viewer and takes the keys
};

// Requests that only the layer sends to an instance (so they run on its
// thread): F1 help for an item, and the test hooks of plat/helptest.h.
inline constexpr ULONG kHmItemHelp = 0x0F1C;  // mp1 frame, mp2 item id
inline constexpr ULONG kHmTestState = 0x0F1D; // mp1 PPLATHELPSTATE
inline constexpr ULONG kHmTestDraw = 0x0F1E;  // mp1 TestDraw*
inline constexpr ULONG kHmTestLink = 0x0F1F;  // mp1 TestLink*

struct TestDraw {
  HPS hps;
  LONG cx, cy;
};

struct TestLink {
  ULONG index;
  USHORT target;
  std::string text;
};

// The window procedures of the instance and of the help window.
MRESULT EXPENTRY instance_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY help_window_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
inline constexpr const char *kInstanceClass = "PlatHelpInstance";
inline constexpr const char *kHelpWindowClass = "PlatHelpWindow";

// Registry.  The instance stays alive while its object window does.
void register_instance(const std::shared_ptr<Instance> &instance);
std::shared_ptr<Instance> find_instance(HWND hwnd);
void unregister_instance(HWND hwnd);
bool associate(HWND instance, HWND window);  // instance 0 ends the window's association
// The instance associated with the window or its owner or parent chain.
HWND associated_instance(HWND window);
// The instance that serves the window (see plat/help.h): associated, else
// one of the window's thread whose table knows it.
HWND serving_instance(HWND window);

// Shows a panel in the help window; 0 or an HMERR_ code.
ULONG display_panel(Instance &in, USHORT panel);
// Shows the help window as it is (restored when it was minimised, on top,
// active, the keyboard in its client), or hides it; hiding ends what it
// showed, so the next request starts afresh.
void show_help_window(Instance &in, bool show);
// Sets the window's scroll bar from the viewer's position.
void sync_scroll_bar(Instance &in);
// The text the help window's title bar shows.
void set_title(Instance &in, const std::string &title);

}  // namespace plat::help
