#!/usr/bin/env bash
# Long fuzzing runs: builds the AddressSanitizer configuration and runs every
# fuzz target for the given number of seconds each (default 1800). What a
# target finds is kept in build-asan/fuzz-corpus/<target>, crashes in
# build-asan/fuzz-<target>-crash-*.
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/scripts/sanitizers.sh"

install_missing_packages
build_address_sanitizer
run_long_fuzzers "${1:-1800}"
