# Cross-compiles the game for 64-bit ARM Linux (Debian's arm64) on a Debian machine, with
# Debian's cross compiler and the arm64 libraries from multiarch:
#
#   cmake -S . -B build-linux-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake -DFUELRUN_SFML=source
#
# scripts/lib/build-linux.sh --arch arm64 picks it by the architecture's GNU name.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(FUELRUN_CROSS_TRIPLET aarch64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian-multiarch.cmake)
