// VELKORS, the full-screen main program: menus, reports and tools over the
// data files of the current directory.
#include <cstdio>
#include <string>

#include "main/MAINLOOP.h"
#include "main/VKUSAGE.h"
#include "screen/CMDLINE.h"
#include "screen/TERMINAL.h"
#include "tui/PULLDNMS.h"
#include "screen/MACHINE.h"
#include "timedata/WORKDIR.h"

int main(int argc, char** argv) {
  int status = 0;
  if (!ObeyCommandLine(VelkorsUsage, argc, argv, status)) return status;
  if (!EnterWorkDir("velkors", VK_INSTALLED, status)) return status;
  std::string arguments;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) arguments += ' ';
    arguments += argv[i];
  }
  MenuCommandLine(arguments);
  if (!ScreenOpen()) {
    std::fprintf(stderr, "velkors: braucht ein Terminal (Standardeingabe und -ausgabe).\n");
    return 1;
  }
  RunVelkors();
}
