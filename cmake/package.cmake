# The Debian package: `cpack -G DEB` in the release build (or
# `cpack --config build/release/CPackConfig.cmake -G DEB` from the project
# root) writes vordane_<version>_<arch>.deb with the engine in /usr/games, the
# manual page gzipped in section 6, the engine-list file and logo under
# /usr/share/games/plugins and the example settings in /usr/share/doc/vordane.
# Its Depends line comes from the binary through dpkg-shlibdeps (dpkg-dev).
#
# The release build is tuned to the building machine's processor; a package
# for other machines is built with -DVORDANE_NATIVE=OFF.

# Debian ships manual pages compressed, with no name or time stamp in the
# gzip header, so the same page always packs to the same bytes.
find_program(VORDANE_GZIP gzip)
if(NOT VORDANE_GZIP)
  message(STATUS "gzip not found: no Debian package")
  return()
endif()
set(VORDANE_MAN_GZ ${PROJECT_BINARY_DIR}/vordane.6.gz)
add_custom_command(OUTPUT ${VORDANE_MAN_GZ}
  COMMAND ${VORDANE_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/docs/vordane.6 > ${VORDANE_MAN_GZ}
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/vordane.6
  COMMENT "Compressing the manual page for the package")
add_custom_target(vordane_man_gz ALL DEPENDS ${VORDANE_MAN_GZ})

install(TARGETS vordane RUNTIME DESTINATION games COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${VORDANE_MAN_GZ}
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/man/man6 COMPONENT debian EXCLUDE_FROM_ALL)

set(VORDANE_PACKAGE_MAINTAINER "Vordane maintainers <vordane@invalid>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vordane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${VORDANE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chess engine for the xboard/WinBoard protocol")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The package is written into the build tree, wherever cpack is run from.
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# One package of the shared files and the package's own part; the plain
# install's bin/ and uncompressed page stay out.
set(CPACK_COMPONENTS_ALL shared debian)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_NAME vordane)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xboard")
# The install gives the engine-list file the install's time (see the script).
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/debian/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
# The summary above is the first line of the description; CPack indents
# these lines and turns the empty one into Debian's paragraph mark.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Vordane is a chess engine without a board display of its own: a chess
interface such as xboard, or an interface to an Internet chess server,
starts it and talks to it through the xboard/WinBoard engine protocol.
It plays and analyses games, takes moves back, sets up positions, offers
and claims draws and resigns, and reads its tuning from vordane.ini.

The package installs an engine-list file, so xboard offers Vordane in its
Load Engine menu.")

include(CPack)
