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
