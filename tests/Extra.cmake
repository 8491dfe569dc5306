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

# Every scenario on the window with a real pointer and the layout check (label "window"): at
# 1280x720 and at one other size picked by the file's name (800x600, 1920x1080 or 2560x1080). The 3D
# world is left out (--ui-only): the screens do not depend on it and software drawing of the city
# would cost minutes a file. Not in sanitizer builds (Mesa under ASan is slow and leaks).
# A scenario that cannot be played by clicks says why in its first comment line and is named here.
set(TG_WINDOW_LEFT_OUT
)
# Runs that still fail on the window while their screens are being mended (one `FILE@SIZE` a line,
# `#` comments): registered but disabled, so they show in the summary. Remove a line once it passes.
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/desktop/window_pending.txt window_pending REGEX "^[^#]")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/desktop/window_pending.txt)
if(TARGET taxigame AND NOT TG_SANITIZE)
  set(window_sizes 800x600 1920x1080 2560x1080)
  foreach(f IN LISTS scenario_files)
    file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR}/scenarios ${f})
    if(rel IN_LIST TG_WINDOW_LEFT_OUT)
      continue()
    endif()
    # The other size follows from the file's name, so a new file moves no other file's size.
    string(MD5 digest "${rel}")
    string(SUBSTRING "${digest}" 0 4 digest)
    math(EXPR pick "0x${digest} % 3")
    list(GET window_sizes ${pick} other)
    foreach(size 1280x720 ${other})
      add_test(NAME window/${rel}@${size}
               COMMAND taxigame --script ${f} --size ${size} --real-input --check-layout --ui-only --mute --no-vsync)
      set_tests_properties(window/${rel}@${size} PROPERTIES
        ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;LP_NUM_THREADS=1"
        LABELS window TIMEOUT 600)
      if("${rel}@${size}" IN_LIST window_pending)
        set_tests_properties(window/${rel}@${size} PROPERTIES DISABLED TRUE)
      endif()
    endforeach()
  endforeach()
endif()

# Recordings and crash reports: the window game records a scripted run and crashes on purpose.
if(TARGET tests_replay AND TARGET tg_desktop)
  target_link_libraries(tests_replay PRIVATE tg_desktop)
  target_compile_definitions(tests_replay PRIVATE TG_DESKTOP_BINARY="$<TARGET_FILE:taxigame>")
  add_dependencies(tests_replay taxigame taxigame-sim)
endif()
