# The leaf-count suite of the perft tool: every line up to depth 4, and the
# start position at depth 5, so that the run stays quick. The deep lines are
# for running the tool by hand on the whole file.
set(VORDANE_PERFT_SUITE ${CMAKE_CURRENT_BINARY_DIR}/perft_quick.txt)
file(STRINGS ${PROJECT_SOURCE_DIR}/tests/data/perft_standard.txt VORDANE_PERFT_LINES)
set(VORDANE_PERFT_QUICK "")
foreach(line IN LISTS VORDANE_PERFT_LINES)
  if(line MATCHES "^#")
    continue()
  endif()
  if(line MATCHES ";[1-4];[0-9]+$" OR line MATCHES "^rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1;5;")
    string(APPEND VORDANE_PERFT_QUICK "${line}\n")
  endif()
endforeach()
file(WRITE ${VORDANE_PERFT_SUITE} "${VORDANE_PERFT_QUICK}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/data/perft_standard.txt)

add_test(NAME perft.standard_suite COMMAND $<TARGET_FILE:vordane-perft> --suite ${VORDANE_PERFT_SUITE})
set_tests_properties(perft.standard_suite PROPERTIES TIMEOUT 300 PASS_REGULAR_EXPRESSION "^[0-9]+ passed, 0 failed\n$|\n[0-9]+ passed, 0 failed\n$")

# A malformed FEN is refused with status 2, not a crash.
add_test(NAME perft.malformed_fen
         COMMAND sh -c "\"$0\" 2 'rnbqkbnr/pppppppp/8 w'; test $? -eq 2" $<TARGET_FILE:vordane-perft>)
