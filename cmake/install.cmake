# Install layout. `cmake --install` puts the engine in bin/ and the manual
# page as it is; the Debian package (cmake/package.cmake) puts them where
# Debian's engine packages keep theirs, /usr/games and a gzipped page. Both
# ship the example settings file, and the engine-list file and logo through
# which xboard offers the engine in its Load Engine menu, in the same places
# and format as Debian's engine packages.
#
# Components: `prefix` is the plain install's own part, `debian` the
# package's (left out of a plain install), and `shared` goes into both.
include(GNUInstallDirs)

install(TARGETS vordane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT prefix)
install(FILES ${PROJECT_SOURCE_DIR}/docs/vordane.6
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT prefix)

install(FILES ${PROJECT_SOURCE_DIR}/docs/vordane.ini.example
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT shared)

# xboard scans <datadir>/games/plugins/xboard/*.eng; each file names the
# command (found on PATH, like the packaged engines) and the variants, and
# the logo of the same name sits in plugins/logos.
install(FILES ${PROJECT_SOURCE_DIR}/docs/vordane.eng
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/games/plugins/xboard COMPONENT shared)
install(FILES ${PROJECT_SOURCE_DIR}/docs/vordane-logo.png
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/games/plugins/logos
        RENAME vordane.png COMPONENT shared)

include(${CMAKE_CURRENT_LIST_DIR}/package.cmake)
