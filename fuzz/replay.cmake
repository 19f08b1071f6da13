# The fuzz targets in the Windows and web builds, built to replay their seeds once (tests/fuzz/
# registers them) under Wine with mingw's C++ library (its own from_chars and to_chars), or
# under node with emscripten's C library. Included from fuzz/CMakeLists.txt.
torvalen_fuzz_seeds(TARGET torvalen_replay_seeds DIR ${CMAKE_CURRENT_BINARY_DIR}/seeds)
set_target_properties(torvalen_replay_seeds PROPERTIES TORVALEN_SEEDS_DIR ${CMAKE_CURRENT_BINARY_DIR}/seeds)

add_library(torvalen_fuzz_replay_main STATIC replay_main.cpp)
foreach(t conversions figures description)
  add_executable(fuzz_replay_${t} fuzz_${t}.cpp require.h)
  target_link_libraries(fuzz_replay_${t} PRIVATE torvalen_fuzz_replay_main torvalen_calc)
  torvalen_strict_fp(fuzz_replay_${t})
  add_dependencies(fuzz_replay_${t} torvalen_replay_seeds)
  if(EMSCRIPTEN)
    torvalen_node_program(fuzz_replay_${t})
    target_link_options(fuzz_replay_${t} PRIVATE -sNODERAWFS=1) # node's own files: the seeds
  endif()
endforeach()
