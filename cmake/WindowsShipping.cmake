# Shipping torvalen.exe and holding it to the Linux program's bars, included at the end of
# cmake/Windows.cmake: the portable zip and the per-user installer that `cpack` makes, with
# their test under Wine (packaging/windows/); the fuzz targets replaying their seeds (fuzz/);
# the bare Win32 window that the start-up benchmark measures torvalen.exe against (bench/).
add_subdirectory(packaging/windows)
add_subdirectory(fuzz)
add_subdirectory(bench)

if(TORVALEN_TESTS)
  # The soak of random commands through the Win32 host, with the exe's manifest. Its keys go to
  # the session's one foreground window, so it takes turns with the other window tests.
  get_target_property(_manifest_rc torvalen_rc_icons TORVALEN_MANIFEST_RC)
  torvalen_add_core_test(tst_win32_soak SOURCES tests/win32/tst_soak_win32.cpp ${_manifest_rc}
                         LIBS torvalen_win32_fixture psapi ntdll LABELS widgets)
  set_tests_properties(tst_win32_soak PROPERTIES RESOURCE_LOCK wine_desktop TIMEOUT 600)
endif()
