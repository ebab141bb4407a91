# The engine in the real clients users run: cutechess-cli (tournaments),
# xboard (headless, under a private Xvfb) and python-chess's xboard client.
# Each test skips itself with a message (status 77) when its program is
# missing; each carries the label client, whose skips tools/run-tests lists
# and, with CI=true, fails. cutechess-cli and python-chess are found in
# VORDANE_TOOLS (cmake/client_tools.cmake); cutechess-cli needs the Debian
# package libqt6core6.
find_package(Python3 COMPONENTS Interpreter QUIET)
if(NOT Python3_Interpreter_FOUND)
  message(STATUS "client tests: no python3, not registered")
  return()
endif()

set(CUTECHESS_MATCH ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/cutechess-match
    --engine $<TARGET_FILE:vordane>
    --opponent /usr/games/fairymax --openings ${CMAKE_CURRENT_SOURCE_DIR}/data/setup_positions.epd
    --concurrency 4 --skip-if-missing)

# Sixteen games from eight set-up positions (four with Black to move), each
# with both colours, set up by edit: no game may be lost by an illegal move,
# on time or by a stall, and no move may come without a search.
add_test(NAME clients.cutechess_setup_positions COMMAND ${CUTECHESS_MATCH} --tc 40/3)
set_tests_properties(clients.cutechess_setup_positions PROPERTIES LABELS client
  ENVIRONMENT VORDANE_TOOLS_DIR=${VORDANE_TOOLS} TIMEOUT 240 SKIP_RETURN_CODE 77
  PASS_REGULAR_EXPRESSION "games played: 16 of 16\n(.*\n)*PASSED")

# The same through setboard, which cutechess-cli uses when it is offered.
add_test(NAME clients.cutechess_setboard COMMAND ${CUTECHESS_MATCH} --tc 40/3 --games 4 --engine-arg=-setboard)
set_tests_properties(clients.cutechess_setboard PROPERTIES LABELS client
  ENVIRONMENT VORDANE_TOOLS_DIR=${VORDANE_TOOLS} TIMEOUT 180 SKIP_RETURN_CODE 77
  PASS_REGULAR_EXPRESSION "games played: 4 of 4\n(.*\n)*PASSED")

# xboard from a position with Black to move (its a2a3 and edit idiom), one
# game with each colour.
add_test(NAME clients.xboard_black_to_move
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/xboard-match
                 --engine $<TARGET_FILE:vordane> --opponent "phalanx -l-" --skip-if-missing
                 --log-root ${CMAKE_CURRENT_BINARY_DIR}/xboard-runs
                 --position "rnbqkb1r/pppppppp/5n2/8/3P4/5N2/PPP1PPPP/RNBQKB1R b KQkq - 2 2"
                 --games 2 --tc 40/0:10 --wall 150)
set_tests_properties(clients.xboard_black_to_move PROPERTIES LABELS client
  TIMEOUT 200 SKIP_RETURN_CODE 77
  PASS_REGULAR_EXPRESSION "game 1: Vordane White.*\ngame 2: Vordane Black.*\n(.*\n)*PASSED")

# python-chess's xboard client: games from set-up positions with -setboard,
# a take-back and an analysis, every move checked by its rules.
add_test(NAME clients.python_chess
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/clients/python_chess_game.py
                 $<TARGET_FILE:vordane> ${VORDANE_TOOLS}/python-chess)
set_tests_properties(clients.python_chess PROPERTIES LABELS client
  TIMEOUT 120 SKIP_RETURN_CODE 77 PASS_REGULAR_EXPRESSION "\nPASSED")

# xboard's Machine White and Machine Black: chosen by its -mode switch, from
# the start position and after a loaded game, and from the menu (typed keys)
# during a game against the engine; the engine makes the moves of its side
# only, and only after go or the opponent's move.
add_test(NAME clients.xboard_machine_modes
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/clients/xboard_modes.py
                 $<TARGET_FILE:vordane>)
set_tests_properties(clients.xboard_machine_modes PROPERTIES LABELS client
  TIMEOUT 120 SKIP_RETURN_CODE 77 PASS_REGULAR_EXPRESSION "\nPASSED")

# The same clients, and fastchess, with Vordane speaking UCI. Each skips
# itself (status 77) when its program is missing; fastchess is found in the
# same folder as cutechess-cli and python-chess.
set(UCI_FASTCHESS ${VORDANE_TOOLS}/fastchess)
set(UCI_SETUP_EPD ${CMAKE_CURRENT_SOURCE_DIR}/data/setup_positions.epd)
set(UCI_COMPLIANCE ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/clients/fastchess_compliance.py
    ${UCI_FASTCHESS} $<TARGET_FILE:vordane>)
set(UCI_CUTECHESS_MATCH ${CUTECHESS_MATCH} --proto uci --tc 40/3)
set(UCI_PYTHON_CHESS ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/clients/python_chess_uci.py
    $<TARGET_FILE:vordane> ${VORDANE_TOOLS}/python-chess ${UCI_SETUP_EPD})
