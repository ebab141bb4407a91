# Short matches in cutechess-cli, the tournament manager that forfeits a move
# over its fixed time per move, against phalanx. cutechess-cli is looked for
# in VORDANE_TOOLS (cmake/client_tools.cmake), then on PATH. Each skips
# itself (status 77, "SKIPPED") when cutechess-cli or phalanx is missing. The run's log and
# games are kept in a temporary directory when it fails.
find_package(Python3 COMPONENTS Interpreter QUIET)
if(NOT Python3_Interpreter_FOUND)
  message(STATUS "cutechess-cli tests: no python3, not registered")
  return()
endif()

set(CUTECHESS_MATCH ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/cutechess-match
    --engine $<TARGET_FILE:vordane> --opponent "phalanx -l-" --skip-if-missing --concurrency 2
    --no-resign)

# Each row: name, the time control and any further arguments, the games, the
# moves before a draw is adjudicated, and what the run must print. st=1
# sends st 1 and time 100; st=0.2 sends st 0 and time 20. In sudden death
# the opening's moves come in force mode and then go, whose bonus (6 ms less
# for every two of them) drives a budget of a hundredth of a 1 s clock below
# zero: the move must still come from a search. The fault rows check the
# tool's judgement against one fault injected at the third move of a side:
# Vordane's illegal move, stall or internal-error line fails the run, the
# opponent's illegal move is not held against Vordane.
set(CUTECHESS_TIMED "moves: [0-9]+, median [0-9]+ ms, longest [0-9]+ ms")
set(CUTECHESS_CASES
  "st_1|--st 1|2|8|${CUTECHESS_TIMED}(.*\n)*PASSED"
  "st_0_2|--st 0.2|2|16|${CUTECHESS_TIMED}(.*\n)*PASSED"
  "sudden_death|--tc 1+0.05 --openings ${PROJECT_SOURCE_DIR}/tests/data/sicilian.pgn|2|40|${CUTECHESS_TIMED}(.*\n)*PASSED"
  "fault_vordane_illegal_move|--st 0.2 --engine-fault illegal:3|1|16|FAULT of Vordane's \\(illegal move\\)(.*\n)*FAILED"
  "fault_vordane_stall|--st 0.2 --engine-fault stall:3|1|16|FAULT of Vordane's \\(stalled connection\\)(.*\n)*FAILED"
  "fault_vordane_error_line|--st 0.2 --engine-fault checkerror:3|1|16|unexpected Error line from Vordane: Error \\(times in check\\): 3\n(.*\n)*FAILED"
  "fault_opponent_illegal_move|--st 0.2 --opponent-fault illegal:3|1|16|the opponent's fault \\(illegal move\\)(.*\n)*PASSED"
)
foreach(case IN LISTS CUTECHESS_CASES)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 timing)
  list(GET fields 2 games)
  list(GET fields 3 moves)
  list(GET fields 4 expected)
  separate_arguments(timing_args UNIX_COMMAND "${timing}")
  add_test(NAME cutechess.${name}
           COMMAND ${CUTECHESS_MATCH} ${timing_args} --games ${games} --maxmoves ${moves})
  set_tests_properties(cutechess.${name} PROPERTIES LABELS client
    ENVIRONMENT VORDANE_TOOLS_DIR=${VORDANE_TOOLS}
    TIMEOUT 120 SKIP_RETURN_CODE 77 PASS_REGULAR_EXPRESSION "${expected}")
endforeach()
