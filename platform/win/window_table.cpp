// The handle table of windows, the two root windows and the tree links.
#include <algorithm>

#include "platform/core/handle_table.h"
#include "window.h"

namespace plat::win {
namespace {

HandleTable<Window> &Table() {
  static auto *table = new HandleTable<Window>(0x8);
  return *table;
}

std::shared_ptr<Window> MakeRoot(HWND hwnd, const char *class_name, ULONG style) {
  auto window_class = std::make_shared<WindowClass>();
  window_class->name = class_name;
  window_class->proc = WinDefWindowProc;
  auto root = std::make_shared<Window>();
  root->hwnd = hwnd;
  root->window_class = window_class;
  root->proc = WinDefWindowProc;
  root->style = style;
  root->life = Life::Alive;
  return root;
}

// The roots have no queue: messages to them run the default procedure on
// the sender's thread.  Both live for the whole process.
const std::shared_ptr<Window> &DesktopRoot() {
  static auto *root = new std::shared_ptr<Window>(MakeRoot(HWND_DESKTOP, "Desktop", WS_VISIBLE));
  return *root;
}

const std::shared_ptr<Window> &ObjectRoot() {
  static auto *root = new std::shared_ptr<Window>(MakeRoot(HWND_OBJECT, "Object", 0));
  return *root;
}

}  // namespace

std::mutex &TreeMutex() {
  static auto *mutex = new std::mutex;
  return *mutex;
}

bool IsRoot(HWND hwnd) { return hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT; }

std::shared_ptr<Window> LookupWindow(HWND hwnd) {
  if (hwnd == HWND_DESKTOP) return DesktopRoot();
  if (hwnd == HWND_OBJECT) return ObjectRoot();
  return Table().get(hwnd);
}

HWND AddWindow(const std::shared_ptr<Window> &window) {
  HWND hwnd = Table().insert(window);
  window->hwnd = hwnd;
  return hwnd;
}

void RemoveWindow(HWND hwnd) { Table().remove(hwnd); }

void ForEachWindow(const std::function<void(const std::shared_ptr<Window> &)> &f) {
  Table().for_each([&](uint32_t, const std::shared_ptr<Window> &window) { f(window); });
}

void LinkChild(Window &parent, HWND child, HWND insert_behind) {
  auto &children = parent.children;
  if (insert_behind == HWND_BOTTOM) {
    children.push_back(child);
    return;
  }
  auto sibling = std::find(children.begin(), children.end(), insert_behind);
  // HWND_TOP, or a window that is not a sibling: the top.
  if (insert_behind == HWND_TOP || sibling == children.end()) {
    children.insert(children.begin(), child);
  } else {
    children.insert(sibling + 1, child);
  }
}

void UnlinkChild(Window &parent, HWND child) {
  auto &children = parent.children;
  children.erase(std::remove(children.begin(), children.end(), child), children.end());
}

}  // namespace plat::win
