# cmake -DFIELDDOC=EXE -DSOURCE=DIR -P VkFieldDocs.cmake: puts the lists of
# the output's fields, as EXE (fielddoc) writes them from velkor's tables,
# between the marker lines of the README and of the English and German
# velkor(1). A file whose list is right already is not touched.
function(vk_fill_fields file form begin end)
  execute_process(COMMAND "${FIELDDOC}" ${form} OUTPUT_VARIABLE list COMMAND_ERROR_IS_FATAL ANY)
  file(READ "${SOURCE}/${file}" text)
  string(FIND "${text}" "${begin}" at)
  string(FIND "${text}" "${end}" stop)
  if(at LESS 0 OR stop LESS at)
    message(FATAL_ERROR "${file}: no lines \"${begin}\" ... \"${end}\"")
  endif()
  # the list starts after the end of the marker's line
  string(SUBSTRING "${text}" ${at} -1 rest)
  string(FIND "${rest}" "\n" eol)
  math(EXPR from "${at} + ${eol} + 1")
  string(SUBSTRING "${text}" 0 ${from} head)
  string(SUBSTRING "${text}" ${stop} -1 tail)
  set(new "${head}${list}${tail}")
  if(NOT new STREQUAL text)
    file(WRITE "${SOURCE}/${file}" "${new}")
    message(STATUS "${file}: fields written")
  endif()
endfunction()

vk_fill_fields(README.md markdown "<!-- fields:" "<!-- end of fields -->")
vk_fill_fields(data/man/velkor.1 man-en ".\\\" fields:" ".\\\" end of fields")
vk_fill_fields(data/man/de/velkor.1 man-de ".\\\" fields:" ".\\\" end of fields")
