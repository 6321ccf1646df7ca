#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"

install_missing_packages
configure_and_build
# Editors and hosted plug-ins need a display; Xvfb provides one anywhere. The
# tests run one at a time: those that move the pointer or take the keyboard
# focus would steal them from each other on a shared display.
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir "$build_dir" --output-on-failure
