# The help text: written as UTF-8 with plain line ends in vkread.utf8.txt,
# shipped as vkread.txt in code page 437 with CR LF, at most 400 lines.
set(vkread_src "${CMAKE_CURRENT_SOURCE_DIR}/vkread.utf8.txt")
set(vkread_out "${VK_DATA_OUT}/vkread.txt")
add_custom_command(OUTPUT "${vkread_out}"
  COMMAND sh -c [[iconv -f UTF-8 -t CP437 "$0" > "$1.tmp" && test "$(wc -l < "$1.tmp")" -le 400 && sed 's/$/\r/' "$1.tmp" > "$1" && rm -f "$1.tmp"]]
    "${vkread_src}" "${vkread_out}"
  DEPENDS "${vkread_src}"
  COMMENT "Help text vkread.txt"
  VERBATIM)
list(APPEND vk_data_files "${vkread_out}")
