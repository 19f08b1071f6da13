# Every number the figures print must come from exactly the roundings the formulas state:
# no fused multiply-add, never fast-math.
function(torvalen_strict_fp target)
  target_compile_options(${target} PRIVATE -ffp-contract=off -fno-fast-math)
endfunction()

# torvalen_add_test(NAME SOURCES src... [LIBS lib...] [OFFSCREEN] [GUILESS])
# One QtTest executable registered with CTest; widget tests get the offscreen platform.
function(torvalen_add_test name)
  cmake_parse_arguments(T "OFFSCREEN" "" "SOURCES;LIBS;ENV" ${ARGN})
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
endfunction()
