# Fills in the launchers at install time (included from the install code
# with VK_BINDIR, VK_PROGDIR, VK_SCRATCH, VK_LAUNCHERS and
# VK_LAUNCH_TEMPLATE set): bin/NAME gets the template with the program's
# path in sh's quoting, so that a prefix with blanks or quotes works.
foreach(prog IN LISTS VK_LAUNCHERS)
  string(REPLACE "'" "'\\''" q "${VK_PROGDIR}/${prog}")
  set(VK_LAUNCH_PROG "'${q}'")
  set(VK_LAUNCH_NAME "${prog}")
  configure_file("${VK_LAUNCH_TEMPLATE}" "${VK_SCRATCH}/${prog}" @ONLY)
  file(INSTALL DESTINATION "${VK_BINDIR}" TYPE PROGRAM FILES "${VK_SCRATCH}/${prog}")
endforeach()
