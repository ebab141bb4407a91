# Where the client tests find the programs Debian does not package
# (cutechess-cli, python-chess, fastchess): the one lookup every client test
# uses. The folder is, in this order, the cache entry VORDANE_TOOLS_DIR
# (-DVORDANE_TOOLS_DIR=DIR), the environment variable VORDANE_TOOLS_DIR at
# configure time, or ../shared/tools beside the project. The result is
# VORDANE_TOOLS (a test that misses its program there skips itself, saying
# why; tools/run-tests lists the skips and fails them when CI=true).
set(VORDANE_TOOLS_DIR "" CACHE PATH
    "Folder of cutechess-cli, python-chess and fastchess (empty: $VORDANE_TOOLS_DIR, else ../shared/tools)")
if(NOT VORDANE_TOOLS_DIR STREQUAL "")
  set(VORDANE_TOOLS ${VORDANE_TOOLS_DIR})
  set(origin "the cache entry VORDANE_TOOLS_DIR")
elseif(DEFINED ENV{VORDANE_TOOLS_DIR} AND NOT "$ENV{VORDANE_TOOLS_DIR}" STREQUAL "")
  set(VORDANE_TOOLS $ENV{VORDANE_TOOLS_DIR})
  set(origin "the environment variable VORDANE_TOOLS_DIR")
else()
  set(VORDANE_TOOLS ${PROJECT_SOURCE_DIR}/../shared/tools)
  set(origin "the default beside the project")
endif()
get_filename_component(VORDANE_TOOLS "${VORDANE_TOOLS}" ABSOLUTE)
if(NOT IS_DIRECTORY "${VORDANE_TOOLS}")
  message(STATUS "client tools: ${VORDANE_TOOLS} (${origin}) is no folder: the client tests will skip")
else()
  message(STATUS "client tools: ${VORDANE_TOOLS} (${origin})")
endif()
