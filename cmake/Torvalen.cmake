# Every number the figures print must come from exactly the roundings the formulas state:
# no fused multiply-add, never fast-math.
function(torvalen_strict_fp target)
  target_compile_options(${target} PRIVATE -ffp-contract=off -fno-fast-math)
endfunction()

# Every test carries a CTest label, so that runs pick groups (ctest -L core) instead of lists:
#   core         the plain C++ tables of the conversions, figures and window description
#   widgets      QtTest window tests on the offscreen platform (the host's window tests under
#                Wine, the page in headless Chromium)
#   real-window  the program on a virtual display
#   package      the installed files and the packages
#   tools        the layout compiler
#   art          the drawn picture and icon
#   bench        the benchmarks, run once each
#   deps         every tool called comes from a package that scripts/deps.sh installs

# Which of the three builds this is: "linux" (the Qt program), "windows" (torvalen.exe, its
# programs run under Wine by CTest's emulator) or "web" (the page; its programs under node).
if(EMSCRIPTEN)
  set(TORVALEN_BUILD web)
elseif(WIN32)
  set(TORVALEN_BUILD windows)
else()
  set(TORVALEN_BUILD linux)
endif()

# torvalen_node_program(TARGET): a program of the web build that node runs, as a test or a
# benchmark: built for node alone, ending with main's status, with room for megabyte texts.
function(torvalen_node_program target)
  target_link_options(${target} PRIVATE -sENVIRONMENT=node -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1)
endfunction()

# torvalen_test(NAME LABELS label... BUILDS build... [IN folder]
#               (SOURCES src... [LIBS lib...] [QT] [OFFSCREEN] [DEFINES def...] [INCLUDES dir...]
#                [DEPENDS target...] | TARGET program | COMMAND command...)
#               [ARGS arg...] [ENV var=value...] [PROPERTIES property value...] [PLACES])
# The one way a test is registered, from tests/CMakeLists.txt's list: in the builds named
# (linux, windows, web) and no other. SOURCES (in IN, a folder of tests/) make the program NAME,
# a doctest table of plain C++ or, with QT, a QtTest program (OFFSCREEN: on Qt's offscreen
# platform); in the web build it is linked for node. TARGET runs a program made elsewhere,
# COMMAND any command. The test runs in IN's folder of the build, where its program is made.
# PLACES: a real-window test that clicks where the window plan places each control.
function(torvalen_test name)
  cmake_parse_arguments(T "QT;OFFSCREEN;PLACES" "IN;TARGET"
                        "LABELS;BUILDS;SOURCES;LIBS;DEFINES;INCLUDES;DEPENDS;COMMAND;ARGS;ENV;PROPERTIES" ${ARGN})
  set(ways 0)
  foreach(way SOURCES TARGET COMMAND)
    if(T_${way})
      math(EXPR ways "${ways} + 1")
    endif()
  endforeach()
  if(NOT T_LABELS OR NOT T_BUILDS OR NOT ways EQUAL 1 OR (T_COMMAND AND T_ARGS) OR T_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "torvalen_test(${name}): LABELS, BUILDS and one of SOURCES, TARGET or COMMAND")
  endif()
  foreach(build IN LISTS T_BUILDS)
    if(NOT build MATCHES "^(linux|windows|web)$")
      message(FATAL_ERROR "torvalen_test(${name}): no build named ${build}")
    endif()
  endforeach()
  if(NOT TORVALEN_BUILD IN_LIST T_BUILDS)
    return()
  endif()
  set(source_dir ${CMAKE_CURRENT_SOURCE_DIR})
  set(dir ${CMAKE_CURRENT_BINARY_DIR})
  if(T_IN)
    string(APPEND source_dir /${T_IN})
    string(APPEND dir /${T_IN})
  endif()
  file(MAKE_DIRECTORY ${dir})

  if(T_SOURCES)
    list(TRANSFORM T_SOURCES PREPEND ${source_dir}/ REGEX "^[^/]")
    add_executable(${name} ${T_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${dir})
    if(T_QT)
      target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
    else()
      if(NOT TARGET torvalen_core_test_main)
        _torvalen_core_test_main()
      endif()
      set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
      target_link_libraries(${name} PRIVATE torvalen_core_test_main ${T_LIBS})
      # The tests compute some expected values themselves, with the program's own roundings.
      torvalen_strict_fp(${name})
    endif()
    if(T_DEFINES)
      target_compile_definitions(${name} PRIVATE ${T_DEFINES})
    endif()
    if(T_INCLUDES)
      target_include_directories(${name} PRIVATE ${T_INCLUDES})
    endif()
    if(T_DEPENDS)
      add_dependencies(${name} ${T_DEPENDS})
    endif()
    if(EMSCRIPTEN)
      torvalen_node_program(${name})
    endif()
    set(T_TARGET ${name})
  endif()
  if(T_COMMAND)
    add_test(NAME ${name} COMMAND ${T_COMMAND} WORKING_DIRECTORY ${dir})
  else()
    add_test(NAME ${name} COMMAND ${T_TARGET} ${T_ARGS} WORKING_DIRECTORY ${dir})
  endif()

  set(env ${T_ENV})
  if(T_OFFSCREEN)
    list(APPEND env QT_QPA_PLATFORM=offscreen)
  endif()
  if(T_PLACES)
    # The places come from the description the build made, read by its dump tool
    # (tests/e2e/window.sh).
    get_target_property(bin torvalen_description_block TORVALEN_DESCRIPTION_BIN)
    list(APPEND env "TORVALEN_LAYOUTDUMP=$<TARGET_FILE:${TORVALEN_LAYOUTDUMP}>" "TORVALEN_DESCRIPTION=${bin}")
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}" ${T_PROPERTIES})
  if(env)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
  endif()
