# Every outside library the game builds against is chosen here, and only here.
#
#   FUELRUN_SFML=system   SFML as installed on this machine (Debian 12: 2.5.1), the default
#   FUELRUN_SFML=source   SFML's release FUELRUN_SFML_SOURCE_VERSION built with the game, static,
#                         from its release source
#
# The source comes from the release archive beside the project when it is there, so builds
# need no network; otherwise from SFML's repository at the same tag.
set(FUELRUN_SFML system CACHE STRING "Where SFML comes from: system or source")
set_property(CACHE FUELRUN_SFML PROPERTY STRINGS system source)

set(FUELRUN_SFML_SOURCE_VERSION 2.6.2)
set(FUELRUN_SFML_ARCHIVE "${PROJECT_SOURCE_DIR}/../shared/sfml/SFML-${FUELRUN_SFML_SOURCE_VERSION}.tar.gz" CACHE FILEPATH
  "SFML release source archive used when present")
set(FUELRUN_SFML_ARCHIVE_SHA256 b08b0df133ccfaac213fe281467e1a3a52497c08c273f2d677752f0466a11a9b)

if(FUELRUN_SFML STREQUAL "system")
  find_package(SFML 2.5 COMPONENTS graphics window system REQUIRED)
  set(FUELRUN_SFML_VERSION "${SFML_VERSION}")
elseif(FUELRUN_SFML STREQUAL "source")
  include(FetchContent)
  if(EXISTS "${FUELRUN_SFML_ARCHIVE}")
    FetchContent_Declare(sfml SYSTEM
      URL "${FUELRUN_SFML_ARCHIVE}"
      URL_HASH SHA256=${FUELRUN_SFML_ARCHIVE_SHA256}
      DOWNLOAD_EXTRACT_TIMESTAMP ON)
  else()
    FetchContent_Declare(sfml SYSTEM
      GIT_REPOSITORY https://github.com/SFML/SFML.git
      GIT_TAG ${FUELRUN_SFML_SOURCE_VERSION}
      GIT_SHALLOW ON)
  endif()
  set(SFML_BUILD_AUDIO OFF CACHE BOOL "" FORCE)
  set(SFML_BUILD_NETWORK OFF CACHE BOOL "" FORCE)
  set(SFML_USE_STATIC_STD_LIBS ${WIN32} CACHE BOOL "" FORCE)
  # Static SFML, without making every later library of the build static too.
  function(fuelrun_add_sfml)
    set(BUILD_SHARED_LIBS OFF)
    FetchContent_MakeAvailable(sfml)
    set(sfml_SOURCE_DIR ${sfml_SOURCE_DIR} PARENT_SCOPE)
  endfunction()
  fuelrun_add_sfml()
  # Built only as far as the game needs it, and not installed with the game. (CMake 3.28 can
  # say EXCLUDE_FROM_ALL in the declaration; Debian 12 has 3.25.)
  set_property(DIRECTORY ${sfml_SOURCE_DIR} PROPERTY EXCLUDE_FROM_ALL ON)
  set(FUELRUN_SFML_VERSION ${FUELRUN_SFML_SOURCE_VERSION})
  # Cached, so that the Linux packers find it wherever SFML's source is (FETCHCONTENT_SOURCE_DIR_SFML).
  set(FUELRUN_SFML_LICENSE "${sfml_SOURCE_DIR}/license.md" CACHE INTERNAL "SFML's licence, shipped with the game")
else()
  message(FATAL_ERROR "FUELRUN_SFML must be system or source, not '${FUELRUN_SFML}'")
endif()
message(STATUS "Fuel Run: SFML ${FUELRUN_SFML_VERSION} (${FUELRUN_SFML})")

# The window system the game's platform code is written for (its folder in src/platform): X11 on every
# Unix but macOS (Linux and the BSDs), where the X11 check asks RandR for the monitors, reads
# GLX's declarations (libGL itself is opened at run time) and moves the window through XCB.
if(WIN32)
  set(FUELRUN_WINDOW_SYSTEM windows)
elseif(UNIX AND NOT APPLE)
  set(FUELRUN_WINDOW_SYSTEM x11)
  find_package(X11 REQUIRED)
  include(CheckIncludeFile)
  check_include_file(GL/glx.h FUELRUN_HAVE_GLX_H)
  if(NOT X11_Xrandr_FOUND OR NOT X11_xcb_FOUND OR NOT FUELRUN_HAVE_GLX_H)
    message(FATAL_ERROR "the game needs libxrandr-dev, libxcb1-dev and libgl-dev (scripts/lib/install-deps.sh game)")
  endif()
else()
  message(FATAL_ERROR "Fuel Run opens its window through X11 or Windows, and ${CMAKE_SYSTEM_NAME} has neither.")
endif()

# Google Benchmark, and OpenGL for the draw counter beside it: the benchmarks only.
if(FUELRUN_BENCH AND NOT WIN32)
  find_package(benchmark REQUIRED)
  find_package(OpenGL REQUIRED)
endif()

# Google Test: Debian's build on Linux; for another target, built from Debian's sources.
if(FUELRUN_TESTS)
  if(CMAKE_CROSSCOMPILING)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/_deps/googletest EXCLUDE_FROM_ALL SYSTEM)
  else()
    find_package(GTest REQUIRED)
  endif()
endif()
