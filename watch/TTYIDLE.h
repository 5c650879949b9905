#pragma once
// The last input on the session's terminal: the kernel stamps the access
// time of a terminal device when input is read from it, as `w` shows it.
// For a text console or an ssh login where neither logind nor X answers.
// The device is only ever looked at with stat(2), never opened: after
// `su - user` the login's terminal still belongs to root with mode 0600,
// and its time stamps are all the watcher needs.
#include <cstdint>
#include <string>
#include <string_view>

/// The terminal: given (a device path), else the first of standard input,
/// output and error that is one. False when there is none.
bool TtyFind(const std::string& given, std::string& path);
/// The wall seconds of the terminal's last input; false when it cannot be read.
bool TtyLastInput(const std::string& path, int64_t& epoch);

/// Whether the character device major:minor is a terminal of a session by
/// the kernel's table of terminal drivers (the text of /proc/tty/drivers):
/// not a pseudo-terminal's master side, nor an alias such as /dev/tty or
/// /dev/console that stands for another device.
bool TtyDriverDevice(std::string_view drivers, unsigned major, unsigned minor);
