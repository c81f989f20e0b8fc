# The man page's date: the release's own time, so that the same source gives the same page.
# SOURCE_DATE_EPOCH when the builder sets it (Debian's builds and scripts/lib/build-linux.sh
# do); else, in a clone, the last commit's time; else, in a release's source tarball (no
# history), the man page source's modification time, which `git archive` sets to the commit's
# time. Never the clock's, and never a file's time in a clone, where a checkout sets it.
# Only an install ships the page: a clone that git cannot read (no git on a player's system, a
# copy owned by another user) still builds and plays, and its install stops with what to do
# before it installs anything.
# Sets FUELRUN_MANUAL_DATE, as "YYYY-MM-DD", or empty where the clone gives none.
set(manual_source ${PROJECT_SOURCE_DIR}/packaging/fuel-run.6)
set(manual_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(manual_unknown "")
if(NOT manual_epoch STREQUAL "")
  if(NOT manual_epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH must be a number of seconds since 1970, not '${manual_epoch}'")
  endif()
elseif(EXISTS ${PROJECT_SOURCE_DIR}/.git)
  find_package(Git QUIET)
  set(git_errors "git is not installed")
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
      OUTPUT_VARIABLE manual_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
      ERROR_VARIABLE git_errors ERROR_STRIP_TRAILING_WHITESPACE)
  endif()
  if(NOT manual_epoch MATCHES "^[0-9]+$")
    set(manual_epoch "")
    string(CONCAT manual_unknown "The man page's date is the last commit's, and git cannot read it in ${PROJECT_SOURCE_DIR} "
      "(${git_errors}): install git, let it read the clone, or set SOURCE_DATE_EPOCH to the release's time in "
      "seconds since 1970, then configure again.")
  endif()
endif()
if(NOT manual_unknown STREQUAL "")
  set(FUELRUN_MANUAL_DATE "")
  message(STATUS "Fuel Run: no date for the man page, so the game builds and plays but does not install: "
    "${manual_unknown}")
  install(CODE "message(FATAL_ERROR [==[${manual_unknown}]==])")
elseif(manual_epoch STREQUAL "")
  file(TIMESTAMP ${manual_source} FUELRUN_MANUAL_DATE "%Y-%m-%d" UTC)
  message(STATUS "Fuel Run: the man page's date, ${FUELRUN_MANUAL_DATE}, is its source's time: no SOURCE_DATE_EPOCH and no clone")
else()
  # string(TIMESTAMP) reads the time from SOURCE_DATE_EPOCH when it is set.
  set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} ${manual_epoch})
  string(TIMESTAMP FUELRUN_MANUAL_DATE "%Y-%m-%d" UTC)
  set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
endif()
