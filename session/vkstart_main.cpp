/*
 * Handles the command line, then the working directory, and opens the screen last, so early
 * returns leave it unopened.
 */
#include "screen/CMDLINE.h"
#include "screen/MACHINE.h"
#include "session/SESSPROG.h"
#include "session/USAGE.h"
#include "timedata/WORKDIR.h"

int main(int argc, char** argv) {
  int status = 0;
  if (!ObeyCommandLine(VkStartUsage, argc, argv, status)) return status;
  if (!EnterWorkDir("vkstart", VK_INSTALLED, status)) return status;
  return RunVkStart(ScreenOpen());
}
