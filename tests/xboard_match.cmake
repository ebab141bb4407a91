# Matches in the real xboard (headless, under a private Xvfb) against
# phalanx. Every test skips itself (status 77 or a SKIPPED line) when
# xboard, Xvfb or phalanx is not installed, so a machine without them still
# passes the suite. The logs of runs that found a fault (as most of the
# fault cases must) are kept under xboard-runs in the build tree.
find_package(Python3 COMPONENTS Interpreter QUIET)
if(NOT Python3_Interpreter_FOUND)
  message(STATUS "xboard match tests: no python3, not registered")
  return()
endif()

set(XBOARD_MATCH ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/xboard-match
    --engine $<TARGET_FILE:vordane> --opponent "phalanx -l-" --skip-if-missing
    --log-root ${CMAKE_CURRENT_BINARY_DIR}/xboard-runs)

# Two games with alternating colours at a fast control: Vordane must play
# both to a normal end through the real GUI.
add_test(NAME xboard.match_phalanx
         COMMAND ${XBOARD_MATCH} --games 2 --tc 40/0:20 --wall 240)
set_tests_properties(xboard.match_phalanx PROPERTIES LABELS client
  TIMEOUT 300 SKIP_RETURN_CODE 77
  PASS_REGULAR_EXPRESSION "game 1: Vordane White.*\ngame 2: Vordane Black.*\nscore W-D-L \\(Vordane\\): [0-9]+-[0-9]+-[0-9]+\n(.*\n)*PASSED")

# One game at a fixed two seconds per move (xboard sends st 2, then time 200
# and otim 200 before every move), adjudicated a draw after six moves (or
# ended sooner when phalanx runs over); the tool fails a move of Vordane's
# over the allowance, and a median below a tenth of it.
add_test(NAME xboard.match_st
         COMMAND ${XBOARD_MATCH} --games 1 --st 2 --max-moves 6 --wall 100)
set_tests_properties(xboard.match_st PROPERTIES LABELS client
  TIMEOUT 120 SKIP_RETURN_CODE 77
  PASS_REGULAR_EXPRESSION "game 1: Vordane White.*\n(.*\n)*move time: median [0-9]+ ms, longest [0-9]+ ms against an allowance of 2000 ms per move\n(.*\n)*PASSED")

# The match tool's judgement, checked against faults injected into one side
# at its third move. Each row: name, the side that misbehaves, the fault,
# extra arguments (";"-free), and what the tool must conclude.
set(XBOARD_FAULT_CASES
  "vordane_illegal_move|engine|illegal:3||illegal move .* caused by Vordane(.*\n)*FAILED"
  "vordane_crash|engine|exit:3||abnormal exit of Vordane \\(exit status 3\\).* caused by Vordane(.*\n)*FAILED"
  "vordane_stall_flag|engine|stall:3||stall .* caused by Vordane(.*\n)*FAILED"
  "vordane_stall_guard|engine|stall:3|--tc 40/1:00 --stall 6|xboard run 1: 0 games finished \\(stalled\\)\n(.*\n)*game 1: .*, stall .* caused by Vordane(.*\n)*FAILED"
  "vordane_error_line|engine|error:3||unexpected Error line from Vordane: Error \\(unknown command\\): cheese(.*\n)*FAILED"
  "vordane_internal_error_line|engine|checkerror:3||unexpected Error line from Vordane: Error \\(times in check\\): 3(.*\n)*FAILED"
  "vordane_stderr_report|engine|stderr:3||Vordane wrote [0-9]+ bytes to standard error.* caused by Vordane(.*\n)*FAILED"
  "vordane_false_claim|engine|falsedraw:3||false claim \\{False draw claim.* caused by Vordane(.*\n)*FAILED"
  "vordane_resigns|engine|resign:3||0-1 loss, resignation \\{White resigns\\}\n(.*\n)*PASSED"
  "opponent_illegal_move|opponent|illegal:3||illegal move .* caused by the opponent(.*\n)*PASSED"
  "opponent_stall|opponent|stall:3||1-0 win, stall .* caused by the opponent(.*\n)*PASSED"
  "opponent_crash|opponent|exit:3||1-0 win, .* caused by the opponent(.*\n)*PASSED"
  "wall_clock_guard|none|none|--wall 5|stopped at the wall-clock limit.* -- ABNORMAL, caused by unattributed(.*\n)*FAILED"
)
foreach(case IN LISTS XBOARD_FAULT_CASES)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 side)
  list(GET fields 2 fault)
  list(GET fields 3 extra)
  list(GET fields 4 expected)
  set(args --games 1 --tc 40/0:10 --wall 120)
  if(extra)
    separate_arguments(extra_args UNIX_COMMAND "${extra}")
    list(APPEND args ${extra_args})
  endif()
  if(side STREQUAL "engine")
    list(APPEND args --engine-fault ${fault})
  elseif(side STREQUAL "opponent")
    list(APPEND args --opponent-fault ${fault})
  endif()
  add_test(NAME xboard.fault_${name} COMMAND ${XBOARD_MATCH} ${args})
  set_tests_properties(xboard.fault_${name} PROPERTIES LABELS client
    TIMEOUT 180 SKIP_REGULAR_EXPRESSION "SKIPPED:"
    PASS_REGULAR_EXPRESSION "${expected}")
endforeach()
