# The install and the Debian package, each checked from a temporary place:
# the layout, the manual page, the engine-list file, and (where the machine
# lets it: xboard, Xvfb and root) that xboard lists the installed engine.
# The package check skips itself, saying why, without dpkg-deb,
# dpkg-shlibdeps or cpack.
add_test(NAME install.layout
         COMMAND ${PROJECT_SOURCE_DIR}/tools/check-install ${PROJECT_BINARY_DIR})
add_test(NAME install.debian_package
         COMMAND ${PROJECT_SOURCE_DIR}/tools/check-package ${PROJECT_BINARY_DIR})
set_tests_properties(install.layout install.debian_package PROPERTIES TIMEOUT 180)
set_tests_properties(install.debian_package PROPERTIES SKIP_RETURN_CODE 77)
