// Modules: the program (handle 0) and the named modules whose resources the
// generated code registers at start-up.  The modules are linked into the
// running program, so "loading" one only counts; nothing is ever unloaded
// and resource bytes stay valid for the life of the process.
#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/datadir.h"
#include "module_resources.h"

namespace {

// Handles of named modules: a tag in the top bits, the index below.
constexpr HMODULE kHandleTag = 0x6D000000u;
constexpr size_t kMaxModules = 0xFFFF;

struct Module {
  std::string name;  // upper case, no directory or extension; "" = the program
  std::map<std::pair<ULONG, ULONG>, plat::ResourceBytes> resources;
  ULONG loads = 0;
};

struct Registry {
  std::mutex mutex;
  std::vector<Module> modules;  // [0] is the program

  Registry() { modules.emplace_back(); }

  Module *by_handle(HMODULE handle) {
    if (handle == 0) return &modules[0];
    if ((handle & 0xFF000000u) != kHandleTag) return nullptr;
    size_t index = handle & 0x00FFFFFFu;
    return index > 0 && index < modules.size() ? &modules[index] : nullptr;
  }

  // Index of the module with this (normalised) name, or 0 when none.
  size_t find(const std::string &name) {
    for (size_t i = 1; i < modules.size(); ++i)
      if (modules[i].name == name) return i;
    return 0;
  }
};

Registry &registry() {
  static Registry r;
  return r;
}

// "C:\LIB\b2base.dll" -> "B2BASE".
std::string normalise(const char *name) {
  std::string s(name);
  size_t slash = s.find_last_of("\\/:");
  if (slash != std::string::npos) s.erase(0, slash + 1);
  size_t dot = s.find('.');
  if (dot != std::string::npos) s.erase(dot);
  for (char &c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// A module that is not registered yet may be a library of the program that
// nothing has loaded so far: "B2BASE" is lib/libb2base.so beside this
// layer or under the program's prefix.  Loading it registers its
// resources.  Only the program's own library directories are searched.
void load_library(const std::string &name) {
  std::string file = "lib";
  for (char c : name) {
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return;
    file.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  file += ".so";
  std::vector<std::string> directories;
  Dl_info info;
  if (dladdr(reinterpret_cast<void *>(&load_library), &info) && info.dli_fname) {
    std::string self = info.dli_fname;
    size_t slash = self.find_last_of('/');
    if (slash != std::string::npos) directories.push_back(self.substr(0, slash));
  }
  directories.push_back(plat::executable_directory() + "/../lib");
  for (const std::string &dir : directories) {
    // Never closed: its resources are registered for the life of the process.
    if (dlopen((dir + "/" + file).c_str(), RTLD_NOW | RTLD_LOCAL)) return;
  }
}

HMODULE handle_of(size_t index) { return kHandleTag | static_cast<HMODULE>(index); }

void copy_terminated(PSZ buffer, ULONG size, const char *text) {
  if (!buffer || size == 0) return;
  size_t n = std::min<size_t>(std::strlen(text), size - 1);
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
}

}  // namespace

namespace plat {

bool module_is_valid(HMODULE module) {
  Registry &r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.by_handle(module) != nullptr;
}

bool find_resource(HMODULE module, ULONG type, ULONG id, ResourceBytes *out) {
  Registry &r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  Module *m = r.by_handle(module);
  if (!m) return false;
  auto it = m->resources.find({type, id});
  if (it == m->resources.end()) return false;
  *out = it->second;
  return true;
}

}  // namespace plat

extern "C" {

APIRET PlatRegisterResources(const PLATRESOURCETABLE *table) {
  if (!table || (table->count > 0 && !table->resources)) return ERROR_INVALID_PARAMETER;
  std::string name = table->module ? normalise(table->module) : "";
  Registry &r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  size_t index = name.empty() ? 0 : r.find(name);
  if (index == 0 && !name.empty()) {
    if (r.modules.size() >= kMaxModules) return ERROR_NOT_ENOUGH_MEMORY;
    r.modules.emplace_back();
    r.modules.back().name = name;
    index = r.modules.size() - 1;
  }
  Module &m = r.modules[index];
  for (ULONG i = 0; i < table->count; ++i) {
    const PLATRESOURCE &res = table->resources[i];
    if (!res.data && res.size > 0) continue;
    m.resources.emplace(std::make_pair(res.type, res.id), plat::ResourceBytes{res.data, res.size});
  }
  return NO_ERROR;
}

APIRET DosQueryModuleHandle(PCSZ name, PHMODULE phmod) {
  if (!name || !phmod) return ERROR_INVALID_PARAMETER;
  std::string key = normalise(name);
  if (key.empty()) return ERROR_INVALID_NAME;
  Registry &r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  size_t index = r.find(key);
  if (index == 0) return ERROR_MOD_NOT_FOUND;
  *phmod = handle_of(index);
  return NO_ERROR;
}

APIRET DosLoadModule(PSZ errorBuf, ULONG cbErrorBuf, PCSZ name, PHMODULE phmod) {
  if (!name || !phmod) return ERROR_INVALID_PARAMETER;
  std::string key = normalise(name);
  Registry &r = registry();
  bool known;
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    known = key.empty() || r.find(key) != 0;
  }
  if (!known) load_library(key);  // outside the lock: it registers resources
  std::lock_guard<std::mutex> lock(r.mutex);
  size_t index = key.empty() ? 0 : r.find(key);
  if (index == 0) {
    // The name of the module that failed, as the caller gave it.
    copy_terminated(errorBuf, cbErrorBuf, name);
    return key.empty() ? ERROR_INVALID_NAME : ERROR_MOD_NOT_FOUND;
  }
  ++r.modules[index].loads;
  *phmod = handle_of(index);
  return NO_ERROR;
}

APIRET DosFreeModule(HMODULE hmod) {
  Registry &r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  Module *m = hmod == 0 ? nullptr : r.by_handle(hmod);
  if (!m) return ERROR_INVALID_HANDLE;
  if (m->loads == 0) return ERROR_INVALID_HANDLE;
  --m->loads;
  return NO_ERROR;
}

}  // extern "C"
