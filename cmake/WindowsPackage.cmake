# The Windows release: a folder to unzip anywhere, fuel-run.exe started in it.
#
#   fuel-run.exe        a console program, runtimes and SFML linked in, stripped
#   assets/             the pictures and the font, as the build folder holds them
#   licences/           SFML's (zlib); the game's own font needs none
#   README.txt          how to start it
#
#   cpack --config build-windows/CPackConfig.cmake  ->  build-windows/package/fuel-run-<version>-windows-x64.zip
install(TARGETS fuel-run RUNTIME DESTINATION .)
install(DIRECTORY ${CMAKE_BINARY_DIR}/assets/ DESTINATION assets PATTERN icon.png EXCLUDE)
install(FILES ${FUELRUN_SFML_LICENSE} DESTINATION licences RENAME SFML.txt)
configure_file(packaging/windows-README.txt.in ${CMAKE_BINARY_DIR}/packaging/README.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_BINARY_DIR}/packaging/README.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME fuel-run)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME fuel-run-${PROJECT_VERSION}-windows-x64)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_STRIP_FILES ON) # symbols are half the program's size; build-windows/ keeps them
include(CPack)
