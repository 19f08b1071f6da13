# The fuzz targets in the Windows and web builds: each replays its seeds once, as a test, under
# Wine with mingw's C++ library (its own from_chars and to_chars), or under node with
# emscripten's C library, under the same expectations as the fuzzing on Linux. Included from
# fuzz/CMakeLists.txt.
torvalen_fuzz_seeds(TARGET torvalen_replay_seeds DIR ${CMAKE_CURRENT_BINARY_DIR}/seeds)

add_library(torvalen_fuzz_replay_main STATIC replay_main.cpp)
foreach(t conversions figures description)
  add_executable(fuzz_replay_${t} fuzz_${t}.cpp require.h)
  target_link_libraries(fuzz_replay_${t} PRIVATE torvalen_fuzz_replay_main torvalen_calc)
  torvalen_strict_fp(fuzz_replay_${t})
  add_dependencies(fuzz_replay_${t} torvalen_replay_seeds)
  if(EMSCRIPTEN)
    target_link_options(fuzz_replay_${t} PRIVATE -sNODERAWFS=1) # node's own files: the seeds
  endif()
  add_test(NAME fuzz_replay_${t} COMMAND fuzz_replay_${t} ${CMAKE_CURRENT_BINARY_DIR}/seeds/${t})
  set_tests_properties(fuzz_replay_${t} PROPERTIES LABELS core TIMEOUT 60)
endforeach()
