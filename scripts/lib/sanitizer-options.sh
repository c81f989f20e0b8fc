# The options of the sanitizer build's runs, for every script that runs it (scripts/test.sh,
# scripts/measure/soak.sh): sourced, it exports ASAN_OPTIONS, UBSAN_OPTIONS and LSAN_OPTIONS.
# Options that the caller set are kept, after these, so that the caller's win (for example
# ASAN_OPTIONS=quarantine_size_mb=8 to see how much memory the quarantine of freed blocks takes).
#
#   source scripts/lib/sanitizer-options.sh

# A report ends the program with an error; a leak is a report.
# intercept_tls_get_addr=0: GCC 12's leak checker, tracking the threads' dynamic TLS, now and
# then records a bogus block for the main thread of a test that drew with Mesa while another
# test loaded the processors, and its tracer crashes reading it ("Tracer caught signal 11").
# Without that tracking the check can only report more, never less.
fuelrun_asan_options="detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0"
fuelrun_ubsan_options="print_stacktrace=1:halt_on_error=1"
# Leaks that are Mesa's own, not the game's: see the file.
fuelrun_lsan_options="suppressions=\"$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/tests/lsan.supp\":print_suppressions=0"

export ASAN_OPTIONS="$fuelrun_asan_options${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="$fuelrun_ubsan_options${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export LSAN_OPTIONS="$fuelrun_lsan_options${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
unset fuelrun_asan_options fuelrun_ubsan_options fuelrun_lsan_options
