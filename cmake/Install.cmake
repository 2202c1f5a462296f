# Installing lays out one program folder (by default /opt/corvane; any prefix works,
# nothing in it names its own location): the deliverables side by side with AppData/
# and Profiles/ as the template every user's data folder is filled from, and
# launchers in bin/. Where the desktop's entries, icons, the profile file type and
# the manual pages go depends on where the folder lies (cmake/InstallDesktop.cmake):
# inside it under share/, or, for a folder installed as <tree>/lib/corvane, in the
# system tree around it (the Debian package: /usr/lib/corvane, /usr/bin, /usr/share).
#
#   cmake --install build [--prefix DIR]
#   cpack --config build/CPackConfig.cmake -B DIR     (the Debian package, in DIR)
#
# CORVANE_DESKTOP_DATADIR puts the desktop files elsewhere than that share/.
include(GNUInstallDirs)
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX /opt/corvane CACHE PATH "Install prefix" FORCE)
endif()
set(CORVANE_DESKTOP_DATADIR "" CACHE STRING "Where desktop entries, icons and file types go (default: see cmake/InstallDesktop.cmake)")
# Folders the install rules make are open to everyone to read, whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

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
set(corvane_launchers "")
foreach(pair "corvane:Corvane" "corvane-profile-editor:ProfileListEditor" "corvane-engine-editor:EngineListEditor"
             "corvane-updater:CorvaneUpdater")
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 launcher)
  list(GET pair 1 PROGRAM)
  configure_file(${CMAKE_SOURCE_DIR}/data/desktop/launcher.in ${CMAKE_BINARY_DIR}/launchers/${launcher} @ONLY)
  install(PROGRAMS ${CMAKE_BINARY_DIR}/launchers/${launcher} DESTINATION ${CMAKE_INSTALL_BINDIR})
  list(APPEND corvane_launchers ${launcher})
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

# Manual pages and the package's change log, compressed the way Debian ships them:
# gzip -9n leaves out the name and time, so the same text gives the same file.
find_program(CORVANE_GZIP gzip REQUIRED)
set(packaging_out ${CMAKE_BINARY_DIR}/packaging)
set(manual_pages "")
foreach(page corvane corvane-profile-editor corvane-engine-editor corvane-updater)
  set(gz ${packaging_out}/man/${page}.1.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/man/${page}.1 ${packaging_out}/man/${page}.1
    COMMAND ${CORVANE_GZIP} -9nf ${packaging_out}/man/${page}.1
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/man/${page}.1)
  list(APPEND manual_pages ${gz})
endforeach()
add_custom_command(OUTPUT ${packaging_out}/changelog.Debian.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/changelog ${packaging_out}/changelog.Debian
  COMMAND ${CORVANE_GZIP} -9nf ${packaging_out}/changelog.Debian
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog)
add_custom_target(corvane_packaging_docs ALL DEPENDS ${manual_pages} ${packaging_out}/changelog.Debian.gz)

# The desktop's files and the links into the system tree, placed at install time,
# when the prefix is known.
install(CODE "
  set(CORVANE_SOURCE_DIR [[${CMAKE_SOURCE_DIR}]])
  set(CORVANE_ICON_DIR [[${icon_dir}]])
  set(CORVANE_PACKAGING_OUT [[${packaging_out}]])
  set(CORVANE_MANUAL_PAGES [[${manual_pages}]])
  set(CORVANE_LAUNCHERS [[${corvane_launchers}]])
  set(CORVANE_BINDIR [[${CMAKE_INSTALL_BINDIR}]])
  set(CORVANE_DATADIR [[${CMAKE_INSTALL_DATADIR}]])
  set(CORVANE_DESKTOP_DATADIR [[${CORVANE_DESKTOP_DATADIR}]])
  include([[${CMAKE_SOURCE_DIR}/cmake/InstallDesktop.cmake]])
")

include(${CMAKE_SOURCE_DIR}/cmake/Package.cmake)
