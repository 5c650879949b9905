#pragma once
// The "HILFE" command: the help text "vkread.txt" (code page 437, at most
// 400 lines) in a framed window, scrolled by line or by page with the
// cursor keys, the page keys and the mouse buttons until Esc or the middle
// button. The pager's steps are open to tests; HelpViewer is the command.
#include <string>
#include <string_view>
#include <vector>

struct HelpPager {
  std::vector<std::string> lines;  // the file's lines, then a window of blank ones
  int count = 0;                   // lines of the file
  int top = 0;                     // file line in the first window row
  int height = 22;                 // the frame's rows less one
  int width = 78;                  // text columns
};

/// The first file line of the window after a move, kept in range the way the
/// viewer always has: one line back when the window would run past the end,
/// then no further than the last line, then no line before the first.
int HelpClampTop(int top, int count, int height);

/// The lines of a help text (CR LF or LF ends); 9 when there are more than 400.
int HelpSplitLines(std::string_view bytes, std::vector<std::string>& lines);
/// Window size from HelpScreenKind and HelpScreenWidth, empty table.
HelpPager HelpNewPager();
/// Reads "vkread.txt"; a read error or more than 400 lines end in the error
/// handler (file index 9).
void HelpLoad(HelpPager& pager);
/// Keeps top in range and writes the window and the footer.
void HelpDisplay(HelpPager& pager);
/// Polls and scrolls until Esc or the middle button.
void HelpRun(HelpPager& pager);

void HelpViewer();
