#pragma once
// The large-digit clock and the countdown of the "SONSTIGES" menu: six big
// digits built from the text glyphs of the enciphered glyph file, the time
// of day or the time left, with the one-minute warning, the minute signals
// and the alarm. Both draw over the screen the dispatcher saved; both leave
// the timer event on, and the countdown puts back the status line's period
// and handler on every way out once it has counted.
#include <array>
#include <string>
#include <string_view>

/// The key the program passes for the glyph file (a build setting).
extern const std::string_view FileKey;

/// The rows of the glyph file, 1-65 (0 unused); reloaded by every command.
extern std::array<std::string, 66> GlyphLines;

/// Deciphers "VKZEICH.SCR", reads its 65 lines and enciphers it again, also
/// when reading fails; a missing or short file ends in the error handler
/// with ErrorFileIndex 6.
void LoadGlyphs();
/// A digit '0'-'9' (six rows) or ':' (five rows) at row, column in
/// white on blue; anything else paints nothing.
void PaintGlyph(char glyph, int row, int column);
/// HH:MM:SS in big digits from row 10; a character outside the set allowed
/// at its position leaves the glyph on screen as it was.
void PaintBigTime(std::string_view clock);

/// "Uhrzeit (groß)": the time of day until Esc or a mouse button.
void BigClock();
/// "Zeitzähler": asks for a duration and counts it down to 00:00:00.
void Countdown();
/// The timer event's handler while the countdown runs.
void MinuteSignal();
