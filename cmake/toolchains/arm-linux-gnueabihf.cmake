# Cross-compiles the game for 32-bit ARM Linux (Debian's armhf: ARMv7 with hardware floating
# point) on a Debian machine, with Debian's cross compiler and the armhf libraries from multiarch:
#
#   cmake -S . -B build-linux-armhf -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/arm-linux-gnueabihf.cmake -DFUELRUN_SFML=source
#
# scripts/lib/build-linux.sh --arch armhf picks it by the architecture's GNU name, and
# scripts/lib/cross-unit-tests.sh builds the unit tests with it to run them through qemu.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)

set(FUELRUN_CROSS_TRIPLET arm-linux-gnueabihf)
set(CMAKE_C_COMPILER ${FUELRUN_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${FUELRUN_CROSS_TRIPLET}-g++)
# Multiarch: armhf's libraries lie in /usr/lib/arm-linux-gnueabihf, beside the host's, and the
# headers are shared. Searching that folder alone keeps the host's libraries out.
set(CMAKE_LIBRARY_ARCHITECTURE ${FUELRUN_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH /usr/${FUELRUN_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${FUELRUN_CROSS_TRIPLET}/pkgconfig:/usr/share/pkgconfig)
