# The desktop front end's tests. tests_desktop (the unit tests in tests/desktop/) links the front
# end; the smoke test runs the real game in a window: under Xvfb when xvfb-run is there, else with
# SDL's offscreen driver. Mesa and X leave a few KB behind at exit, so leak checks are off for it.
include(${PROJECT_SOURCE_DIR}/cmake/Desktop.cmake)

if(TARGET tests_desktop AND TARGET tg_desktop)
  target_link_libraries(tests_desktop PRIVATE tg_desktop)
  target_compile_definitions(tests_desktop PRIVATE TG_DESKTOP_BINARY="$<TARGET_FILE:taxigame>")
  add_dependencies(tests_desktop taxigame)
  add_test(NAME desktop/smoke COMMAND tests_desktop --gtest_filter=DesktopSmoke.*)
  set_tests_properties(desktop/smoke PROPERTIES
    ENVIRONMENT "TG_DESKTOP_SMOKE=1;ASAN_OPTIONS=detect_leaks=0:abort_on_error=1;LSAN_OPTIONS=detect_leaks=0"
    LABELS desktop TIMEOUT 300)
endif()

# The bot plays every level end to end, one CTest test per level (label "long").
include(${CMAKE_CURRENT_SOURCE_DIR}/e2e/levels.cmake)

# Recordings and crash reports: the window game records a scripted run and crashes on purpose.
if(TARGET tests_replay AND TARGET tg_desktop)
  target_link_libraries(tests_replay PRIVATE tg_desktop)
  target_compile_definitions(tests_replay PRIVATE TG_DESKTOP_BINARY="$<TARGET_FILE:taxigame>")
  add_dependencies(tests_replay taxigame taxigame-sim)
endif()
