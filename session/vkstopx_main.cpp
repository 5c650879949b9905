/*
 * Handles the command line and the working directory, then ends the session whether or not a
 * screen could be opened.
 */
#include "screen/CMDLINE.h"
#include "screen/MACHINE.h"
#include "session/SESSPROG.h"
#include "session/USAGE.h"
#include "timedata/WORKDIR.h"

int main(int argc, char** argv) {
  int status = 0;
  if (!ObeyCommandLine(VkStopXUsage, argc, argv, status)) return status;
  if (!EnterWorkDir("vkstopx", VK_INSTALLED, status)) return status;
  return RunVkStopX(ScreenOpen());
}
