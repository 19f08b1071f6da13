# The version text of each four-number version, and the versions that cannot be ours; then
# that the texts of ever higher versions read ever higher, as dpkg compares them.
#   cmake -DSOURCE_DIR=dir -P version_text.cmake
include(${SOURCE_DIR}/cmake/Version.cmake)
set(failures 0)

foreach(row "1.0.0.0 1.00" "1.1.0.0 1.01" "1.0.1.0 1.00.1" "1.9.0.0 1.09" "1.10.0.0 1.10"
            "2.10.3.0 2.10.3" "1.99.12.0 1.99.12" "1.01.0.0 1.01" "0.0.0.0 0.00")
  separate_arguments(row)
  list(GET row 0 version)
  list(GET row 1 expected)
  torvalen_version_text(text error ${version})
  if(NOT text STREQUAL expected OR error)
    message("FAIL: ${version} reads \"${text}\" (${error}), not \"${expected}\"")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

foreach(row "1.0.0|not four numbers" "1.0|not four numbers" "1.0.0.1|fourth number"
            "1.100.0.0|over 99" "1.a.0.0|not four numbers" "1.0.0.0.0|not four numbers")
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 version)
  list(GET row 1 expected)
  torvalen_version_text(text error ${version})
  if(NOT error MATCHES "${expected}" OR NOT text STREQUAL "")
    message("FAIL: ${version} gives \"${text}\" and the error \"${error}\", not one that says \"${expected}\"")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

# A bug-fix release, the next minor ones, past the tenth, and the next major one.
set(previous "")
foreach(version 1.0.0.0 1.0.1.0 1.0.2.0 1.0.10.0 1.1.0.0 1.1.1.0 1.9.0.0 1.10.0.0 1.99.0.0 2.0.0.0)
  torvalen_version_text(text error ${version})
  if(previous)
    execute_process(COMMAND dpkg --compare-versions ${text} gt ${previous} RESULT_VARIABLE higher)
    if(NOT higher EQUAL 0)
      message("FAIL: ${text} (${version}) does not read higher than ${previous}")
      math(EXPR failures "${failures} + 1")
    endif()
  endif()
  set(previous ${text})
endforeach()

message("${failures} failed")
if(failures)
  message(FATAL_ERROR "version texts")
endif()
