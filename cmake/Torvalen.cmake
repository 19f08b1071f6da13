# Every number the figures print must come from exactly the roundings the formulas state:
# no fused multiply-add, never fast-math.
function(torvalen_strict_fp target)
  target_compile_options(${target} PRIVATE -ffp-contract=off -fno-fast-math)
endfunction()

# Every test carries a CTest label, so that runs pick groups (ctest -L core) instead of lists:
#   core         the plain C++ tables of the conversions, figures and window description
#   widgets      QtTest window tests on the offscreen platform
#   real-window  the program on a virtual display
#   package      the installed files and the Debian package
#   tools        the layout compiler
#   art          the drawn picture and icon
#   bench        the benchmarks, run once each

# torvalen_add_test(NAME SOURCES src... [LIBS lib...] [ENV var=value...] [LABELS label...] [OFFSCREEN])
# One QtTest executable registered with CTest; widget tests get the offscreen platform.
function(torvalen_add_test name)
  cmake_parse_arguments(T "OFFSCREEN" "" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set(env ${T_ENV})
  if(T_OFFSCREEN)
    list(APPEND env QT_QPA_PLATFORM=offscreen)
  endif()
  if(env)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
  endif()
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()

# torvalen_add_core_test(NAME SOURCES src... [LIBS lib...] [LABELS label...] [ARGS arg...])
# One doctest executable of plain C++, with no Qt, so that the same tables build for Windows
# and run there (or under Wine) too. Labelled "core" unless LABELS says otherwise; ARGS go to
# doctest's command line.
function(torvalen_add_core_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS;ARGS" ${ARGN})
  if(NOT TARGET torvalen_core_test_main)
    _torvalen_core_test_main()
  endif()
  if(NOT T_LABELS)
    set(T_LABELS core)
  endif()
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  target_link_libraries(${name} PRIVATE torvalen_core_test_main ${T_LIBS})
  # The tests compute some expected values themselves, with the program's own roundings.
  torvalen_strict_fp(${name})
  add_test(NAME ${name} COMMAND ${name} ${T_ARGS})
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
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
