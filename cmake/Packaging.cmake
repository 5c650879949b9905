# Installation beyond the programs and their data files: the set-up
# command, the login hooks, the manual pages and the completion. The Debian
# package (debian/, built with dpkg-buildpackage) takes them from here.
#
# The programs read their data files from the current directory; the ones
# installed in bin change into $XDG_DATA_HOME/velkor first (vk_program), so
# that they work from any directory with no launcher in front of them.

set(VK_USERUNITDIR "lib/systemd/user")
set(VK_HOOKDIR "${VK_DATADIR}/hooks")

install(PROGRAMS "${PROJECT_SOURCE_DIR}/setup/velkor-setup.sh"
  DESTINATION "${CMAKE_INSTALL_BINDIR}" RENAME velkor-setup)

# The hooks name the installed programs by absolute path, and the prefix is
# only known at install time (cmake --install --prefix, DESTDIR staging), so
# they are filled in then. Each install gets its own scratch directory: two
# installs may run at once (a test's temporary prefix and a package build).
set(vk_hook_sources
  "${PROJECT_SOURCE_DIR}/data/hooks/velkor-session.service.in|${VK_USERUNITDIR}"
  "${PROJECT_SOURCE_DIR}/data/hooks/velkor-autostart.desktop.in|${VK_HOOKDIR}"
  "${PROJECT_SOURCE_DIR}/data/hooks/velkor-profile.sh.in|${VK_HOOKDIR}")
install(CODE "
  set(VK_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  set(VK_BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  set(VK_HOOKDIR \"\${CMAKE_INSTALL_PREFIX}/${VK_HOOKDIR}\")
  string(MD5 vk_key \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  set(VK_SCRATCH \"${PROJECT_BINARY_DIR}/hooks/\${vk_key}\")
  set(VK_HOOKS \"${vk_hook_sources}\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/VkHookFill.cmake\")
")

# Manual pages: data/man/*.N (English, N the section: 1 or 7) go to
# man/manN, data/man/LANG/*.N to man/LANG/manN. Like the hooks they are filled in at install time, so that
# they name the directories of the actual prefix: @VK_PREFIX@, @VK_BINDIR@,
# @VK_DATADIR@ (share/velkor), @VK_HOOKDIR@, @VK_USERUNITDIR@.
# Compressed as Debian keeps them (gzip -9n: no name, no time stamp).
file(GLOB vk_man_sources CONFIGURE_DEPENDS
  "${PROJECT_SOURCE_DIR}/data/man/*.[17]" "${PROJECT_SOURCE_DIR}/data/man/*/*.[17]")
set(vk_man_pairs "")
foreach(src IN LISTS vk_man_sources)
  file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}/data/man" "${src}")
  get_filename_component(lang "${rel}" DIRECTORY)
  string(REGEX REPLACE ".*\\.([17])$" "\\1" section "${src}")
  if(lang)
    set(dest "${CMAKE_INSTALL_MANDIR}/${lang}/man${section}")
  else()
    set(dest "${CMAKE_INSTALL_MANDIR}/man${section}")
  endif()
  list(APPEND vk_man_pairs "${src}|${dest}")
endforeach()
install(CODE "
  set(VK_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  set(VK_BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  set(VK_DATADIR \"\${CMAKE_INSTALL_PREFIX}/${VK_DATADIR}\")
  set(VK_HOOKDIR \"\${CMAKE_INSTALL_PREFIX}/${VK_HOOKDIR}\")
  set(VK_USERUNITDIR \"\${CMAKE_INSTALL_PREFIX}/${VK_USERUNITDIR}\")
  string(MD5 vk_key \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  set(vk_scratch \"${PROJECT_BINARY_DIR}/man/\${vk_key}\")
  foreach(pair ${vk_man_pairs})
    string(REPLACE \"|\" \";\" pair \"\${pair}\")
    list(GET pair 0 src)
    list(GET pair 1 dest)
    get_filename_component(name \"\${src}\" NAME)
    string(MD5 sub \"\${dest}\")
    configure_file(\"\${src}\" \"\${vk_scratch}/\${sub}/\${name}\" @ONLY)
    execute_process(COMMAND gzip -9nf \"\${vk_scratch}/\${sub}/\${name}\" COMMAND_ERROR_IS_FATAL ANY)
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/\${dest}\" TYPE FILE FILES \"\${vk_scratch}/\${sub}/\${name}.gz\")
  endforeach()
")

# The bash completion (made in cli/ from velkor's tables), one file per
# command as bash-completion loads them: where its pkg-config file says,
# taken below the prefix being installed to, so that a prefix of one's own
# works as well (bash-completion also looks in $XDG_DATA_DIRS).
set(vk_completion_rel "share/bash-completion/completions")
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_get_variable(vk_bc_dir bash-completion completionsdir)
  pkg_get_variable(vk_bc_prefix bash-completion prefix)
  if(vk_bc_dir AND vk_bc_prefix AND vk_bc_dir MATCHES "^${vk_bc_prefix}/(.+)$")
    set(vk_completion_rel "${CMAKE_MATCH_1}")
  endif()
endif()
set(VK_COMPLETIONDIR "${vk_completion_rel}" CACHE STRING "Directory of the bash completions, below the prefix")
file(MAKE_DIRECTORY "${PROJECT_BINARY_DIR}/completion")
install(FILES "${PROJECT_BINARY_DIR}/completion/velkor" DESTINATION "${VK_COMPLETIONDIR}")
install(FILES "${PROJECT_BINARY_DIR}/completion/velkor" DESTINATION "${VK_COMPLETIONDIR}" RENAME velkor-setup)
