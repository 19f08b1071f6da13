# The Windows build: torvalen.exe over the Win32 API, cross-built with mingw-w64
# (cmake/mingw-w64.cmake) and tested under Wine. The top-level CMakeLists.txt includes it in
# place of the Linux branch; calc/ and the run-time core are the same sources.
if(NOT CMAKE_CROSSCOMPILING OR NOT MINGW)
  message(FATAL_ERROR "The Windows build is cross-built: -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake")
endif()
enable_language(RC)

if(TORVALEN_TESTS)
  enable_testing()
  # CTest runs every test program under Wine, in a prefix and on a virtual display of this
  # build's own (see scripts/wine.sh).
  set(TORVALEN_WINE ${PROJECT_SOURCE_DIR}/scripts/wine.sh --prefix ${PROJECT_BINARY_DIR}/wine)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TORVALEN_WINE})

  # doctest is one header: the cross compiler takes it from a folder that holds it alone,
  # since /usr/include also holds the Linux C library's headers.
  find_path(TORVALEN_DOCTEST_DIR doctest/doctest.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(_doctest_include ${PROJECT_BINARY_DIR}/doctest-include)
  file(MAKE_DIRECTORY ${_doctest_include})
  file(CREATE_LINK ${TORVALEN_DOCTEST_DIR}/doctest ${_doctest_include}/doctest SYMBOLIC)
  add_library(torvalen_doctest INTERFACE)
  target_include_directories(torvalen_doctest SYSTEM INTERFACE ${_doctest_include})

  # One session (display and wineserver) for the whole run, made before the first test and
  # ended after the last; the first run also makes the prefix (about ten seconds).
  add_test(NAME wine_session_start COMMAND ${TORVALEN_WINE} --start)
  add_test(NAME wine_session_stop COMMAND ${TORVALEN_WINE} --stop)
  set_tests_properties(wine_session_start PROPERTIES FIXTURES_SETUP wine_session TIMEOUT 120)
  set_tests_properties(wine_session_stop PROPERTIES FIXTURES_CLEANUP wine_session)
endif()

# torvalen_wine_test(NAME): a registered test runs in the Wine session. DESKTOP: it opens
# windows and sends keys, which go to the one foreground window of the session's desktop,
# so such tests take turns.
function(torvalen_wine_test name)
  cmake_parse_arguments(T "DESKTOP" "" "" ${ARGN})
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine_session)
  if(T_DESKTOP)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK wine_desktop)
  endif()
endfunction()

# torvalen_add_wine_test(NAME SOURCES src... [LIBS lib...] [DESKTOP]): a doctest program,
# registered with CTest, run under Wine.
function(torvalen_add_wine_test name)
  cmake_parse_arguments(T "DESKTOP" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE torvalen_doctest ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  if(T_DESKTOP)
    torvalen_wine_test(${name} DESKTOP)
  else()
    torvalen_wine_test(${name})
  endif()
endfunction()

add_subdirectory(runtime)
add_subdirectory(calc)

if(TORVALEN_TESTS)
  add_subdirectory(tests/win32)
endif()
