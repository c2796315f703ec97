#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh" --tests
"$here/scripts/build.sh" -DDIRU_BUILD_TESTS=ON -DDIRU_BUILD_BENCH=ON
(cd "$here/tests/server" && npm ci --no-audit --no-fund --loglevel=error)
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$here/build" --output-on-failure -j "$(nproc)" "$@"
