# Finishes the Debian package's staging folder after CPack has installed into it
# and before it packs it (CPACK_PRE_BUILD_SCRIPTS, see cmake/Package.cmake).
#
# The archive records each file's mode as it is in the staging folder, and what the
# install left there depends on the umask of whoever builds (the data template is
# copied, .installed and the desktop entries are written). Debian wants every folder
# and every program 0755 and every other file 0644; CPack itself gives root:root.

set(stage "${CPACK_TEMPORARY_DIRECTORY}")
if(NOT IS_DIRECTORY "${stage}/usr/lib/corvane")
  message(FATAL_ERROR "PackageStaging.cmake: no program folder in the staging folder ${stage}")
endif()

# Lintian's notes on what this package does on purpose, for the package only.
# (Not file(INSTALL): CPack leaves DESTDIR set, which it would put in front again.)
file(MAKE_DIRECTORY "${stage}/usr/share/lintian/overrides")
file(COPY_FILE "${CPACK_CORVANE_SOURCE_DIR}/packaging/lintian-overrides"
     "${stage}/usr/share/lintian/overrides/corvane")

foreach(modes "-type;d;0755" "-type;f;-perm;/111;0755" "-type;f;!;-perm;/111;0644")
  list(POP_BACK modes mode)
  execute_process(COMMAND find "${stage}" ${modes} -exec chmod ${mode} {} +
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
