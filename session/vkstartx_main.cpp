/*
 * Obeys the command line before opening the screen, so a refused argument never touches the
 * terminal.
 */
#include "screen/CMDLINE.h"
#include "screen/MACHINE.h"
#include "session/SESSPROG.h"
#include "session/USAGE.h"

int main(int argc, char** argv) {
  int status = 0;
  if (!ObeyCommandLine(VkStartXUsage, argc, argv, status)) return status;
  return RunVkStartX(ScreenOpen());
}
