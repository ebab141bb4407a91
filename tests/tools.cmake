# The Python tools' own logic, on saved logs, games and outputs
# (tests/tools/data): the match judges and the PGN reader, the engine's
# error texts they fail on, selfplay's end-of-game rule, and the parsing of
# the fair speed scripts.
find_package(Python3 COMPONENTS Interpreter QUIET)
if(Python3_Interpreter_FOUND)
  foreach(name match_judges engine_errors selfplay_end speed_parsing)
    add_test(NAME tools.${name}
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tools/${name}_test.py)
    set_tests_properties(tools.${name} PROPERTIES TIMEOUT 60)
  endforeach()
endif()
