# The window description: torvalen.layout compiled at build time into a C++ array, with the
# picture drawn by art/. Include after add_subdirectory(art).
get_target_property(_picture torvalen_art_files TORVALEN_PICTURE_BMP)

torvalen_compile_layout(
  SOURCE ${CMAKE_CURRENT_LIST_DIR}/torvalen.layout
  PICTURE ${_picture}
  OUTPUT_CPP ${CMAKE_CURRENT_BINARY_DIR}/description_block.cpp
  OUTPUT_BIN ${CMAKE_CURRENT_BINARY_DIR}/torvalen_description.bin)

add_library(torvalen_description_block STATIC
  ${CMAKE_CURRENT_BINARY_DIR}/description_block.cpp
  ${CMAKE_CURRENT_LIST_DIR}/description_block.h)
target_include_directories(torvalen_description_block PUBLIC ${CMAKE_CURRENT_LIST_DIR})
add_dependencies(torvalen_description_block torvalen_art_files)
# For tests that compile the source again and compare, and for the fuzz seeds.
set_target_properties(torvalen_description_block PROPERTIES
  TORVALEN_LAYOUT_SOURCE ${CMAKE_CURRENT_LIST_DIR}/torvalen.layout
  TORVALEN_PICTURE_BMP ${_picture}
  TORVALEN_DESCRIPTION_BIN ${CMAKE_CURRENT_BINARY_DIR}/torvalen_description.bin)
