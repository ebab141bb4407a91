# The leaf-count suite of the perft tool: every line up to depth 4, and the
# start position at depth 5, so that the run stays quick. The deep lines are
# for running the tool by hand on the whole file.
#
# The suite knows how many positions it runs: the count below is the file's,
# and the test passes only on exactly that many passed lines. Blanks around a
# line's fields do not drop it, and a line that cannot be read as
# FEN;depth;count is handed to the tool, which counts it as failed. A change
# of the file's quick lines must change the count here, with the reason.
set(VORDANE_PERFT_QUICK_POSITIONS 25)
set(VORDANE_PERFT_SUITE ${CMAKE_CURRENT_BINARY_DIR}/perft_quick.txt)
file(STRINGS ${PROJECT_SOURCE_DIR}/tests/data/perft_standard.txt VORDANE_PERFT_LINES)
set(VORDANE_PERFT_QUICK "")
set(quick_count 0)
foreach(line IN LISTS VORDANE_PERFT_LINES)
  string(STRIP "${line}" line)
  if(line STREQUAL "" OR line MATCHES "^#")
    continue()
  endif()
  if(NOT line MATCHES "^([^;]+);[ \t]*([0-9]+)[ \t]*;[ \t]*([0-9]+)$")
    string(APPEND VORDANE_PERFT_QUICK "${line}\n")
    message(WARNING "tests/data/perft_standard.txt: not of the form FEN;depth;count: ${line}")
    continue()
  endif()
  string(STRIP "${CMAKE_MATCH_1}" fen)
  if(CMAKE_MATCH_2 LESS_EQUAL 4 OR (CMAKE_MATCH_2 EQUAL 5 AND fen STREQUAL "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"))
    string(APPEND VORDANE_PERFT_QUICK "${line}\n")
    math(EXPR quick_count "${quick_count} + 1")
  endif()
endforeach()
if(NOT quick_count EQUAL VORDANE_PERFT_QUICK_POSITIONS)
  message(WARNING "tests/data/perft_standard.txt has ${quick_count} quick lines, perft.cmake expects "
                  "${VORDANE_PERFT_QUICK_POSITIONS}: perft.standard_suite will fail")
endif()
file(WRITE ${VORDANE_PERFT_SUITE} "${VORDANE_PERFT_QUICK}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/data/perft_standard.txt)

add_test(NAME perft.standard_suite COMMAND $<TARGET_FILE:vordane-perft> --suite ${VORDANE_PERFT_SUITE})
set_tests_properties(perft.standard_suite PROPERTIES TIMEOUT 300
  PASS_REGULAR_EXPRESSION "(^|\n)${VORDANE_PERFT_QUICK_POSITIONS} passed, 0 failed\n$")

# A malformed FEN is refused with status 2, not a crash.
add_test(NAME perft.malformed_fen
         COMMAND sh -c "\"$0\" 2 'rnbqkbnr/pppppppp/8 w'; test $? -eq 2" $<TARGET_FILE:vordane-perft>)
