# The game's font, produced in the build tree (the one place the game, the tests and the
# install take it from):
#   FUELRUN_FONT_FILE     <build>/assets/jersey.ttf
#   FUELRUN_FONT_LICENSE  <build>/assets/jersey-LICENSE.txt
# It is Tiny5 (SIL Open Font License): a pixel font whose pixel is exactly 4 screen pixels at
# the game's text size, so letters stay sharp. scripts/install-deps.sh fetches the pinned npm
# package into tools/font/node_modules; here a host Python with fontTools turns its WOFF into
# TrueType, so the build itself needs no network and works for cross builds too.

set(FUELRUN_FONT_PACKAGE ${CMAKE_CURRENT_LIST_DIR}/node_modules/@fontsource/tiny5
  CACHE PATH "Folder of the fetched @fontsource/tiny5 package")
set(FUELRUN_FONT_FILE ${CMAKE_BINARY_DIR}/assets/jersey.ttf)
set(FUELRUN_FONT_LICENSE ${CMAKE_BINARY_DIR}/assets/jersey-LICENSE.txt)

set(font_woff ${FUELRUN_FONT_PACKAGE}/files/tiny5-latin-400-normal.woff)
set(font_licence ${FUELRUN_FONT_PACKAGE}/LICENSE)
if(NOT EXISTS ${font_woff} OR NOT EXISTS ${font_licence})
  message(FATAL_ERROR "The game's font has not been fetched: ${font_woff} is missing.\n"
    "Run scripts/install-deps.sh (it needs the network once), then configure again.")
endif()

# The first python3 on the PATH may lack fontTools (pyenv, a virtual environment) while
# the system's one has it from python3-fonttools: take the first that can import it.
function(fuelrun_find_font_python)
  if(FUELRUN_PYTHON)
    return()
  endif()
  string(REPLACE ":" ";" search_path "$ENV{PATH}")
  foreach(folder IN LISTS search_path)
    if(EXISTS ${folder}/python3)
      execute_process(COMMAND ${folder}/python3 -c "import fontTools"
        RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
      if(status EQUAL 0)
        set(FUELRUN_PYTHON ${folder}/python3 CACHE FILEPATH "Python 3 with fontTools, to convert the game's font")
        return()
      endif()
    endif()
  endforeach()
  message(FATAL_ERROR "No python3 with fontTools on the PATH, needed to convert the game's font.\n"
    "Run scripts/install-deps.sh (Debian's python3-fonttools), or set FUELRUN_PYTHON.")
endfunction()
fuelrun_find_font_python()

add_custom_command(
  OUTPUT ${FUELRUN_FONT_FILE} ${FUELRUN_FONT_LICENSE}
  COMMAND ${FUELRUN_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/make_game_font.py
    ${font_woff} ${font_licence} ${FUELRUN_FONT_FILE} ${FUELRUN_FONT_LICENSE}
  DEPENDS ${font_woff} ${font_licence} ${CMAKE_CURRENT_LIST_DIR}/make_game_font.py
  COMMENT "Converting the game's font to TrueType"
  VERBATIM)
add_custom_target(game-font DEPENDS ${FUELRUN_FONT_FILE} ${FUELRUN_FONT_LICENSE})
