# Ships the data folder's files into a program folder without ever replacing a file
# the user changed, the way a package manager treats configuration files:
#
#   cmake -DFROM=<shipped folder> -DTO=<program folder's copy> -P ShipData.cmake
#
# A file missing in TO is copied. A file present in TO is brought up to the newly
# shipped version only while it still holds exactly what was shipped last time (its
# checksum is recorded in TO/.shipped); a file the user changed, or made, stays.
if(NOT FROM OR NOT TO)
  message(FATAL_ERROR "ShipData.cmake: FROM and TO are required")
endif()
set(state "${TO}/.shipped")
set(recorded "")
if(EXISTS "${state}")
  file(STRINGS "${state}" recorded)
endif()
file(GLOB_RECURSE shipped RELATIVE "${FROM}" "${FROM}/*")
set(lines "")
foreach(rel IN LISTS shipped)
  file(SHA256 "${FROM}/${rel}" new_sum)
  set(target "${TO}/${rel}")
  set(ship FALSE)
  if(NOT EXISTS "${target}")
    set(ship TRUE)
  else()
    file(SHA256 "${target}" have_sum)
    if(NOT have_sum STREQUAL new_sum)
      list(FIND recorded "${rel}=${have_sum}" untouched)
      if(untouched GREATER -1)
        set(ship TRUE) # still what we shipped before: take the new version
      endif()
    endif()
  endif()
  if(ship)
    get_filename_component(dir "${target}" DIRECTORY)
    file(MAKE_DIRECTORY "${dir}")
    file(COPY_FILE "${FROM}/${rel}" "${target}")
  endif()
  list(APPEND lines "${rel}=${new_sum}")
endforeach()
list(JOIN lines "\n" lines)
file(WRITE "${state}" "${lines}\n")
