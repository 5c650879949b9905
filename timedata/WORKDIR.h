#pragma once
// The user's working directory, $XDG_DATA_HOME/velkor (an absolute
// XDG_DATA_HOME; a relative one is invalid and ignored), else
// ~/.local/share/velkor, where the installed programs work. The programs
// read and write the files of their current directory, so each one
// installed in PREFIX/bin changes into it first; velkor is told it with
// --dir instead, so that the caller's relative paths keep meaning what
// they say. The programs of the build tree work where they are started.
#include <string>
#include <vector>

/// The directory; "" (why in err) when HOME is not set.
std::string UserWorkDir(std::string& err);
/// Changes into the working directory when installed; false (the message
/// on stderr, status 1) when there is none.
bool EnterWorkDir(const char* name, bool installed, int& status);
/// For velkor when installed: --dir DIR in front of the arguments, unless
/// they name a directory of their own (--dir) or need none (--help,
/// --version); false (the message on stderr, status 1) when there is no
/// working directory.
bool AddWorkDir(std::vector<std::string>& args, bool installed, int& status);
