#!/usr/bin/env bash
# Installs what is missing, builds, and starts the application. The database
# file "dirudirevu.db" is made in the folder the command is started from.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh"
"$here/scripts/build.sh" -DDIRU_BUILD_TESTS=OFF -DDIRU_BUILD_BENCH=OFF
exec "$here/build/bin/dirudirevu" "$@"
