# One static library per folder from its *.cpp files; *_test.cpp files become
# the folder's test binary, *_fake.cpp files are test stand-ins that only the
# tests link, *_main.cpp files are program entry points added by the folder.
# A folder that holds two layers makes one library of its lower modules
# (MODULES NAME ...) and one of the rest (OTHER_THAN NAME ...); each module
# brings its test and stand-in files along.
function(vk_folder name)
  cmake_parse_arguments(VK "" "" "DEPS;TEST_DEPS;EXCLUDE;MODULES;OTHER_THAN" ${ARGN})
  file(GLOB all CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  set(lib "")
  set(tests "")
  set(fakes "")
  foreach(f IN LISTS all)
    get_filename_component(base "${f}" NAME)
    string(REGEX REPLACE "(_test|_fake)?\\.cpp$" "" module "${base}")
    if(base IN_LIST VK_EXCLUDE)
      continue()
    elseif(VK_MODULES AND NOT module IN_LIST VK_MODULES)
      continue()
    elseif(module IN_LIST VK_OTHER_THAN)
      continue()
    elseif(base MATCHES "_test\\.cpp$")
      list(APPEND tests "${f}")
    elseif(base MATCHES "_fake\\.cpp$")
      list(APPEND fakes "${f}")
    elseif(base MATCHES "_main\\.cpp$")
      # entry points are added explicitly
    else()
      list(APPEND lib "${f}")
    endif()
  endforeach()
  # a folder whose modules are still to come gets an empty library
  set(empty "${CMAKE_CURRENT_BINARY_DIR}/vk_${name}_empty.cpp")
  if(NOT EXISTS "${empty}")
    file(WRITE "${empty}" "// no modules yet\n")
  endif()
  if(NOT lib)
    set(lib "${empty}")
  endif()
  if(NOT fakes)
    set(fakes "${empty}")
  endif()
  add_library(vk_${name} STATIC ${lib})
  target_include_directories(vk_${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(vk_${name} PUBLIC ${VK_DEPS})
  if(VK_TESTS)
    add_library(vk_${name}_fakes STATIC ${fakes})
    target_link_libraries(vk_${name}_fakes PUBLIC GTest::gtest)
  else()
    # built only where something links them (the fuzz targets)
    add_library(vk_${name}_fakes STATIC EXCLUDE_FROM_ALL ${fakes})
  endif()
  target_link_libraries(vk_${name}_fakes PUBLIC vk_${name} ${VK_TEST_DEPS})
  if(VK_TESTS AND tests)
    add_executable(${name}_tests ${tests})
    target_sources(${name}_tests PRIVATE "${PROJECT_SOURCE_DIR}/tests/unit_main.cpp")
    target_link_libraries(${name}_tests PRIVATE vk_${name} ${VK_TEST_DEPS} vk_timedata GTest::gtest)
    target_link_libraries(${name}_tests PRIVATE vk_${name}_fakes)
    target_compile_definitions(${name}_tests PRIVATE
      VK_SOURCE_DIR="${PROJECT_SOURCE_DIR}" VK_BINARY_DIR="${PROJECT_BINARY_DIR}")
    gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 30
      PROPERTIES ENVIRONMENT "VK_BIN=${PROJECT_BINARY_DIR}")
  endif()
endfunction()

# vk_program(NAME SOURCE LIBRARY...): the program NAME as the build tree
# runs it (in its current directory, as the tests start it) and its twin
# that is installed as bin/NAME, which first changes into the user's
# working directory (timedata/WORKDIR): no launcher in front of it.
function(vk_program name source)
  add_executable(${name} ${source})
  target_compile_definitions(${name} PRIVATE VK_INSTALLED=false)
  add_executable(${name}_installed ${source})
  target_compile_definitions(${name}_installed PRIVATE VK_INSTALLED=true)
  set_target_properties(${name}_installed PROPERTIES OUTPUT_NAME ${name}
    RUNTIME_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/installed")
  foreach(target ${name} ${name}_installed)
    target_link_libraries(${target} PRIVATE ${ARGN})
  endforeach()
  install(TARGETS ${name}_installed RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()
