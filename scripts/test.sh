#!/usr/bin/env bash
# Sets everything up, builds, runs every test headless, then builds the
# Debian package, installs it and checks the installed program
# (scripts/package.sh --check).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh"
"$here/scripts/build.sh"
cd "$here"
# A real CUPS queue on the cups-pdf backend for the printing test.
eval "$("$here/scripts/cups.sh")"
export QT_QPA_PLATFORM=offscreen
ctest --preset default
"$here/scripts/package.sh" --check
