// Presentation parameters: a window's own colours and font.
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "plat/win.h"
#include "window.h"

namespace {

// Values are small: a colour or a font name; anything larger is refused.
constexpr ULONG kMaxParamBytes = 1024;

using plat::win::LookupWindow;
using plat::win::TreeMutex;

// Children that would see the change: those that do not set id themselves.
void collect_inheritors(HWND hwnd, ULONG id, std::vector<HWND> *out) {
  auto window = LookupWindow(hwnd);
  if (!window) return;
  // A child that sets id itself is skipped with its whole subtree: a query from below it stops at
  // that child's value and does not see the change above.
  for (HWND child : window->children) {
    auto c = LookupWindow(child);
    if (!c || c->pres_params.count(id)) continue;
    out->push_back(child);
    collect_inheritors(child, id, out);
  }
}

// Collects the handles under the tree lock but sends after releasing it: a WM_PRESPARAMCHANGED
// handler may well call WinQueryPresParam, which takes the same non-recursive mutex. Callers must
// not hold it either.
void notify(HWND hwnd, ULONG id) {
  std::vector<HWND> targets{hwnd};
  {
    std::lock_guard<std::mutex> lock(TreeMutex());
    collect_inheritors(hwnd, id, &targets);
  }
  for (HWND target : targets) WinSendMsg(target, WM_PRESPARAMCHANGED, MPFROMLONG(id), MPVOID);
}

}  // namespace

extern "C" {

BOOL APIENTRY WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam) {
  if (cbParam > kMaxParamBytes || (cbParam && !pbParam)) return FALSE;
  {
    std::lock_guard<std::mutex> lock(TreeMutex());
    auto window = LookupWindow(hwnd);
    // The root takes no values, and the query's climb stops before it.
    if (!window || plat::win::IsRoot(hwnd)) return FALSE;
    window->pres_params[id] = std::string(static_cast<const char *>(pbParam), cbParam);
  }
  notify(hwnd, id);
  return TRUE;
}

BOOL APIENTRY WinRemovePresParam(HWND hwnd, ULONG id) {
  {
    std::lock_guard<std::mutex> lock(TreeMutex());
    auto window = LookupWindow(hwnd);
    // erase returns 0 when the window has no value of its own; an inherited one cannot be removed
    // here, and nobody is notified.
    if (!window || !window->pres_params.erase(id)) return FALSE;
  }
  notify(hwnd, id);
  return TRUE;
}

ULONG APIENTRY WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG pulIdFound, ULONG cbBuf, PVOID pbBuf,
                                 ULONG fs) {
  std::lock_guard<std::mutex> lock(TreeMutex());
  for (HWND at = hwnd; at && !plat::win::IsRoot(at);) {
    auto window = LookupWindow(at);
    if (!window) break;
    // The nearer window wins over the order of the ids: id2 on the window itself beats id1 on its
    // parent. On one window id1 comes first.
    for (ULONG id : {id1, id2}) {
      if (id == 0) continue;
      auto found = window->pres_params.find(id);
      if (found == window->pres_params.end()) continue;
      ULONG n = static_cast<ULONG>(found->second.size());
      // Cut to the buffer: a 10-byte value with cbBuf 4 returns 4, not the full size.
      if (n > cbBuf) n = cbBuf;
      if (n && pbBuf) memcpy(pbBuf, found->second.data(), n);
      if (pulIdFound) *pulIdFound = id;
      return n;
    }
    if (fs & QPF_NOINHERIT) break;
    at = window->parent;
  }
  if (pulIdFound) *pulIdFound = 0;
  return 0;
}

}  // extern "C"
