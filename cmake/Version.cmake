# The version as users and package managers read it, and the release it belongs to.
#
# project() holds four numbers, as Windows' version records do: MAJOR.MINOR.PATCH.0. Users
# read MAJOR.MM, the minor number in two digits (1.0.0.0 is "1.00", 1.1.0.0 "1.01"), with
# ".PATCH" after it when there is one (1.0.1.0 is "1.00.1"), so that every release reads
# higher than the one before, for dpkg as for a person. The fourth number stays 0: no text
# would show it.

# torvalen_version_text(OUT ERROR version): OUT the text of a four-number version; ERROR
# empty, or why the version cannot be one of ours.
function(torvalen_version_text out error version)
  set(${out} "" PARENT_SCOPE)
  if(NOT version MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
    set(${error} "the version ${version} is not four numbers MAJOR.MINOR.PATCH.0" PARENT_SCOPE)
    return()
  endif()
  set(major ${CMAKE_MATCH_1})
  set(minor ${CMAKE_MATCH_2})
  set(patch ${CMAKE_MATCH_3})
  set(tweak ${CMAKE_MATCH_4})
  if(NOT tweak EQUAL 0)
    set(${error} "the version ${version} has a fourth number, which no version text shows" PARENT_SCOPE)
    return()
  endif()
  if(minor GREATER 99)
    set(${error} "the version ${version} has a minor number over 99, which two digits cannot hold" PARENT_SCOPE)
    return()
  endif()
  # Numbers as numbers: "01" and "1" are the same release.
  math(EXPR major "${major}")
  math(EXPR minor "${minor}")
  math(EXPR patch "${patch}")
  if(minor LESS 10)
    set(text "${major}.0${minor}")
  else()
    set(text "${major}.${minor}")
  endif()
  if(patch GREATER 0)
    string(APPEND text ".${patch}")
  endif()
  set(${out} ${text} PARENT_SCOPE)
  set(${error} "" PARENT_SCOPE)
endfunction()

# torvalen_newest_release(VERSION DATE ERROR metainfo changelog text): the newest release
# that the AppStream data and the Debian changelog name, which must both be TEXT, the
# project's version; scripts/release.sh writes the three together.
function(torvalen_newest_release out_version out_date error metainfo changelog text)
  file(READ ${metainfo} xml)
  if(NOT xml MATCHES "<release version=\"([^\"]*)\" date=\"([0-9]+-[0-9]+-[0-9]+)\"")
    set(${error} "${metainfo} names no release" PARENT_SCOPE)
    return()
  endif()
  set(version ${CMAKE_MATCH_1})
  set(date ${CMAKE_MATCH_2})
  file(STRINGS ${changelog} first LIMIT_COUNT 1)
  if(NOT first MATCHES "^torvalen \\(([^)]*)\\)")
    set(${error} "${changelog} does not start with an entry \"torvalen (VERSION)\"" PARENT_SCOPE)
    return()
  endif()
  set(logged ${CMAKE_MATCH_1})
  set(${out_version} ${version} PARENT_SCOPE)
  set(${out_date} ${date} PARENT_SCOPE)
  set(why "")
  if(NOT version STREQUAL text)
    set(why "the newest AppStream release is ${version}")
  elseif(NOT logged STREQUAL text)
    set(why "the newest changelog entry is ${logged}")
  endif()
  if(why)
    set(why "${why}, not the project's version ${text}: prepare a release with scripts/release.sh ${text}")
  endif()
  set(${error} "${why}" PARENT_SCOPE)
endfunction()