set(UCI_FASTCHESS_MATCH ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/fastchess-match
    --engine $<TARGET_FILE:vordane> --engine-arg=-uci --fastchess ${UCI_FASTCHESS}
    --opponent /usr/games/stockfish --opponent-option "Skill Level=0" --openings ${UCI_SETUP_EPD}
    --tc 10+0.1 --max-moves 60 --concurrency 2 --skip-if-missing)

# fastchess's own check of an engine's UCI: every one of its steps passes.
add_test(NAME clients.uci_fastchess_compliance COMMAND ${UCI_COMPLIANCE})
set_tests_properties(clients.uci_fastchess_compliance PROPERTIES
  LABELS client ENVIRONMENT VORDANE_TOOLS_DIR=${VORDANE_TOOLS} TIMEOUT 150 SKIP_RETURN_CODE 77
  PASS_REGULAR_EXPRESSION "[0-9]+ steps passed, 0 failed, exit status 0\n(.*\n)*PASSED")

# cutechess-cli over UCI: the eight set-up positions, each with both
# colours, against fairymax over xboard; no game lost by an illegal move, on
# time or by a stall, and no move without a search.
add_test(NAME clients.uci_cutechess_setup_positions COMMAND ${UCI_CUTECHESS_MATCH})
set_tests_properties(clients.uci_cutechess_setup_positions PROPERTIES
  LABELS client ENVIRONMENT VORDANE_TOOLS_DIR=${VORDANE_TOOLS} TIMEOUT 300 SKIP_RETURN_CODE 77
  PASS_REGULAR_EXPRESSION "games played: 16 of 16\n(.*\n)*PASSED")

# python-chess's popen_uci: games on a clock checked by its rules, movetime,
# depth and nodes, mate and stalemate at the root, analysis with a score and
# a legal line, mate scores in moves, stop.
add_test(NAME clients.uci_python_chess COMMAND ${UCI_PYTHON_CHESS})
set_tests_properties(clients.uci_python_chess PROPERTIES
  LABELS client ENVIRONMENT VORDANE_TOOLS_DIR=${VORDANE_TOOLS} TIMEOUT 150 SKIP_RETURN_CODE 77 PASS_REGULAR_EXPRESSION "\nPASSED")

# fastchess, OpenBench's runner, against stockfish at its lowest skill at
# 10+0.1 (started with -uci): four games, no time loss, no illegal move.
add_test(NAME clients.uci_fastchess_stockfish COMMAND ${UCI_FASTCHESS_MATCH} --rounds 2)
set_tests_properties(clients.uci_fastchess_stockfish PROPERTIES
  LABELS client ENVIRONMENT VORDANE_TOOLS_DIR=${VORDANE_TOOLS} TIMEOUT 300 SKIP_RETURN_CODE 77
  PASS_REGULAR_EXPRESSION "games played: 4 of 4\n(.*\n)*Vordane's time losses: 0, illegal moves: 0,(.*\n)*PASSED")

# The judgement of the tests above, against one fault injected by
# tools/uci-fault-relay. Each row: name, the command's variable, its fault
# arguments, and what the run must conclude.
set(UCI_FAULT_CASES
  "compliance_no_uciok|UCI_COMPLIANCE|--fault no-uciok|FAILED step 1: Start the engine(.*\n)*FAILED"
  "compliance_no_score|UCI_COMPLIANCE|--fault no-score|FAILED step [0-9]+: Check if engine prints an info line(.*\n)*FAILED"
  "cutechess_illegal_move|UCI_CUTECHESS_MATCH|--games 1 --engine-fault illegal:3|FAULT of Vordane's \\(illegal move\\)(.*\n)*FAILED"
  "python_chess_illegal_move|UCI_PYTHON_CHESS|--fault illegal:3|FAULT: engine error: EngineError\\(IllegalMoveError(.*\n)*FAILED"
  "python_chess_chatter|UCI_PYTHON_CHESS|--fault chatter:2|FAULT: python-chess: .*Unexpected engine output: 'offer draw'(.*\n)*FAILED"
  "python_chess_time_loss|UCI_PYTHON_CHESS|--fault late:5:5000|FAULT: game 1 .*: lost on time at move(.*\n)*FAILED"
  "fastchess_illegal_move|UCI_FASTCHESS_MATCH|--rounds 1 --engine-fault illegal:5|time losses: 0, illegal moves: 2(.*\n)*FAILED"
  "fastchess_time_loss|UCI_FASTCHESS_MATCH|--rounds 1 --engine-fault late:5:12000|time losses: 2, illegal moves: 0(.*\n)*FAILED"
)
foreach(case IN LISTS UCI_FAULT_CASES)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 command)
  list(GET fields 2 extra)
  list(GET fields 3 expected)
  separate_arguments(extra_args UNIX_COMMAND "${extra}")
  add_test(NAME clients.uci_fault_${name} COMMAND ${${command}} ${extra_args})
  set_tests_properties(clients.uci_fault_${name} PROPERTIES
    LABELS client ENVIRONMENT VORDANE_TOOLS_DIR=${VORDANE_TOOLS} TIMEOUT 150 SKIP_RETURN_CODE 77 SKIP_REGULAR_EXPRESSION "SKIPPED:"
    PASS_REGULAR_EXPRESSION "${expected}")
endforeach()
