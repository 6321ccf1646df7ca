#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite,
# then the sanitizer builds: the stress test under ThreadSanitizer, a short run
# of every fuzz target and the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/scripts/sanitizers.sh"

install_missing_packages
timed "Release build" configure_and_build
# Editors and hosted plug-ins need a display; Xvfb provides one anywhere.
timed "Release tests" run_with_display ctest --test-dir "$build_dir" --output-on-failure -j2
timed "ThreadSanitizer stress test" run_thread_sanitizer_stress_test
timed "AddressSanitizer build" build_address_sanitizer
timed "Fuzzing" run_fuzzers 60
timed "AddressSanitizer tests" run_address_sanitizer_suite