endfunction()

# doctest's main, once for all core tests, and the shared test headers in tests/. The header
# comes from Debian's doctest-dev; it is copied into the build tree so that a cross compiler
# never gets the host's /usr/include on its path.
function(_torvalen_core_test_main)
  # PATHS: emscripten's platform searches its own sysroot only.
  find_path(TORVALEN_DOCTEST_INCLUDE_DIR doctest/doctest.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
            DOC "Folder holding doctest/doctest.h (Debian: doctest-dev)")
  if(NOT TORVALEN_DOCTEST_INCLUDE_DIR)
    message(FATAL_ERROR "doctest/doctest.h not found: install doctest-dev (scripts/deps.sh)")
  endif()
  set(include_dir ${CMAKE_BINARY_DIR}/core-test-include)
  configure_file(${TORVALEN_DOCTEST_INCLUDE_DIR}/doctest/doctest.h ${include_dir}/doctest/doctest.h COPYONLY)
  cmake_path(GET CMAKE_CURRENT_FUNCTION_LIST_DIR PARENT_PATH root)
  set(tests_dir ${root}/tests)
  add_library(torvalen_core_test_main STATIC ${tests_dir}/core_main.cpp)
  set_target_properties(torvalen_core_test_main PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  target_include_directories(torvalen_core_test_main PUBLIC ${tests_dir})
  target_include_directories(torvalen_core_test_main SYSTEM PUBLIC ${include_dir})
endfunction()

# torvalen_kept_headers(TARGET HEADER PACKAGE [HEADER PACKAGE...]): each header-only library's
# folder (the folder of HEADER, as "dir/name.h") copied from Debian's /usr/include into the build
# tree and put on TARGET's private include path, so that a cross compiler, which searches its own
# sysroot only, finds these folders and never the rest of the host's /usr/include.
function(torvalen_kept_headers target)
  set(include_dir ${CMAKE_BINARY_DIR}/kept-include)
  while(ARGN)
    list(POP_FRONT ARGN header package)
    string(MAKE_C_IDENTIFIER "TORVALEN_KEPT_${header}" var)
    find_path(${var} ${header} PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH
              DOC "Folder holding ${header} (Debian: ${package})")
    if(NOT ${var})
      message(FATAL_ERROR "${header} not found: install ${package} (scripts/deps.sh)")
    endif()
    cmake_path(GET header PARENT_PATH folder)
    file(GLOB files RELATIVE ${${var}} ${${var}}/${folder}/*)
    foreach(file IN LISTS files)
      configure_file(${${var}}/${file} ${include_dir}/${file} COPYONLY)
    endforeach()
  endwhile()
  target_include_directories(${target} SYSTEM PRIVATE ${include_dir})
endfunction()

# torvalen_import_host_tools(WHO): a cross build runs the build-time generators here, on
# Linux, from the tools that a native build of this tree exports (TorvalenHostTools.cmake).
# A macro: it names the tools in the caller's scope.
macro(torvalen_import_host_tools who)
  set(TORVALEN_HOST_TOOLS "" CACHE FILEPATH
      "TorvalenHostTools.cmake of a native build of this tree (scripts/build.sh makes build/)")
  if(NOT EXISTS "${TORVALEN_HOST_TOOLS}")
    message(FATAL_ERROR "${who} runs the layout compiler, the art tool and the page writer of a native build: "
                        "-DTORVALEN_HOST_TOOLS=<native build>/TorvalenHostTools.cmake")
  endif()
  include(${TORVALEN_HOST_TOOLS})
  set(TORVALEN_LAYOUTC torvalen_host::torvalen_layoutc)
  set(TORVALEN_ART torvalen_host::torvalen_art)
  set(TORVALEN_RCICONS torvalen_host::torvalen_rcicons)
  set(TORVALEN_PAGEGEN torvalen_host::torvalen_pagegen)
  set(TORVALEN_LAYOUTDUMP torvalen_host::torvalen_layoutdump)
  set(TORVALEN_BASE64 torvalen_host::torvalen_base64)
endmacro()
