#pragma once
// The check sum that a file written in several steps, or read back after a
// power loss, carries over its own bytes: CRC-32 (the polynomial of zip and
// Ethernet), so that a cut, a flipped bit or a changed number is told from
// a file as written. Pure.
#include <cstdint>
#include <string>
#include <string_view>

uint32_t Crc32(std::string_view bytes);

/// The line that ends a checked file: "PRUEFSUMME" and the eight hex digits
/// of the CRC-32 of every byte before it, with CR LF.
std::string ChecksumLine(std::string_view body);
/// Splits a checked file into its body and checks the last line: false when
/// that line is missing, no check sum line or does not match the body.
bool SplitChecked(std::string_view bytes, std::string_view& body);
/// Whether any line of bytes begins with the check sum line's mark (a file
/// written before files carried one has none).
bool HasChecksumMark(std::string_view bytes);
