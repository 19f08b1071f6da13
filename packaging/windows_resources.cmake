# The Windows resources of torvalen.exe: icon group 1 with the icon's three images numbered
# 30001 to 30003, the version record and the manifest. Every build configures the script, so
# that Linux builds test it too (tst_release); the Windows build compiles it into the exe.
# Outputs go to this scope's binary folder; the target torvalen_rc_icons carries their paths.
#
# The icon splitter runs at build time (torvalen_split_icon); a cross build runs the native
# build's (cmake/Windows.cmake), so it is built only in a native build.
if(NOT CMAKE_CROSSCOMPILING)
  add_executable(torvalen_rcicons ${CMAKE_CURRENT_LIST_DIR}/rcicons.cpp)
  target_link_libraries(torvalen_rcicons PRIVATE torvalen_rtcore) # bytes.h
endif()
get_target_property(_ico torvalen_art_files TORVALEN_ICON_ICO)

set(TORVALEN_RC_GROUP 1)
set(TORVALEN_RC_FIRST_IMAGE 30001)
set(_rcdir ${CMAKE_CURRENT_BINARY_DIR}/rc)
set(_group ${_rcdir}/group_${TORVALEN_RC_GROUP}.bin)
set(_images)
set(TORVALEN_RC_ICON_LINES "")
foreach(i RANGE 0 2) # the icon file holds three images
  math(EXPR _id "${TORVALEN_RC_FIRST_IMAGE} + ${i}")
  list(APPEND _images ${_rcdir}/icon_${_id}.bin)
  string(APPEND TORVALEN_RC_ICON_LINES "${_id} 3 \"${_rcdir}/icon_${_id}.bin\"\n")
endforeach()
string(APPEND TORVALEN_RC_ICON_LINES "${TORVALEN_RC_GROUP} 14 \"${_group}\"\n")
torvalen_split_icon(ICON ${_ico} FIRST_ID ${TORVALEN_RC_FIRST_IMAGE} GROUP ${_group} IMAGES ${_images})
add_custom_target(torvalen_rc_icons ALL DEPENDS ${_group} ${_images})
add_dependencies(torvalen_rc_icons torvalen_art_files)

# The manifest: common controls version 6 and per-monitor DPI awareness (v2), from Windows 10.
set(_manifest ${_rcdir}/torvalen.manifest)
configure_file(${CMAKE_CURRENT_LIST_DIR}/torvalen.manifest.in ${_manifest} @ONLY)
set(TORVALEN_RC_MANIFEST_LINE "1 24 \"${_manifest}\"")
# The same manifest alone, for the Windows tests that open the window.
set(_manifest_rc ${_rcdir}/manifest.rc)
file(CONFIGURE OUTPUT ${_manifest_rc} CONTENT "@TORVALEN_RC_MANIFEST_LINE@\n" @ONLY)

string(REPLACE "." "," TORVALEN_RC_VERSION "${PROJECT_VERSION}")
set(_rc ${CMAKE_CURRENT_BINARY_DIR}/torvalen.rc)
configure_file(${CMAKE_CURRENT_LIST_DIR}/torvalen.rc.in ${_rc} @ONLY)
set_target_properties(torvalen_rc_icons PROPERTIES
  TORVALEN_RC ${_rc}
  TORVALEN_RC_FILES "${_group};${_images};${_manifest}"
  TORVALEN_MANIFEST_RC ${_manifest_rc}
  TORVALEN_MANIFEST ${_manifest})
