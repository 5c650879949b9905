/*
 * Loads libsystemd at run time and fills a table with its functions, so the program can start
 * where the library is absent. The first call of Sd() opens the library and looks up the names;
 * later calls return the same pointer. One missing symbol is enough for Sd() to give null, so
 * callers test that pointer and not each function.
 */
#include "watch/SDSHIM.h"

#include <dlfcn.h>

namespace {

template <typename Fn>
bool Load(void* lib, const char* name, Fn& fn) {
  fn = reinterpret_cast<Fn>(dlsym(lib, name));
  return fn != nullptr;
}

// Stops at the first name not found, leaving the table partly filled; LoadOnce then hands out null
// instead of it.
bool LoadAll(void* lib, SdApi& a) {
  return Load(lib, "sd_bus_open_system", a.busOpenSystem) &&
         Load(lib, "sd_bus_flush_close_unref", a.busFlushCloseUnref) &&
         Load(lib, "sd_bus_call_method", a.busCallMethod) && Load(lib, "sd_bus_add_match", a.busAddMatch) &&
         Load(lib, "sd_bus_slot_unref", a.slotUnref) && Load(lib, "sd_bus_get_fd", a.busGetFd) &&
         Load(lib, "sd_bus_get_events", a.busGetEvents) && Load(lib, "sd_bus_get_timeout", a.busGetTimeout) &&
         Load(lib, "sd_bus_process", a.busProcess) && Load(lib, "sd_bus_error_free", a.errorFree) &&
         Load(lib, "sd_bus_message_unref", a.messageUnref) && Load(lib, "sd_bus_message_read", a.messageRead) &&
         Load(lib, "sd_bus_message_read_basic", a.messageReadBasic) &&
         Load(lib, "sd_bus_message_skip", a.messageSkip) &&
         Load(lib, "sd_bus_message_enter_container", a.messageEnterContainer) &&
         Load(lib, "sd_bus_message_exit_container", a.messageExitContainer) &&
         Load(lib, "sd_bus_message_get_path", a.messageGetPath) &&
         Load(lib, "sd_login_monitor_new", a.monitorNew) && Load(lib, "sd_login_monitor_unref", a.monitorUnref) &&
         Load(lib, "sd_login_monitor_flush", a.monitorFlush) &&
         Load(lib, "sd_login_monitor_get_fd", a.monitorGetFd);
}

const SdApi* LoadOnce() {
  static SdApi api;
  void* lib = dlopen("libsystemd.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!lib) return nullptr;
  if (!LoadAll(lib, api)) {
    dlclose(lib);
    return nullptr;
  }
  // stays loaded: the bus connections made through it live as long as the program
  return &api;
}

}  // namespace

const SdApi* Sd() {
  // Initialised once, even when threads call together; a failed load is remembered and not tried
  // again.
  static const SdApi* api = LoadOnce();
  return api;
}
