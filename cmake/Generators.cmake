# The build-time generators: each runs a host tool of this project and writes into the build
# tree, through a .tmp copy, so that output whose bytes have not changed does not make its
# users rebuild.
#
# The tools are named through two variables, so that a cross build, whose own tools would not
# run on the build machine, can set them to host executables (imported targets or paths)
# before this file is included:
#   TORVALEN_LAYOUTC   the layout compiler, by default the target torvalen_layoutc (tools/)
#   TORVALEN_ART       the art drawing tool, by default the target torvalen_art (window/art/)
if(NOT DEFINED TORVALEN_LAYOUTC)
  set(TORVALEN_LAYOUTC torvalen_layoutc)
endif()
if(NOT DEFINED TORVALEN_ART)
  set(TORVALEN_ART torvalen_art)
endif()

# torvalen_compile_layout(SOURCE file.layout OUTPUT_CPP file.cpp
#                         [PICTURE file.bmp] [OUTPUT_BIN file.bin] [DEPENDS file...])
# Compiles a layout source into the window description: OUTPUT_CPP defines the array that
# window/description_block.h declares; list it among the sources of a target in the same
# directory. PICTURE is the BMP its `image:` line stands for.
function(torvalen_compile_layout)
  cmake_parse_arguments(L "" "SOURCE;PICTURE;OUTPUT_CPP;OUTPUT_BIN" "DEPENDS" ${ARGN})
  if(NOT L_SOURCE OR NOT L_OUTPUT_CPP OR L_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "torvalen_compile_layout(SOURCE file.layout OUTPUT_CPP file.cpp [PICTURE file.bmp] [OUTPUT_BIN file.bin])")
  endif()
  get_filename_component(source ${L_SOURCE} ABSOLUTE)
  get_filename_component(cpp ${L_OUTPUT_CPP} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
  set(outputs ${cpp})
  set(temporaries ${cpp}.tmp)
  set(args ${source} --cpp ${cpp}.tmp)
  set(copies COMMAND ${CMAKE_COMMAND} -E copy_if_different ${cpp}.tmp ${cpp})
  if(L_OUTPUT_BIN)
    get_filename_component(bin ${L_OUTPUT_BIN} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
    list(APPEND outputs ${bin})
    list(APPEND temporaries ${bin}.tmp)
    list(APPEND args --bin ${bin}.tmp)
    list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy_if_different ${bin}.tmp ${bin})
  endif()
  if(L_PICTURE)
    list(APPEND args --picture ${L_PICTURE})
  endif()
  get_filename_component(name ${source} NAME)
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${TORVALEN_LAYOUTC} ${args}
    ${copies}
    BYPRODUCTS ${temporaries}
    MAIN_DEPENDENCY ${source}
    DEPENDS ${TORVALEN_LAYOUTC} ${L_PICTURE} ${L_DEPENDS}
    COMMENT "Compiling the window layout ${name}"
    VERBATIM)
endfunction()

# torvalen_art_draw(OUTPUT file ARGS tool-arguments... COMMENT text)
# Draws one picture or icon file with the art tool (its arguments: window/art/main.cpp).
function(torvalen_art_draw)
  cmake_parse_arguments(D "" "OUTPUT;COMMENT" "ARGS" ${ARGN})
  if(NOT D_OUTPUT OR NOT D_ARGS OR D_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "torvalen_art_draw(OUTPUT file ARGS tool-arguments... [COMMENT text])")
  endif()
  get_filename_component(dir ${D_OUTPUT} DIRECTORY)
  add_custom_command(
    OUTPUT ${D_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${TORVALEN_ART} ${D_ARGS} ${D_OUTPUT}.tmp
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${D_OUTPUT}.tmp ${D_OUTPUT}
    BYPRODUCTS ${D_OUTPUT}.tmp
    DEPENDS ${TORVALEN_ART}
    COMMENT "${D_COMMENT}"
    VERBATIM)
endfunction()
