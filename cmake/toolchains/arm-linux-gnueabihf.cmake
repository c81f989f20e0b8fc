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
include(${CMAKE_CURRENT_LIST_DIR}/debian-multiarch.cmake)
