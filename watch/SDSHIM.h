#pragma once
// libsystemd, loaded at run time (libsystemd.so.0) by the few that talk to
// logind: the watcher and the keeper. Every other command of velkor, and
// every session program, starts without it and its chain of libraries.
// Only the functions below are used; the library's own headers give their
// types, so a call through the table is checked like a direct one.
#include <systemd/sd-bus.h>
#include <systemd/sd-login.h>

struct SdApi {
  decltype(&sd_bus_open_system) busOpenSystem;
  decltype(&sd_bus_flush_close_unref) busFlushCloseUnref;
  decltype(&sd_bus_call_method) busCallMethod;
  decltype(&sd_bus_add_match) busAddMatch;
  decltype(&sd_bus_slot_unref) slotUnref;
  decltype(&sd_bus_get_fd) busGetFd;
  decltype(&sd_bus_get_events) busGetEvents;
  decltype(&sd_bus_get_timeout) busGetTimeout;
  decltype(&sd_bus_process) busProcess;
  decltype(&sd_bus_error_free) errorFree;
  decltype(&sd_bus_message_unref) messageUnref;
  decltype(&sd_bus_message_read) messageRead;
  decltype(&sd_bus_message_read_basic) messageReadBasic;
  decltype(&sd_bus_message_skip) messageSkip;
  decltype(&sd_bus_message_enter_container) messageEnterContainer;
  decltype(&sd_bus_message_exit_container) messageExitContainer;
  decltype(&sd_bus_message_get_path) messageGetPath;
  decltype(&sd_login_monitor_new) monitorNew;
  decltype(&sd_login_monitor_unref) monitorUnref;
  decltype(&sd_login_monitor_flush) monitorFlush;
  decltype(&sd_login_monitor_get_fd) monitorGetFd;
};

/// The functions, loaded at the first call; nullptr (and nothing loaded)
/// when the library or one of them is missing: logind then does not answer.
const SdApi* Sd();
