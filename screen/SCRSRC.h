#pragma once
// Readable sources of the screen images. A source names its colours, then
// gives the 25 text rows as UTF-8 and the 25 colour rows as one legend
// letter per cell:
//
//   # a comment
//   attr . 7          legend letter "." is TextAttr 7
//   attr b 31
//   default .         letter for cells a colour row leaves out
//   text
//   (up to 25 rows of at most 80 characters)
//   colors
//   (up to 25 rows of at most 80 legend letters)
//
// Missing rows and columns are blanks in the default colour. The build turns
// every source into its binary screen file; nothing edits those as bytes.
#include <string>

/// Makes the 7-byte header and 4000-byte image; false with a message naming
/// the line on a fault in the source.
bool BuildScreenImage(const std::string& source, std::string& image, std::string& error);
