# Install layout. The engine itself is installed by the top-level list as
# bin/vordane; this adds what a packaged xboard engine ships beside it: the
# manual page, an example settings file, and the engine-list file and logo
# through which xboard offers the engine in its Load Engine menu, in the
# same places and format as Debian's engine packages.
include(GNUInstallDirs)

install(FILES ${PROJECT_SOURCE_DIR}/docs/vordane.6
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/docs/vordane.ini.example
              ${PROJECT_SOURCE_DIR}/docs/README-xboard.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# xboard scans <datadir>/games/plugins/xboard/*.eng; each file names the
# command (found on PATH, like the packaged engines) and the variants, and
# the logo of the same name sits in plugins/logos.
install(FILES ${PROJECT_SOURCE_DIR}/docs/vordane.eng
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/games/plugins/xboard)
install(FILES ${PROJECT_SOURCE_DIR}/docs/vordane-logo.png
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/games/plugins/logos
        RENAME vordane.png)
