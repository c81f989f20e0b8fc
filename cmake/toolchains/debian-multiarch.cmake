# What every cross build on Debian shares, for a toolchain file that has set
# FUELRUN_CROSS_TRIPLET, CMAKE_SYSTEM_NAME and CMAKE_SYSTEM_PROCESSOR: Debian's cross compiler
# of that triplet, and the target's libraries from multiarch.
set(CMAKE_C_COMPILER ${FUELRUN_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${FUELRUN_CROSS_TRIPLET}-g++)
# Multiarch: the target's libraries lie in /usr/lib/<triplet>, beside the host's, and the
# headers are shared. Searching that folder alone keeps the host's libraries out.
set(CMAKE_LIBRARY_ARCHITECTURE ${FUELRUN_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH /usr/${FUELRUN_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${FUELRUN_CROSS_TRIPLET}/pkgconfig:/usr/share/pkgconfig)
