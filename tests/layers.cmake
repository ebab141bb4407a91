# The folders are layered (base < board < eval < search < shell): an include that
# points upwards fails unless it is listed, with its reason, as an exception.
find_package(Python3 COMPONENTS Interpreter QUIET)
if(Python3_Interpreter_FOUND)
  add_test(NAME layers.include_graph
           COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/include-layers --root ${PROJECT_SOURCE_DIR})
endif()
