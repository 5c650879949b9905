#pragma once
// Code page 437, the character set of every screen, file and printout of the
// system. Source code holds its texts as UTF-8 and converts them here, once,
// at the boundary; nothing else in the code spells bytes above 127.
#include <cstdint>
#include <string>
#include <string_view>

/// Unicode code point shown for a code page 437 byte (0-31 as their glyphs).
char32_t Cp437ToUnicode(uint8_t code);

/// Code page 437 byte of a code point; '?' for one the code page lacks.
/// Control characters U+0000-U+001F map to themselves.
uint8_t UnicodeToCp437(char32_t cp);

/// UTF-8 text to code page 437 bytes.
std::string Cp437(std::string_view utf8);

/// Code page 437 bytes to UTF-8, with 0-31 as control characters (for files
/// and printouts) or as their glyphs (for the screen).
std::string Cp437ToUtf8(std::string_view cp437, bool controlGlyphs = false);

/// The code page 437 form of a UTF-8 text, count times over.
std::string RepeatCp437(std::string_view utf8, int count);

/// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t cp);
