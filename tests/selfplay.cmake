# One short self-play game: two engines relaying their moves to each other
# through the protocol, every move accepted, no list or line left allocated.
find_package(Python3 COMPONENTS Interpreter QUIET)
if(Python3_Interpreter_FOUND)
  add_test(NAME selfplay.short_game
           COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/selfplay
                   --engine $<TARGET_FILE:vordane> --games 1 --opening 1 --depth 3 --max-plies 80)
  set_tests_properties(selfplay.short_game PROPERTIES TIMEOUT 300)
endif()
