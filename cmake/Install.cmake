# Installing lays out one program folder (by default /opt/corvane; any prefix works,
# nothing in it names its own location): the deliverables side by side with AppData/
# and Profiles/ as the template every user's data folder is filled from, launchers in
# bin/, and the desktop's entries, icons and profile file type under share/.
#
#   cmake --install build [--prefix DIR]
#   cpack --config build/CPackConfig.cmake         (a Debian package)
#
# CORVANE_DESKTOP_DATADIR puts the desktop files elsewhere than <prefix>/share (the
# Debian package uses /usr/share, where desktops look).
include(GNUInstallDirs)
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX /opt/corvane CACHE PATH "Install prefix" FORCE)
endif()
set(CORVANE_DESKTOP_DATADIR "" CACHE STRING "Where desktop entries, icons and file types go (default <prefix>/share)")

set(corvane_programs Corvane CorvaneUpdater EngineListEditor ProfileListEditor corvane-regsvr)
foreach(program IN LISTS corvane_programs)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION .)
  endif()
endforeach()
foreach(library CorvanesSearchBar corvane_win)
  if(TARGET ${library})
    install(TARGETS ${library} LIBRARY DESTINATION .)
  endif()
endforeach()

# The data template: shipped files come in, a file changed since the last install stays.
# The mark .installed tells the programs that this folder is the template for every
# user, root included (root may write it, but its files are not root's data).
install(CODE "execute_process(COMMAND \${CMAKE_COMMAND}
                -DFROM=${CMAKE_SOURCE_DIR}/data/AppData
                -DTO=\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/AppData
                -P ${CMAKE_SOURCE_DIR}/cmake/ShipData.cmake COMMAND_ERROR_IS_FATAL ANY)
              file(MAKE_DIRECTORY \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/Profiles)
              file(WRITE \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/.installed
                   \"This program folder was installed: AppData/ and Profiles/ here are the template\\n\"
                   \"every user's own data folder (\$XDG_DATA_HOME/Corvane) is filled from.\\n\")")

# Launchers that find the program folder from where they lie.
foreach(pair "corvane:Corvane" "corvane-profile-editor:ProfileListEditor" "corvane-engine-editor:EngineListEditor"
             "corvane-updater:CorvaneUpdater")
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 launcher)
  list(GET pair 1 PROGRAM)
  configure_file(${CMAKE_SOURCE_DIR}/data/desktop/launcher.in ${CMAKE_BINARY_DIR}/launchers/${launcher} @ONLY)
  install(PROGRAMS ${CMAKE_BINARY_DIR}/launchers/${launcher} DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()

# Icons at the theme's usual sizes, drawn by the program's own icon code.
set(icon_dir ${CMAKE_BINARY_DIR}/icons/hicolor)
set(icon_files "")
foreach(size 16 24 32 48 64 128 256)
  list(APPEND icon_files ${icon_dir}/${size}x${size}/apps/corvane.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND corvane-icon-render ${icon_dir} 16 24 32 48 64 128 256
  DEPENDS corvane-icon-render
  COMMENT "Drawing the icons")
add_custom_target(corvane_icons ALL DEPENDS ${icon_files})

# Desktop entries name the launchers by the prefix in force at install time.
install(CODE "
  set(share \"${CORVANE_DESKTOP_DATADIR}\")
  if(NOT share)
    set(share \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}\")
  endif()
  set(LAUNCHER_DIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  foreach(entry corvane corvane-profile-editor corvane-engine-editor)
    configure_file(${CMAKE_SOURCE_DIR}/data/desktop/\${entry}.desktop.in
                   \$ENV{DESTDIR}\${share}/applications/\${entry}.desktop @ONLY)
  endforeach()
  file(INSTALL ${CMAKE_SOURCE_DIR}/data/desktop/corvane-profile.xml
       DESTINATION \$ENV{DESTDIR}\${share}/mime/packages)
  file(INSTALL ${icon_dir} DESTINATION \$ENV{DESTDIR}\${share}/icons)
  message(STATUS \"Desktop entries, icons and the profile type in \${share}\")
")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvane)
set(CPACK_PACKAGE_VENDOR "The Corvane Developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Web browser that keeps many pages open side by side")
set(CPACK_PACKAGING_INSTALL_PREFIX /opt/corvane)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Corvane Developers <corvane@corvane.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The history opens its file through Qt SQL's SQLite driver, a plug-in that no
# library links, so the library scan cannot find it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};Corvane;ALL;/")
include(CPack)
