# The spelling dictionaries of the pages' text fields. The engine reads only its own
# binary format, so Debian's hunspell dictionaries are converted while building, one
# per interface language, named the way the engine is asked for them (see
# engine/SpellChecking). They lie in qtwebengine_dictionaries/ beside the browser,
# where the engine looks first, so the program folder keeps working wherever it is
# installed.
find_package(Qt6 6.4 REQUIRED COMPONENTS WebEngineCoreTools)

set(CORVANE_HUNSPELL_DIR /usr/share/hunspell CACHE PATH "Where the hunspell dictionaries (.dic and .aff) lie")
set(CORVANE_DICTIONARIES_DIR ${CORVANE_PROGRAM_DIR}/qtwebengine_dictionaries)

set(dictionary_files "")
foreach(pair "en_US:en-US" "de_DE:de-DE")
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 name)
  foreach(part dic aff)
    if(NOT EXISTS ${CORVANE_HUNSPELL_DIR}/${source}.${part})
      message(FATAL_ERROR "${CORVANE_HUNSPELL_DIR}/${source}.${part} is missing: install hunspell-en-us and hunspell-de-de")
    endif()
  endforeach()
  # The converter finds the .aff beside the .dic; it writes the .bdic only when both
  # read and the result checks out against the source.
  add_custom_command(OUTPUT ${CORVANE_DICTIONARIES_DIR}/${name}.bdic
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CORVANE_DICTIONARIES_DIR}
    COMMAND Qt6::qwebengine_convert_dict ${CORVANE_HUNSPELL_DIR}/${source}.dic
            ${CORVANE_DICTIONARIES_DIR}/${name}.bdic
    DEPENDS ${CORVANE_HUNSPELL_DIR}/${source}.dic ${CORVANE_HUNSPELL_DIR}/${source}.aff
    COMMENT "Converting the ${name} spelling dictionary"
    VERBATIM)
  list(APPEND dictionary_files ${CORVANE_DICTIONARIES_DIR}/${name}.bdic)
endforeach()
add_custom_target(corvane_dictionaries ALL DEPENDS ${dictionary_files})

install(FILES ${dictionary_files} DESTINATION qtwebengine_dictionaries)
