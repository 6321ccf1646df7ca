#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite,
# tests the Debian package installed into a scratch root, then the sanitizer
# builds: the stress test under ThreadSanitizer, a short run of every fuzz
# target and the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/scripts/sanitizers.sh"
source "$(dirname "${BASH_SOURCE[0]}")/scripts/package.sh"

install_missing_packages
timed "Release build" configure_and_build
timed "Release tests" run_suite "$build_dir"
timed "Debian package" test_debian_package
timed "ThreadSanitizer stress test" run_thread_sanitizer_stress_test
timed "AddressSanitizer build" build_address_sanitizer
timed "Fuzzing" run_bounded_fuzzers 20000
timed "AddressSanitizer tests" run_suite "$repo_root/build-asan"
