/*
 * Binds the sd-bus calls at run time and hands them out as one table of function pointers.
 * bus_library() runs load() once, which opens the shared library and resolves each name through
 * find(). Callers get either a complete table or null, so one check of the pointer covers all its
 * members.
 */
#include "bus_library.h"

#include <dlfcn.h>

namespace plat::notify {
namespace {

// F is deduced from the table's member, so each symbol is cast to the type its header declares.
template <typename F>
bool find(void *library, const char *name, F &call) {
  call = reinterpret_cast<F>(dlsym(library, name));
  return call != nullptr;
}

const BusLibrary *load() {
  void *l = dlopen("libsystemd.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!l) return nullptr;
  static BusLibrary bus;
  // The chain stops at the first missing symbol, leaving later members null; such a table is never
  // handed out.
  bool ok = find(l, "sd_bus_open_user", bus.open_user) && find(l, "sd_bus_flush_close_unref", bus.flush_close_unref) &&
            find(l, "sd_bus_flush", bus.flush) && find(l, "sd_bus_match_signal", bus.match_signal) &&
            find(l, "sd_bus_process", bus.process) && find(l, "sd_bus_get_fd", bus.get_fd) &&
            find(l, "sd_bus_get_events", bus.get_events) && find(l, "sd_bus_get_timeout", bus.get_timeout) &&
            find(l, "sd_bus_call_method_async", bus.call_method_async) &&
            find(l, "sd_bus_call_async", bus.call_async) &&
            find(l, "sd_bus_message_new_method_call", bus.message_new_method_call) &&
            find(l, "sd_bus_message_append", bus.message_append) &&
            find(l, "sd_bus_message_open_container", bus.message_open_container) &&
            find(l, "sd_bus_message_close_container", bus.message_close_container) &&
            find(l, "sd_bus_message_read", bus.message_read) &&
            find(l, "sd_bus_message_is_method_error", bus.message_is_method_error) &&
            find(l, "sd_bus_message_unref", bus.message_unref) &&
            find(l, "sd_bus_slot_set_destroy_callback", bus.slot_set_destroy_callback) &&
            find(l, "sd_bus_slot_set_floating", bus.slot_set_floating) && find(l, "sd_bus_slot_unref", bus.slot_unref);
  // The library stays loaded: a notifier thread may run on it until exit.
  return ok ? &bus : nullptr;
}

}  // namespace

const BusLibrary *bus_library() {
  // The static's initialisation runs once even when threads race here, and a null result is kept
  // too, so a failed load is not retried.
  static const BusLibrary *loaded = load();
  return loaded;
}

}  // namespace plat::notify
