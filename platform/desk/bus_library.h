// The session bus library, loaded when the first notification needs it
// rather than with the program: a session that notifies nothing maps none
// of it (with what it pulls in, seven libraries and their private pages).
#pragma once

#include <systemd/sd-bus.h>

namespace plat::notify {

struct BusLibrary {
  decltype(&sd_bus_open_user) open_user;
  decltype(&sd_bus_flush_close_unref) flush_close_unref;
  decltype(&sd_bus_flush) flush;
  decltype(&sd_bus_match_signal) match_signal;
  decltype(&sd_bus_process) process;
  decltype(&sd_bus_get_fd) get_fd;
  decltype(&sd_bus_get_events) get_events;
  decltype(&sd_bus_get_timeout) get_timeout;
  decltype(&sd_bus_call_method_async) call_method_async;
  decltype(&sd_bus_call_async) call_async;
  decltype(&sd_bus_message_new_method_call) message_new_method_call;
  decltype(&sd_bus_message_append) message_append;
  decltype(&sd_bus_message_open_container) message_open_container;
  decltype(&sd_bus_message_close_container) message_close_container;
  decltype(&sd_bus_message_read) message_read;
  decltype(&sd_bus_message_is_method_error) message_is_method_error;
  decltype(&sd_bus_message_unref) message_unref;
  decltype(&sd_bus_slot_set_destroy_callback) slot_set_destroy_callback;
  decltype(&sd_bus_slot_set_floating) slot_set_floating;
  decltype(&sd_bus_slot_unref) slot_unref;
};

// Loaded at the first call; null when the library or one of its calls is
// missing, and notifications then stay quiet.
const BusLibrary *bus_library();

}  // namespace plat::notify
