#pragma once
// The last input on the session's terminal: the kernel stamps the access
// time of a terminal device when input is read from it, as `w` shows it.
// For a text console or an ssh login where neither logind nor X answers.
#include <cstdint>
#include <string>

/// The terminal: given (a device path), else the first of standard input,
/// output and error that is one. False when there is none.
bool TtyFind(const std::string& given, std::string& path);
/// The wall seconds of the terminal's last input; false when it cannot be read.
bool TtyLastInput(const std::string& path, int64_t& epoch);
