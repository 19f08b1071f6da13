# The build-time generators: each runs a host tool of this project and writes into the build
# tree, through a .tmp copy, so that output whose bytes have not changed does not make its
# users rebuild.
#
# The tools are named through variables, read when a step is added, so that a cross build,
# whose own tools would not run on the build machine, can set them to host executables
# (imported targets or paths):
#   TORVALEN_LAYOUTC   the layout compiler, by default the target torvalen_layoutc (tools/)
#   TORVALEN_ART       the art drawing tool, by default the target torvalen_art (window/art/)
#   TORVALEN_RCICONS   the icon splitter, by default the target torvalen_rcicons (packaging/)
#   TORVALEN_PAGEGEN   the web page's writer, by default the target torvalen_pagegen (window/;
#                      its steps: runtime/web/Web.cmake)
#   TORVALEN_LAYOUTDUMP the description dump, by default the target torvalen_layoutdump (tools/);
#                      the real-window tests read the controls' places from its --places
#   TORVALEN_BASE64    the digests' base64 writer, by default the target torvalen_base64 (tools/)
# The callers sit where the outputs belong and hand them on as properties of their targets.
if(NOT DEFINED TORVALEN_LAYOUTC)
  set(TORVALEN_LAYOUTC torvalen_layoutc)
endif()
if(NOT DEFINED TORVALEN_ART)
  set(TORVALEN_ART torvalen_art)
endif()
if(NOT DEFINED TORVALEN_PAGEGEN)
  set(TORVALEN_PAGEGEN torvalen_pagegen)
endif()
if(NOT DEFINED TORVALEN_LAYOUTDUMP)
  set(TORVALEN_LAYOUTDUMP torvalen_layoutdump)
endif()
if(NOT DEFINED TORVALEN_BASE64)
  set(TORVALEN_BASE64 torvalen_base64)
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

# torvalen_embed(INPUT file OUTPUT file.cpp SYMBOL name NAMESPACE ns [COMMENT text])
# Writes a C++ file that defines the bytes of INPUT as `const unsigned char SYMBOL[]` and
# `const std::size_t SYMBOL_size` (the script cmake/embed.cmake).
set(_torvalen_embed_script ${CMAKE_CURRENT_LIST_DIR}/embed.cmake)
function(torvalen_embed)
  cmake_parse_arguments(E "" "INPUT;OUTPUT;SYMBOL;NAMESPACE;COMMENT" "" ${ARGN})
  if(NOT E_INPUT OR NOT E_OUTPUT OR NOT E_SYMBOL OR NOT E_NAMESPACE OR E_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "torvalen_embed(INPUT file OUTPUT file.cpp SYMBOL name NAMESPACE ns [COMMENT text])")
  endif()
  add_custom_command(
    OUTPUT ${E_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${E_INPUT} -DOUTPUT=${E_OUTPUT}.tmp
            -DSYMBOL=${E_SYMBOL} -DNAMESPACE=${E_NAMESPACE} -P ${_torvalen_embed_script}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${E_OUTPUT}.tmp ${E_OUTPUT}
    BYPRODUCTS ${E_OUTPUT}.tmp
    DEPENDS ${E_INPUT} ${_torvalen_embed_script}
    COMMENT "${E_COMMENT}"
    VERBATIM)
endfunction()

# torvalen_split_icon(ICON file.ico FIRST_ID id GROUP group.bin IMAGES image.bin...)
# Splits an icon file into a Windows icon group and its images, numbered from FIRST_ID, with
# the icon splitter: TORVALEN_RCICONS, by default the target torvalen_rcicons (packaging/).
if(NOT DEFINED TORVALEN_RCICONS)
  set(TORVALEN_RCICONS torvalen_rcicons)
endif()
function(torvalen_split_icon)
  cmake_parse_arguments(S "" "ICON;FIRST_ID;GROUP" "IMAGES" ${ARGN})
  if(NOT S_ICON OR NOT S_FIRST_ID OR NOT S_GROUP OR NOT S_IMAGES OR S_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "torvalen_split_icon(ICON file.ico FIRST_ID id GROUP group.bin IMAGES image.bin...)")
  endif()
  get_filename_component(dir ${S_GROUP} DIRECTORY)
  add_custom_command(
    OUTPUT ${S_GROUP} ${S_IMAGES}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${TORVALEN_RCICONS} ${S_ICON} ${S_FIRST_ID} ${S_GROUP} ${S_IMAGES}
    DEPENDS ${TORVALEN_RCICONS} ${S_ICON}
    COMMENT "Splitting ${S_ICON} into icon resources"
    VERBATIM)
endfunction()

# torvalen_gzip(file): file.gz beside it, as Debian wants it: at the highest level and with no
# name or time stamp inside, so that the bytes depend only on the text.
function(torvalen_gzip file)
  add_custom_command(
    OUTPUT ${file}.gz
    COMMAND gzip -9 --no-name --keep --force ${file}
    DEPENDS ${file}
    COMMENT "Compressing ${file}"
    VERBATIM)
endfunction()

# torvalen_fuzz_seeds(TARGET name DIR folder): a target that lays out the fuzz seeds in
# `folder`, one subfolder per fuzz target: the committed texts, the real window description
# (the file named by torvalen_description_block's TORVALEN_DESCRIPTION_BIN) and a small one
# compiled here, and cuts of both, so that the reader starts from whole blocks and their
# damaged forms.
function(torvalen_fuzz_seeds)
  cmake_parse_arguments(S "" "TARGET;DIR" "" ${ARGN})
  set(src ${PROJECT_SOURCE_DIR}/fuzz/seeds)
  get_target_property(real torvalen_description_block TORVALEN_DESCRIPTION_BIN)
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
