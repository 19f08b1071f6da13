# Shipping torvalen.exe, included at the end of cmake/Windows.cmake: the portable zip and the
# per-user installer that `cpack` makes, with their test under Wine (packaging/windows/), and
# the fuzz targets replaying their seeds (fuzz/).
add_subdirectory(packaging/windows)
add_subdirectory(fuzz)
