# Runs while installing (included by the install step cmake/Install.cmake sets up):
# puts the files the desktop and the system look for where they look.
#
# A program folder installed as <tree>/lib/corvane belongs to that system tree (the
# Debian package's /usr/lib/corvane, a hand-made /usr/local/lib/corvane): its
# launchers are linked into <tree>/bin, the desktop entries, icons, the profile file
# type and the manual pages go to <tree>/share, and the copyright and change log to
# <tree>/share/doc/corvane. Any other program folder (/opt/corvane, a folder in
# someone's home) keeps them inside itself, under bin/ and share/, so it stays one
# folder that can be moved or removed whole.
#
# The desktop entries name the launchers by path; the other files are the same
# wherever they go. Files are written under $ENV{DESTDIR} (a package's staging
# folder); file(INSTALL) adds DESTDIR by itself.

set(folder "${CMAKE_INSTALL_PREFIX}")
string(REGEX REPLACE "/+$" "" folder "${folder}")
if(folder MATCHES "^(.*)/lib/corvane$")
  set(system_tree TRUE)
  set(launcher_dir "${CMAKE_MATCH_1}/bin")
  set(share "${CMAKE_MATCH_1}/share")
else()
  set(system_tree FALSE)
  set(launcher_dir "${folder}/${CORVANE_BINDIR}")
  set(share "${folder}/${CORVANE_DATADIR}")
endif()
if(CORVANE_DESKTOP_DATADIR)
  set(share "${CORVANE_DESKTOP_DATADIR}")
endif()
set(destdir "$ENV{DESTDIR}")
set(data_permissions OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

if(system_tree)
  # Relative links, so the tree can itself be unpacked or moved anywhere; the
  # launchers resolve them to find the program folder.
  file(MAKE_DIRECTORY "${destdir}${launcher_dir}")
  foreach(launcher IN LISTS CORVANE_LAUNCHERS)
    file(RELATIVE_PATH target "${launcher_dir}" "${folder}/${CORVANE_BINDIR}/${launcher}")
    message(STATUS "Installing: ${destdir}${launcher_dir}/${launcher} -> ${target}")
    file(CREATE_LINK "${target}" "${destdir}${launcher_dir}/${launcher}" SYMBOLIC)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${destdir}${launcher_dir}/${launcher}")
  endforeach()
endif()

set(LAUNCHER_DIR "${launcher_dir}")
foreach(entry corvane corvane-profile-editor corvane-engine-editor)
  set(entry_file "${destdir}${share}/applications/${entry}.desktop")
  message(STATUS "Installing: ${entry_file}")
  configure_file("${CORVANE_SOURCE_DIR}/data/desktop/${entry}.desktop.in" "${entry_file}" @ONLY
                 FILE_PERMISSIONS ${data_permissions})
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry_file}")
endforeach()
file(INSTALL "${CORVANE_SOURCE_DIR}/data/desktop/corvane-profile.xml"
     DESTINATION "${share}/mime/packages" FILE_PERMISSIONS ${data_permissions})
file(INSTALL "${CORVANE_ICON_DIR}" DESTINATION "${share}/icons" FILE_PERMISSIONS ${data_permissions})
file(INSTALL ${CORVANE_MANUAL_PAGES} DESTINATION "${share}/man/man1" FILE_PERMISSIONS ${data_permissions})
if(system_tree)
  file(INSTALL "${CORVANE_SOURCE_DIR}/packaging/copyright" "${CORVANE_PACKAGING_OUT}/changelog.Debian.gz"
       DESTINATION "${share}/doc/corvane" FILE_PERMISSIONS ${data_permissions})
endif()
message(STATUS "Desktop entries, icons, the profile type and manual pages in ${share}")
