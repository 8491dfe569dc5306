# Every other level, each a CTest test of its own: the bot plays it with `taxigame-sim play` and
# must win (exit 0). Labelled "long"; `ctest -LE long` leaves them out. Training 3, career 2 and
# time trial 1 are in play_test.cpp, at the default 60 frames a second. These run at 20 frames a
# second (the physics still steps at 60 Hz): the bot looks and steers three times less often,
# which keeps the whole set inside CI's time on two cores; every level is won at either rate.
foreach(levels IN ITEMS "training;5;3" "career;10;2" "timetrial;10;1")
  list(GET levels 0 mode)
  list(GET levels 1 last)
  list(GET levels 2 elsewhere)
  foreach(level RANGE 1 ${last})
    if(level EQUAL elsewhere)
      continue()
    endif()
    add_test(NAME e2e/${mode}_${level} COMMAND taxigame-sim --dt 0.05 play --mode ${mode} --level ${level})
    set_tests_properties(e2e/${mode}_${level} PROPERTIES LABELS long TIMEOUT 900)
  endforeach()
endforeach()
