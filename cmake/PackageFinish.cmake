# Mends the packages CPack has made, before it copies them out of its working folder
# (CPACK_POST_BUILD_SCRIPTS, see cmake/Package.cmake). Each is unpacked, mended and
# packed again with root:root ownership.
#
# corvane: CPack gives a package whose shared objects lie in or one below /usr/lib a
# postinst and postrm that run ldconfig. Corvane's two (the band server and the
# window table) are private: they lie in the program folder /usr/lib/corvane, which
# ldconfig never reads, and the programs find them through their $ORIGIN run path.
# The scripts would do nothing but that call, so the package ships none. A script
# that does anything else is left alone.
#
# corvane-dbgsym: CPack's md5sums names each file by its path in CPack's staging
# folder instead of its path in the package, so dpkg could check none of them. The
# list is made again. As in Debian's own debugging symbol packages, the
# documentation folder is a link to the program package's, whose copyright and
# change log hold for both, and the symbol files are data (0644).

find_program(DPKG_DEB dpkg-deb REQUIRED)

function(corvane_unpack package tree)
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND ${DPKG_DEB} -R "${package}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
endfunction()

function(corvane_pack tree package)
  execute_process(COMMAND ${DPKG_DEB} --root-owner-group -Zgzip -b "${tree}" "${package}"
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${tree}")
endfunction()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  set(tree "${CPACK_TOPLEVEL_DIRECTORY}/mending")
  get_filename_component(name "${package}" NAME)
  if(name MATCHES "^corvane_.*\\.deb$")
    corvane_unpack("${package}" "${tree}")
    foreach(script postinst postrm)
      set(path "${tree}/DEBIAN/${script}")
      if(EXISTS "${path}")
        file(STRINGS "${path}" lines)
        list(FILTER lines EXCLUDE REGEX "^[ \t]*(#.*|set -e|if \\[ \"\\$1\" = \"[a-z]+\" \\]; then|fi|ldconfig)?[ \t]*$")
        if(lines)
          message(STATUS "PackageFinish.cmake: ${script} does more than run ldconfig, kept")
        else()
          file(REMOVE "${path}")
        endif()
      endif()
    endforeach()
    corvane_pack("${tree}" "${package}")
  elseif(name MATCHES "^corvane-dbgsym_.*\\.ddeb$")
    corvane_unpack("${package}" "${tree}")
    file(MAKE_DIRECTORY "${tree}/usr/share/doc")
    file(CREATE_LINK corvane "${tree}/usr/share/doc/corvane-dbgsym" SYMBOLIC)
    # CPack made these folders under the builder's umask.
    file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${tree}" "${tree}/usr/*")
    list(SORT entries)
    set(sums "")
    foreach(rel IN LISTS entries)
      if(IS_SYMLINK "${tree}/${rel}")
        continue()
      elseif(IS_DIRECTORY "${tree}/${rel}")
        file(CHMOD "${tree}/${rel}" DIRECTORY_PERMISSIONS ${CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
      else()
        file(CHMOD "${tree}/${rel}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
        file(MD5 "${tree}/${rel}" sum)
        string(APPEND sums "${sum}  ${rel}\n")
      endif()
    endforeach()
    file(CHMOD "${tree}/usr" DIRECTORY_PERMISSIONS ${CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
    file(WRITE "${tree}/DEBIAN/md5sums" "${sums}")
    corvane_pack("${tree}" "${package}")
  endif()
endforeach()
