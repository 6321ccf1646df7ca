#!/usr/bin/env bash
# Cross-builds the Windows x64 VST3 bundle and render tool with MinGW-w64 and
# leaves a zip to unpack into C:\Program Files\Common Files\VST3.
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/scripts/windows.sh"

install_missing_packages
timed "Windows dependencies" build_windows_dependencies
timed "Windows build" build_windows
package_windows_zip
