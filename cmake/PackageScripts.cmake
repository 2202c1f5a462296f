# Takes the maintainer scripts CPack writes out of the Debian package again
# (CPACK_POST_BUILD_SCRIPTS, see cmake/Package.cmake).
#
# CPack gives a package whose shared objects lie in or one below /usr/lib a postinst
# and postrm that run ldconfig. Corvane's two (the band server and the window table)
# are private: they lie in the program folder /usr/lib/corvane, which ldconfig never
# reads, and the programs find them through their $ORIGIN run path. The scripts
# would do nothing but that call, so the package ships none. A script that does
# anything else is left alone.

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  set(tree "${CPACK_TOPLEVEL_DIRECTORY}/without-ldconfig")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND dpkg-deb -R "${package}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
  set(removed FALSE)
  foreach(script postinst postrm)
    set(path "${tree}/DEBIAN/${script}")
    if(NOT EXISTS "${path}")
      continue()
    endif()
    file(STRINGS "${path}" lines)
    list(FILTER lines EXCLUDE REGEX "^[ \t]*(#.*|set -e|if \\[ \"\\$1\" = \"[a-z]+\" \\]; then|fi|ldconfig)?[ \t]*$")
    if(lines)
      message(STATUS "PackageScripts.cmake: ${script} does more than ldconfig, kept")
    else()
      file(REMOVE "${path}")
      set(removed TRUE)
    endif()
  endforeach()
  if(removed)
    execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip -b "${tree}" "${package}"
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  endif()
  file(REMOVE_RECURSE "${tree}")
endforeach()
