# Cross-compiles the game for 64-bit ARM Linux (Debian's arm64) on a Debian machine, with
# Debian's cross compiler and the arm64 libraries from multiarch:
#
#   cmake -S . -B build-linux-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake -DFUELRUN_SFML=source
#
# scripts/lib/build-linux.sh --arch arm64 picks it by the architecture's GNU name.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(FUELRUN_CROSS_TRIPLET aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${FUELRUN_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${FUELRUN_CROSS_TRIPLET}-g++)
# Multiarch: arm64's libraries lie in /usr/lib/aarch64-linux-gnu, beside the host's, and the
# headers are shared. Searching that folder alone keeps the host's libraries out.
set(CMAKE_LIBRARY_ARCHITECTURE ${FUELRUN_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH /usr/${FUELRUN_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${FUELRUN_CROSS_TRIPLET}/pkgconfig:/usr/share/pkgconfig)
