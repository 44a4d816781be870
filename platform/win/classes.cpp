// Window classes: one registry for the process, by exact name.
#include <algorithm>
#include <cstring>
#include <map>

#include "window.h"

namespace plat::win {
namespace {

constexpr size_t kMaxClassName = 255;
constexpr ULONG kMaxWindowData = 65536;

struct Registry {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<const WindowClass>> classes;
};

Registry &Classes() {
  static auto *registry = new Registry;
  return *registry;
}

}  // namespace

std::shared_ptr<const WindowClass> FindClass(const char *name) {
  if (!name) return nullptr;
  Registry &registry = Classes();
  std::lock_guard<std::mutex> lock(registry.mutex);
  auto found = registry.classes.find(name);
  return found == registry.classes.end() ? nullptr : found->second;
}

}  // namespace plat::win

using namespace plat::win;

extern "C" {

BOOL APIENTRY WinRegisterClass(HAB, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, ULONG cbWindowData) {
  if (!pszClassName || !*pszClassName) return FALSE;
  if (strnlen(pszClassName, kMaxClassName + 1) > kMaxClassName) return FALSE;
  if (cbWindowData > kMaxWindowData) return FALSE;
  auto window_class = std::make_shared<WindowClass>();
  window_class->name = pszClassName;
  window_class->proc = pfnWndProc ? pfnWndProc : WinDefWindowProc;
  window_class->style = flStyle;
  window_class->cb_window_data = cbWindowData;
  Registry &registry = Classes();
  std::lock_guard<std::mutex> lock(registry.mutex);
  // Registering again is how a class is brought up to date (a control may
  // register its helper class each time it is made); windows made before
  // keep the class they were made with.
  registry.classes[window_class->name] = window_class;
  return TRUE;
}

BOOL APIENTRY WinQueryClassInfo(HAB, PCSZ pszClassName, PCLASSINFO pClassInfo) {
  if (!pClassInfo) return FALSE;
  std::shared_ptr<const WindowClass> window_class = FindClass(pszClassName);
  if (!window_class) return FALSE;
  pClassInfo->flClassStyle = window_class->style;
  pClassInfo->pfnWindowProc = window_class->proc;
  pClassInfo->cbWindowData = window_class->cb_window_data;
  return TRUE;
}

LONG APIENTRY WinQueryClassName(HWND hwnd, LONG cchMax, PCH pch) {
  std::shared_ptr<Window> window = LookupWindow(hwnd);
  if (!window || !pch || cchMax <= 0) return 0;
  const std::string &name = window->window_class->name;
  size_t count = std::min(name.size(), static_cast<size_t>(cchMax - 1));
  memcpy(pch, name.data(), count);
  pch[count] = '\0';
  return static_cast<LONG>(count);
}

}  // extern "C"
