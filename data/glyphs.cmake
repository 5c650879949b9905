# The glyph file VKZEICH.SCR and the two keys of its cipher. The keys are
# settings rather than code: the program reads the file with the same keys
# the build enciphered it with.
set(VK_FILE_KEY "Vk92" CACHE STRING "Cipher key the program passes for the glyph file (4 letters or digits)")
set(VK_INNER_KEY "zQ57mP" CACHE STRING "Inner key of the file cipher (6 letters or digits)")
string(LENGTH "${VK_FILE_KEY}" vk_file_key_length)
string(LENGTH "${VK_INNER_KEY}" vk_inner_key_length)
if(NOT vk_file_key_length EQUAL 4 OR NOT vk_inner_key_length EQUAL 6)
  message(FATAL_ERROR "VK_FILE_KEY needs 4 characters and VK_INNER_KEY 6")
endif()
# they travel as compile definitions, which cannot carry every character
if(NOT VK_FILE_KEY MATCHES "^[A-Za-z0-9]+$" OR NOT VK_INNER_KEY MATCHES "^[A-Za-z0-9]+$")
  message(FATAL_ERROR "the cipher keys are letters and digits only")
endif()
target_compile_definitions(vk_screen PRIVATE "VK_INNER_KEY=\"${VK_INNER_KEY}\"")
foreach(target IN ITEMS vk_tools tools_tests)
  if(TARGET ${target})
    target_compile_definitions(${target} PRIVATE "VK_FILE_KEY=\"${VK_FILE_KEY}\"")
  endif()
endforeach()

add_executable(mkglyph "${PROJECT_SOURCE_DIR}/tools/mkglyph_main.cpp")
target_link_libraries(mkglyph PRIVATE vk_screen)
target_compile_definitions(mkglyph PRIVATE "VK_FILE_KEY=\"${VK_FILE_KEY}\"")

set(vk_glyph_source "${CMAKE_CURRENT_SOURCE_DIR}/VKZEICH.glyphs.txt")
add_custom_command(OUTPUT "${VK_DATA_OUT}/VKZEICH.SCR"
  COMMAND mkglyph "${vk_glyph_source}" "${VK_DATA_OUT}/VKZEICH.SCR"
  DEPENDS mkglyph "${vk_glyph_source}"
  COMMENT "Glyph file VKZEICH.SCR")
list(APPEND vk_data_files "${VK_DATA_OUT}/VKZEICH.SCR")
