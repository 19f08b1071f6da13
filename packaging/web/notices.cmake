# AVISOS.txt: the notices that the licences of what emscripten puts into the page ask for, taken
# from Debian's emscripten package: its generated script and its own libraries (MIT, which we
# take of its two licences), musl's C library (MIT) and LLVM's libc++, libc++abi, libunwind and
# compiler-rt (Apache 2.0 with LLVM's exception, which asks nothing of compiled code; given all
# the same).
#   torvalen_web_notices(OUTPUT file EMSCRIPTEN_ROOT dir)
# Each part names the libraries it covers as the linker names them (libc++-except.a is "libc++"),
# so that a test can hold the list against the libraries linked into the .wasm.
function(torvalen_web_notices)
  cmake_parse_arguments(N "" "OUTPUT;EMSCRIPTEN_ROOT" "" ${ARGN})
  set(copyright /usr/share/doc/emscripten/copyright)
  set(musl ${N_EMSCRIPTEN_ROOT}/system/lib/libc/musl/COPYRIGHT)
  set(apache /usr/share/common-licenses/Apache-2.0)
  foreach(file ${copyright} ${musl} ${apache} ${N_EMSCRIPTEN_ROOT}/emscripten-version.txt)
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "The web edition's notices come from ${file}, which is missing")
    endif()
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${copyright} ${musl} ${apache})
  file(STRINGS ${N_EMSCRIPTEN_ROOT}/emscripten-version.txt version LIMIT_COUNT 1)
  string(REPLACE "\"" "" version "${version}")

  # Debian's copyright file (machine-readable): emscripten's own copyright line, the MIT text
  # and LLVM's exception, each a paragraph of lines indented by one space, " ." for a blank one.
  file(READ ${copyright} text)
  if(NOT text MATCHES "\nFiles:\n \\*\nCopyright:\n +([0-9-]+) +([^\n]+)\n")
    message(FATAL_ERROR "${copyright}: no copyright line for emscripten's own files")
  endif()
  set(emscripten_copyright "Copyright (c) ${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
  if(NOT text MATCHES "\n\nLicense: Expat\n(( [^\n]*\n)+)")
    message(FATAL_ERROR "${copyright}: no MIT (Expat) licence text")
  endif()
  set(mit "${CMAKE_MATCH_1}")
  if(NOT text MATCHES "\nLicense: Apache-2.0 with LLVM exception\n(( [^\n]*\n)+)")
    message(FATAL_ERROR "${copyright}: no text of LLVM's exception")
  endif()
  set(exception "${CMAKE_MATCH_1}")
  foreach(part mit exception)
    string(REGEX REPLACE "(^|\n) \\.\n" "\\1\n" ${part} "${${part}}")
    string(REGEX REPLACE "(^|\n) " "\\1" ${part} "${${part}}")
  endforeach()
  file(READ ${musl} musl_text)
  file(READ ${apache} apache_text)

  set(rule "======================================================================")
  file(WRITE ${N_OUTPUT} "${TORVALEN_PROGRAM_NAME} ${TORVALEN_VERSION_TEXT}, edición web: avisos de terceros

Además del código de ${TORVALEN_PROGRAM_NAME} (véase LICENCIA.txt), la página lleva código
que el compilador Emscripten ${version} pone en ella: buena parte del guion
torvalen.js, que Emscripten genera, y en torvalen.wasm las bibliotecas de C y
C++ con las que se enlaza el programa. Sus licencias piden que estos avisos
acompañen a ese código; siguen en su idioma original.

1. Emscripten: el código generado de torvalen.js y sus bibliotecas propias.
2. musl: la biblioteca de C.
3. LLVM: las bibliotecas de C++ y de apoyo del compilador.

${rule}
1. Emscripten
   Bibliotecas: libc, libemmalloc, libembind, libstubs, libnoexit, libstandalonewasm
${rule}

Emscripten is available under two licenses, the MIT license and the
University of Illinois/NCSA Open Source License; this page takes it under
the MIT license.

${emscripten_copyright}

${mit}
${rule}
2. musl
   Bibliotecas: libc
${rule}

${musl_text}
${rule}
3. LLVM: libc++, libc++abi, libunwind, compiler-rt
   Bibliotecas: libc++, libc++abi, libunwind, libcompiler_rt
${rule}

Part of the LLVM Project, under the Apache License v2.0 with LLVM Exceptions.
Copyright (c) the contributors to the LLVM Project.

---- LLVM Exceptions to the Apache 2.0 License ----

${exception}
---- Apache License, Version 2.0 ----

${apache_text}")
endfunction()
