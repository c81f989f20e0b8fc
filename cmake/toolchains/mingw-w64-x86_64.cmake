# Cross-compiles the game for 64-bit Windows on Debian with MinGW-w64:
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake -DFUELRUN_SFML=source
#
# The compilers are named with their thread model: the posix one has std::thread and
# std::mutex, and the plain name points at whichever variant was installed last.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(FUELRUN_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${FUELRUN_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${FUELRUN_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${FUELRUN_MINGW_TRIPLET}-windres)

# Headers and libraries come from the MinGW-w64 sysroot, never from the Linux host.
# Sources fetched into the build (SFML with its prebuilt MinGW FreeType under extlibs/)
# are roots too: without that FreeType is silently not found.
set(CMAKE_FIND_ROOT_PATH /usr/${FUELRUN_MINGW_TRIPLET} "${CMAKE_BINARY_DIR}/_deps")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Lets ctest run the Windows test programs on Linux, under Wine in the tests' own prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../../scripts/lib/wine.sh)
