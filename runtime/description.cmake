# The window-description reader, with the property table and the code page it shares with
# the layout compiler; the writer is here too so that tests can check the two are inverses.
target_sources(torvalen_rtcore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/description.cpp
  ${CMAKE_CURRENT_LIST_DIR}/description_schema.cpp
  ${CMAKE_CURRENT_LIST_DIR}/description_encode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/description.h)
target_include_directories(torvalen_rtcore PUBLIC ${CMAKE_CURRENT_LIST_DIR})
