# Shipping torvalen.exe and holding it to the Linux program's bars, included from
# cmake/Windows.cmake before its tests: the portable zip and the per-user installer that
# `cpack` makes, with their test under Wine (tests/windows-package/); the fuzz targets
# replaying their seeds (fuzz/); the bare Win32 window that the start-up benchmark measures
# torvalen.exe against (bench/).
add_subdirectory(packaging/windows)
add_subdirectory(fuzz)
add_subdirectory(bench)
