// The message trace (PLAT_TRACE=1) and the names of messages.
#include "trace.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "plat/wintest.h"
#include "queue.h"

namespace plat::win::trace {
namespace {

struct NamedMessage {
  ULONG msg;
  const char *name;
};

// MessageName searches this table first, so a number listed here keeps this name even if
// RegisterMessageName is given another one for it.
constexpr NamedMessage kWindowManagerMessages[] = {
    {WM_NULL, "WM_NULL"},
    {WM_CREATE, "WM_CREATE"},
    {WM_DESTROY, "WM_DESTROY"},
    {WM_CLOSE, "WM_CLOSE"},
    {WM_QUIT, "WM_QUIT"},
    {WM_SAVEAPPLICATION, "WM_SAVEAPPLICATION"},
    {WM_TIMER, "WM_TIMER"},
    {WM_ENABLE, "WM_ENABLE"},
    {WM_SHOW, "WM_SHOW"},
    {WM_SETWINDOWPARAMS, "WM_SETWINDOWPARAMS"},
    {WM_QUERYWINDOWPARAMS, "WM_QUERYWINDOWPARAMS"},
    {WM_COMMAND, "WM_COMMAND"},
    {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
    {WM_HELP, "WM_HELP"},
    {WM_CONTROL, "WM_CONTROL"},
    {WM_CONTROLPOINTER, "WM_CONTROLPOINTER"},
    {WM_PRESPARAMCHANGED, "WM_PRESPARAMCHANGED"},
    {WM_SYSCOLORCHANGE, "WM_SYSCOLORCHANGE"},
    {WM_SYSVALUECHANGED, "WM_SYSVALUECHANGED"},
    {WM_MOVE, "WM_MOVE"},
    {WM_SIZE, "WM_SIZE"},
    {WM_ADJUSTWINDOWPOS, "WM_ADJUSTWINDOWPOS"},
    {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
    {WM_CALCVALIDRECTS, "WM_CALCVALIDRECTS"},
    {WM_PAINT, "WM_PAINT"},
    {WM_ERASEBACKGROUND, "WM_ERASEBACKGROUND"},
    {WM_ACTIVATE, "WM_ACTIVATE"},
    {WM_SETFOCUS, "WM_SETFOCUS"},
    {WM_FOCUSCHANGE, "WM_FOCUSCHANGE"},
    {WM_SETSELECTION, "WM_SETSELECTION"},
    {WM_MINMAXFRAME, "WM_MINMAXFRAME"},
    {WM_QUERYTRACKINFO, "WM_QUERYTRACKINFO"},
    {WM_TRACKFRAME, "WM_TRACKFRAME"},
    {WM_FORMATFRAME, "WM_FORMATFRAME"},
    {WM_UPDATEFRAME, "WM_UPDATEFRAME"},
    {WM_QUERYFRAMECTLCOUNT, "WM_QUERYFRAMECTLCOUNT"},
    {WM_CALCFRAMERECT, "WM_CALCFRAMERECT"},
    {WM_SETICON, "WM_SETICON"},
    {WM_QUERYICON, "WM_QUERYICON"},
    {WM_SETBORDERSIZE, "WM_SETBORDERSIZE"},
    {WM_QUERYBORDERSIZE, "WM_QUERYBORDERSIZE"},
    {WM_SETACCELTABLE, "WM_SETACCELTABLE"},
    {WM_QUERYACCELTABLE, "WM_QUERYACCELTABLE"},
    {WM_TRANSLATEACCEL, "WM_TRANSLATEACCEL"},
    {WM_FLASHWINDOW, "WM_FLASHWINDOW"},
    {WM_OWNERPOSCHANGE, "WM_OWNERPOSCHANGE"},
    {WM_INITMENU, "WM_INITMENU"},
    {WM_MENUSELECT, "WM_MENUSELECT"},
    {WM_MENUEND, "WM_MENUEND"},
    {WM_NEXTMENU, "WM_NEXTMENU"},
    {WM_INITDLG, "WM_INITDLG"},
    {WM_QUERYDLGCODE, "WM_QUERYDLGCODE"},
    {WM_MATCHMNEMONIC, "WM_MATCHMNEMONIC"},
    {WM_SUBSTITUTESTRING, "WM_SUBSTITUTESTRING"},
    {WM_DRAWITEM, "WM_DRAWITEM"},
    {WM_MEASUREITEM, "WM_MEASUREITEM"},
    {WM_VSCROLL, "WM_VSCROLL"},
    {WM_HSCROLL, "WM_HSCROLL"},
    {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
    {WM_BUTTON1DOWN, "WM_BUTTON1DOWN"},
    {WM_BUTTON1UP, "WM_BUTTON1UP"},
    {WM_BUTTON1DBLCLK, "WM_BUTTON1DBLCLK"},
    {WM_BUTTON2DOWN, "WM_BUTTON2DOWN"},
    {WM_BUTTON2UP, "WM_BUTTON2UP"},
    {WM_BUTTON2DBLCLK, "WM_BUTTON2DBLCLK"},
    {WM_BUTTON3DOWN, "WM_BUTTON3DOWN"},
    {WM_BUTTON3UP, "WM_BUTTON3UP"},
    {WM_BUTTON3DBLCLK, "WM_BUTTON3DBLCLK"},
    {WM_CHAR, "WM_CHAR"},
    {WM_HITTEST, "WM_HITTEST"},
    {WM_BEGINDRAG, "WM_BEGINDRAG"},
    {WM_ENDDRAG, "WM_ENDDRAG"},
    {WM_CONTEXTMENU, "WM_CONTEXTMENU"},
};

// Names made up at run time ("WM_USER+5") and those that controls
// register, kept for the whole run so the pointers handed out stay valid.
struct Names {
  // Guards names. std::map does not move its entries when others are added, so text already handed
  // out stays put while names for other numbers come in.
  std::mutex mutex;
  std::map<ULONG, std::string> names;
};

// Made on first use and never deleted, so a message traced while the process shuts down still
// finds the map. The language makes the first call safe when several threads reach it together.
Names &TheNames() {
  static auto *names = new Names;
  return *names;
}

// -1 until the environment has been read.
std::atomic<int> g_enabled{-1};
// Each thread counts its own nested calls, so one thread's sends do not shift another's
// indentation. Call raises it and Return lowers it.
thread_local int t_depth = 0;

// Used as the width of an empty string in the "%*s" of each line, which prints that many spaces:
// depth 3 gives 6.
int Indent() { return t_depth * 2; }

}  // namespace

// Reads the environment only while the state is still -1, then answers from the stored 0 or 1.
// Just the exact text "1" switches the trace on; an unset variable, "0" or "yes" leaves it off.
bool Enabled() {
  int state = g_enabled.load(std::memory_order_relaxed);
  if (state < 0) {
    const char *setting = std::getenv("PLAT_TRACE");
    state = setting && std::strcmp(setting, "1") == 0 ? 1 : 0;
    g_enabled.store(state);
  }
  return state != 0;
}

// Stores 0 or 1 and never -1, so after a call before the first Enabled() the environment is not
// consulted.
void SetEnabled(bool on) { g_enabled.store(on ? 1 : 0); }

// Looks in the fixed table, then among the stored names, and otherwise makes a name and stores it,
// so the next call for that number finds it. WM_USER + 5 becomes "WM_USER+5"; an unnamed number
// below WM_USER is shown in hex with at least four digits, 0x123 as "0x0123".
const char *MessageName(ULONG msg) {
  for (const NamedMessage &named : kWindowManagerMessages)
    if (named.msg == msg) return named.name;
  Names &names = TheNames();
  std::lock_guard<std::mutex> lock(names.mutex);
  auto found = names.names.find(msg);
  if (found != names.names.end()) return found->second.c_str();
  char text[32];
  if (msg >= WM_USER)
    std::snprintf(text, sizeof text, "WM_USER+%u", static_cast<unsigned>(msg - WM_USER));
  else
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(msg));
  // The map keeps its own copy of the text, and the pointer returned is into that copy; the local
  // buffer is gone once this returns.
  return names.names.emplace(msg, text).first->second.c_str();
}

// Copies the name, so the caller's string need not outlive the call. A null name is ignored.
void RegisterMessageName(ULONG msg, const char *name) {
  if (!name) return;
  Names &names = TheNames();
  std::lock_guard<std::mutex> lock(names.mutex);
  names.names[msg] = name;
}

// Prints first and deepens afterwards, so a call and its return line up. An outer call prints at 0
// spaces, a call nested in it at 2, and their returns at 2 and then 0. It does not look at
// Enabled() itself.
void Call(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, const char *how) {
  std::fprintf(stderr, "plat[%u] %*s> %08X %s %s mp1=%p mp2=%p\n", static_cast<unsigned>(CurrentThreadId()),
               Indent(), "", static_cast<unsigned>(hwnd), MessageName(msg), how, mp1, mp2);
  ++t_depth;
}

void Return(HWND hwnd, ULONG msg, MRESULT result) {
  // Lowered before printing, to match the indent of the Call line. A return whose call was not
  // traced, as when the trace is switched on in the middle of a call, leaves the depth at 0.
  if (t_depth > 0) --t_depth;
  std::fprintf(stderr, "plat[%u] %*s< %08X %s = %p\n", static_cast<unsigned>(CurrentThreadId()), Indent(), "",
               static_cast<unsigned>(hwnd), MessageName(msg), result);
}

// Leaves the depth alone: posting runs no window procedure here, so nothing nests beneath this
// line.
void Post(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, bool accepted) {
  std::fprintf(stderr, "plat[%u] %*s+ %08X %s posted mp1=%p mp2=%p%s\n", static_cast<unsigned>(CurrentThreadId()),
               Indent(), "", static_cast<unsigned>(hwnd), MessageName(msg), mp1, mp2,
               accepted ? "" : " (refused)");
}

// A null detail drops the colon as well; the text is replaced by "" because "%s" must not be given
// a null pointer. what has no such check and must not be null.
void Note(const char *what, HWND hwnd, const char *detail) {
  std::fprintf(stderr, "plat[%u] %*s* %08X %s%s%s\n", static_cast<unsigned>(CurrentThreadId()), Indent(), "",
               static_cast<unsigned>(hwnd), what, detail ? ": " : "", detail ? detail : "");
}

}  // namespace plat::win::trace

// C entry point to the same names. The text belongs to the trace, and the caller must not free it.
extern "C" PCSZ PlatTestMessageName(ULONG msg) { return plat::win::trace::MessageName(msg); }
