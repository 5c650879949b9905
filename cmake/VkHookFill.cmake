# Fills in the login hooks at install time (included from the
# install code with VK_PREFIX, VK_BINDIR, VK_HOOKDIR, VK_SCRATCH
# and VK_HOOKS set). The hooks name installed programs by absolute path, and
# a prefix may hold blanks or quotes, so each kind of file gets the path in
# its own quoting: VK_SD_name for systemd units, VK_DT_name for the desktop
# entry's Exec and VK_DTS_name for its plain strings, VK_SH_name for sh.

# systemd: one double-quoted word; % starts a specifier, $ a variable. An
# executable's name may not hold quotes, backslashes or $ at all: such a
# program is run by sh, its name an argument.
function(vk_quote_systemd out path)
  string(REPLACE "\\" "\\\\" q "${path}")
  string(REPLACE "\"" "\\\"" q "${q}")
  string(REPLACE "%" "%%" q "${q}")
  string(REPLACE "$" "$$" q "${q}")
  if(path MATCHES "[\"'\\$`]")
    set(${out} "/bin/sh -c \"exec \\\"$$0\\\" \\\"$$@\\\"\" \"${q}\"" PARENT_SCOPE)
  elseif(path MATCHES "^[-A-Za-z0-9_./+@:]+$")
    set(${out} "${path}" PARENT_SCOPE)
  else()
    set(${out} "\"${q}\"" PARENT_SCOPE)
  endif()
endfunction()

# desktop entry: a string value escapes the backslash; Exec quotes its
# arguments in double quotes first, escaping " ` $ \ there, and doubles %
function(vk_quote_desktop_string out value)
  string(REPLACE "\\" "\\\\" q "${value}")
  string(REPLACE "\t" "\\t" q "${q}")
  set(${out} "${q}" PARENT_SCOPE)
endfunction()
function(vk_quote_desktop_exec out path)
  string(REPLACE "\\" "\\\\" q "${path}")
  string(REPLACE "\"" "\\\"" q "${q}")
  string(REPLACE "`" "\\`" q "${q}")
  string(REPLACE "$" "\\$" q "${q}")
  string(REPLACE "%" "%%" q "${q}")
  # the reserved characters of the Exec key; without them no quotes
  if(path MATCHES "[] \t\n\"'\\><~|&;$*?#()`[]")
    set(q "\"${q}\"")
  endif()
  vk_quote_desktop_string(q "${q}")
  set(${out} "${q}" PARENT_SCOPE)
endfunction()

# sh: single quotes, a quote inside as '\''
function(vk_quote_sh out path)
  string(REPLACE "'" "'\\''" q "${path}")
  set(${out} "'${q}'" PARENT_SCOPE)
endfunction()

foreach(prog vkstartx vkstopx velkor)
  vk_quote_systemd(VK_SD_${prog} "${VK_BINDIR}/${prog}")
endforeach()
vk_quote_desktop_exec(VK_DT_velkor "${VK_BINDIR}/velkor")
vk_quote_desktop_string(VK_DTS_velkor "${VK_BINDIR}/velkor")
vk_quote_sh(VK_SH_velkor "${VK_BINDIR}/velkor")

foreach(pair IN LISTS VK_HOOKS)
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 src)
  list(GET pair 1 dest)
  get_filename_component(name "${src}" NAME)
  string(REGEX REPLACE "\\.in$" "" name "${name}")
  configure_file("${src}" "${VK_SCRATCH}/${name}" @ONLY)
  file(INSTALL DESTINATION "${VK_PREFIX}/${dest}" TYPE FILE FILES "${VK_SCRATCH}/${name}")
endforeach()
