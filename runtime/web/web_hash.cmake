# The SHA-256 digest of a text or file in base64, as Content-Security-Policy hashes and
# Subresource-style digests write it: the hexadecimal digest CMake gives, through the build's
# base64 writer (-DBASE64=torvalen_base64).
function(torvalen_sha256_base64 out hex)
  execute_process(COMMAND ${BASE64} ${hex} OUTPUT_VARIABLE b64 OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  set(${out} "${b64}" PARENT_SCOPE)
endfunction()
