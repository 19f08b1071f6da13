# The Windows build: torvalen.exe over the Win32 API, cross-built with mingw-w64
# (cmake/mingw-w64.cmake) and tested under Wine. The top-level CMakeLists.txt includes it in
# place of the Linux branch; calc/, the run-time core and window/ are the same sources.
if(NOT CMAKE_CROSSCOMPILING OR NOT MINGW)
  message(FATAL_ERROR "The Windows build is cross-built: -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake")
endif()
enable_language(RC)

torvalen_import_host_tools("The Windows build")

if(TORVALEN_TESTS)
  enable_testing()
  # CTest runs every test program under Wine, in a prefix and on a virtual display of this
  # build's own (scripts/wine.sh), started before the first test and ended after the last.
  set(TORVALEN_WINE_DIR ${PROJECT_BINARY_DIR}/wine)
  set(TORVALEN_WINE ${PROJECT_SOURCE_DIR}/scripts/wine.sh --prefix ${TORVALEN_WINE_DIR})
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TORVALEN_WINE})
  list(JOIN TORVALEN_WINE " " _wine)
  file(WRITE ${PROJECT_BINARY_DIR}/CTestCustom.cmake
       "set(CTEST_CUSTOM_PRE_TEST \"${_wine} --start\")\n"
       "set(CTEST_CUSTOM_POST_TEST \"${_wine} --stop\")\n")
endif()

add_subdirectory(runtime)
add_subdirectory(calc)
add_subdirectory(window)
add_subdirectory(packaging/windows_resources)
get_target_property(_rc torvalen_rc_icons TORVALEN_RC)
get_target_property(_rc_files torvalen_rc_icons TORVALEN_RC_FILES)
target_sources(torvalen PRIVATE ${_rc})
set_source_files_properties(${_rc} TARGET_DIRECTORY torvalen PROPERTIES OBJECT_DEPENDS "${_rc_files}")
add_dependencies(torvalen torvalen_rc_icons)

include(cmake/WindowsShipping.cmake)   # the zip and the installer, and the checks of what ships

if(TORVALEN_TESTS)
  add_subdirectory(tests)   # every test of this build, from the one list there
endif()
