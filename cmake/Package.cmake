# The Debian package, made by CPack from the build tree:
#
#   cpack --config build/CPackConfig.cmake -B DIR
#
# gives DIR/corvane_<version>_<arch>.deb and corvane-dbgsym_<version>_<arch>.ddeb.
# The program folder goes where Debian keeps a program's own files, /usr/lib/corvane;
# cmake/InstallDesktop.cmake links its launchers into /usr/bin and puts the desktop's
# files in /usr/share.
# tests/install/test_package.py builds the package, runs lintian on it and checks
# what it holds.

# The Debian revision comes from the package's change log (packaging/changelog), whose
# newest entry names the version the package is; the program's version comes from the
# project. A new release needs a new change log entry.
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog corvane_changelog_top LIMIT_COUNT 1)
if(NOT corvane_changelog_top MATCHES "^corvane \\(([^)-]+)-([^)]+)\\)")
  message(FATAL_ERROR "packaging/changelog: the first line names no version: ${corvane_changelog_top}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(WARNING "packaging/changelog's newest entry is for ${CMAKE_MATCH_1}, the program is "
                  "${PROJECT_VERSION}: add a change log entry before making the package")
endif()
set(CPACK_DEBIAN_PACKAGE_RELEASE ${CMAKE_MATCH_2})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvane)
set(CPACK_PACKAGE_VENDOR "The Corvane Developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "web browser that keeps many pages open side by side")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${CMAKE_SOURCE_DIR}/packaging/description)
set(CPACK_PACKAGE_CONTACT "The Corvane Developers <corvane@corvane.example>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Corvane Developers <corvane@corvane.example>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "http://www.corvane.example/")
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr/lib/corvane)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};Corvane;ALL;/")

# The libraries the programs link are found by dpkg-shlibdeps; the engine library's
# entry brings its helper process, QtWebEngineProcess (libqt6webenginecore6-bin),
# with it. The history opens its file through Qt SQL's SQLite driver, a plug-in
# that no library links, so the scan cannot see that one.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite")
# Opening a finished download or its folder goes through xdg-open. Qt's own
# dialogs, buttons and the engine's page menu speak the chosen language through
# Qt's translation catalogues; without them they stay English.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-translations-l10n")

# The binaries ship stripped; their debugging symbols go to corvane-dbgsym, by build
# id, for a debugger to find under /usr/lib/debug.
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)

# Ownership root:root comes from CPack's own archive writer; the modes come from
# the staging folder, which cmake/PackageStaging.cmake sets as Debian wants them
# whatever the umask of whoever builds the package.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/PackageStaging.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/PackageFinish.cmake)
set(CPACK_CORVANE_SOURCE_DIR ${CMAKE_SOURCE_DIR})

include(CPack)
