# Windows looks for the libraries a program imports in the program's own folder before the system
# folder, all but its KnownDLLs: opengl32.dll and winmm.dll are not among them, so a copy dropped
# beside the unzipped game under either name would be loaded and run before main. The game
# imports those two delay-loaded instead: each is loaded at its first call, when main has limited
# every load to the system folder (src/platform/LibrarySearch.hpp). Their delay-load import libraries
# are made here from MinGW-w64's own and found by name before those, for SFML's links too.
set(FUELRUN_DELAY_LOADED opengl32 winmm)
set(delay_folder ${CMAKE_BINARY_DIR}/delay-load)
find_program(FUELRUN_DLLTOOL ${FUELRUN_MINGW_TRIPLET}-dlltool REQUIRED)
file(MAKE_DIRECTORY ${delay_folder} ${delay_folder}/tmp)
foreach(library IN LISTS FUELRUN_DELAY_LOADED)
  execute_process(COMMAND ${CMAKE_C_COMPILER} -print-file-name=lib${library}.a
    OUTPUT_VARIABLE import_library OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${import_library})
  # Every function the import library names: "0000000000000000 I __imp_timeBeginPeriod".
  execute_process(COMMAND ${CMAKE_NM} ${import_library}
    OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "I __imp_[A-Za-z0-9_@?$]+" imports "${symbols}")
  list(REMOVE_DUPLICATES imports)
  list(TRANSFORM imports REPLACE "^I __imp_" "  ")
  if(NOT imports)
    message(FATAL_ERROR "no functions in ${import_library}")
  endif()
  list(JOIN imports "\n" exports)
  file(WRITE ${delay_folder}/${library}.def "LIBRARY ${library}.dll\nEXPORTS\n${exports}\n")
  # dlltool leaves two empty files of its own behind in TMPDIR each time: they stay in the build.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TMPDIR=${delay_folder}/tmp ${FUELRUN_DLLTOOL} --input-def ${delay_folder}/${library}.def
    --dllname ${library}.dll --output-delaylib ${delay_folder}/lib${library}.a COMMAND_ERROR_IS_FATAL ANY)
endforeach()
target_link_directories(fuelrun-build-flags INTERFACE ${delay_folder})
