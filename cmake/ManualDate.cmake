# The man page's date: the release's own time, so that the same source gives the same page.
# SOURCE_DATE_EPOCH when the builder sets it (Debian's builds do), else the last commit's
# time, else the time of the man page's source file (a tarball without history).
# Sets FUELRUN_MANUAL_DATE, as "YYYY-MM-DD".
set(manual_source ${PROJECT_SOURCE_DIR}/packaging/fuel-run.6)
set(manual_epoch "$ENV{SOURCE_DATE_EPOCH}")
if(manual_epoch STREQUAL "" AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
      OUTPUT_VARIABLE manual_epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
endif()
if(manual_epoch MATCHES "^[0-9]+$")
  # string(TIMESTAMP) reads the time from SOURCE_DATE_EPOCH when it is set.
  set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} ${manual_epoch})
  string(TIMESTAMP FUELRUN_MANUAL_DATE "%Y-%m-%d" UTC)
  set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
else()
  file(TIMESTAMP ${manual_source} FUELRUN_MANUAL_DATE "%Y-%m-%d" UTC)
endif()
