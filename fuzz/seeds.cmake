# torvalen_fuzz_seeds(TARGET name DIR folder): a target that lays out the fuzz seeds in
# `folder`, one subfolder per fuzz target: the committed texts, the real window description
# and a small one compiled here, and cuts of both, so that the reader starts from whole blocks
# and their damaged forms. The layout compiler is TORVALEN_LAYOUTC, a host tool in a cross build.
function(torvalen_fuzz_seeds)
  cmake_parse_arguments(S "" "TARGET;DIR" "" ${ARGN})
  set(src ${PROJECT_SOURCE_DIR}/fuzz/seeds)
  set(real ${CMAKE_BINARY_DIR}/window/torvalen_description.bin)
  set(small ${S_DIR}/description/small.bin)
  file(GLOB texts CONFIGURE_DEPENDS ${src}/conversions/* ${src}/figures/*)
  add_custom_command(
    OUTPUT ${S_DIR}/stamp
    COMMAND ${CMAKE_COMMAND} -E remove_directory ${S_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${src}/conversions ${S_DIR}/conversions
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${src}/figures ${S_DIR}/figures
    COMMAND ${CMAKE_COMMAND} -E make_directory ${S_DIR}/description
    COMMAND ${TORVALEN_LAYOUTC} ${src}/description/small.layout --bin ${small} --picture ${src}/description/tiny.bmp
    COMMAND ${CMAKE_COMMAND} -E copy ${real} ${S_DIR}/description/torvalen.bin
    COMMAND sh -c "for n in 3 4 5 60 89 93 97 150 200 1000; do head -c $n ${real} > ${S_DIR}/description/torvalen_cut_$n.bin; head -c $n ${small} > ${S_DIR}/description/small_cut_$n.bin; done"
    COMMAND ${CMAKE_COMMAND} -E touch ${S_DIR}/stamp
    DEPENDS ${real} ${TORVALEN_LAYOUTC} ${src}/description/small.layout ${src}/description/tiny.bmp
            ${texts}
    COMMENT "Fuzzing seeds"
    VERBATIM)
  add_custom_target(${S_TARGET} DEPENDS ${S_DIR}/stamp)
  add_dependencies(${S_TARGET} torvalen_description_block)
endfunction()
