# The version record every program of the suite carries in its own file.
#
# The record is a small text block in the ELF section ".corvane_version": a header
# line, then one "Key=Value" line per field, UTF-8, ended by a NUL byte. It is what
# the file version information of a Windows executable was to the original: the
# About box and the splash read the running program's own record, and the updater
# reads the installed browser's record from its file without starting it
# (src/platform/VersionInfo).
#
#   corvane_version_record(<target>
#                          [DESCRIPTION <text>]      default: the target's CORVANE_DESCRIPTION
#                                                    property, else the browser's description
#                          [VERSION <a.b.d>]         default: the project version
#                          [FILE_VERSION <a.b.c.d>]  default: derived from VERSION, see below)
#
# A release a.b.d has the file version a.b.0.d: the version every reader shows and
# compares is major.minor.revision (the fourth field), the third (build) field is not
# shown. So the project's patch number belongs in the fourth field; put in the third
# it would vanish, and release 1.7.3 would call itself 1.7.0.
#
include_guard(GLOBAL)

# Escapes a value for a C string literal and checks that it fits on one record line.
function(_corvane_version_escape out value)
  if(value MATCHES "[\n\r]")
    message(FATAL_ERROR "corvane_version_record: a value holds a line break: ${value}")
  endif()
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

function(corvane_version_record target)
  # The suite's notices. They live inside the function, not at file scope, so the
  # function sees them from whichever folder it is called (the file is included once).
  set(CORVANE_PRODUCT_NAME "Corvane")
  set(CORVANE_COMPANY_NAME "The Corvane Developers")
  set(CORVANE_FILE_DESCRIPTION "Corvane - The Internet Web Browser")
  set(CORVANE_COPYRIGHT "Copyright © 2026 The Corvane Developers. All rights reserved.")
  set(CORVANE_TRADEMARKS "Corvane is a trademark of The Corvane Developers.")
  set(CORVANE_WEBSITE "http://www.corvane.example/")
  set(CORVANE_EMAIL "corvane@corvane.example")

  cmake_parse_arguments(ARG "" "DESCRIPTION;VERSION;FILE_VERSION" "" ${ARGN})
  if(NOT TARGET ${target})
    message(FATAL_ERROR "corvane_version_record: no target named ${target}")
  endif()
  if(NOT ARG_DESCRIPTION)
    get_target_property(ARG_DESCRIPTION ${target} CORVANE_DESCRIPTION)
  endif()
  if(NOT ARG_DESCRIPTION)
    set(ARG_DESCRIPTION "${CORVANE_FILE_DESCRIPTION}")
  endif()
  if(ARG_VERSION AND ARG_FILE_VERSION)
    message(FATAL_ERROR "corvane_version_record: give VERSION or FILE_VERSION, not both")
  endif()
  if(NOT ARG_FILE_VERSION)
    if(NOT ARG_VERSION)
      set(ARG_VERSION "${Corvane_VERSION_MAJOR}.${Corvane_VERSION_MINOR}.${Corvane_VERSION_PATCH}")
    endif()
    if(NOT ARG_VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
      message(FATAL_ERROR "corvane_version_record: VERSION must read a.b.d, not ${ARG_VERSION}")
    endif()
    set(ARG_FILE_VERSION "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.0.${CMAKE_MATCH_3}")
  endif()
  if(NOT ARG_FILE_VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+$")
    message(FATAL_ERROR "corvane_version_record: FILE_VERSION must read a.b.c.d, not ${ARG_FILE_VERSION}")
  endif()
  string(REPLACE "." ";" parts "${ARG_FILE_VERSION}")
  foreach(part IN LISTS parts)
    if(part GREATER 65535)
      message(FATAL_ERROR "corvane_version_record: each part of FILE_VERSION is at most 65535: ${ARG_FILE_VERSION}")
    endif()
  endforeach()

  set(fields
    "FileVersion=${ARG_FILE_VERSION}"
    "ProductVersion=${ARG_FILE_VERSION}"
    "ProductName=${CORVANE_PRODUCT_NAME}"
    "FileDescription=${ARG_DESCRIPTION}"
    "CompanyName=${CORVANE_COMPANY_NAME}"
    "LegalCopyright=${CORVANE_COPYRIGHT}"
    "LegalTrademarks=${CORVANE_TRADEMARKS}"
    "Website=${CORVANE_WEBSITE}"
    "EMail=${CORVANE_EMAIL}"
    "InternalName=${target}"
    "OriginalFilename=${target}")
  set(lines "  \"CORVANE-VERSION-RECORD 1\\n\"\n")
  foreach(field IN LISTS fields)
    _corvane_version_escape(escaped "${field}")
    string(APPEND lines "  \"${escaped}\\n\"\n")
  endforeach()

  set(CORVANE_VERSION_RECORD_LINES "${lines}")
  set(output "${CMAKE_CURRENT_BINARY_DIR}/${target}_version_record.cpp")
  configure_file("${CMAKE_CURRENT_FUNCTION_LIST_DIR}/CorvaneVersionRecord.cpp.in" "${output}" @ONLY)
  target_sources(${target} PRIVATE "${output}")
endfunction()
