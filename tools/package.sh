#!/usr/bin/env bash
# Installs what is missing, builds a Release and writes the Debian package of
# it into the build folder.
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/scripts/package.sh"

install_missing_packages
configure_and_build
deb=$(build_debian_package)
echo "Written: $deb"
