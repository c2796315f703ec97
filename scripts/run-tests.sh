#!/usr/bin/env bash
# Installs what is missing, builds (the benchmarks too), and runs every test
# headless. DIRU_JOBS limits the parallel jobs of the build and the tests.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh" --tests
"$here/scripts/build.sh" -DDIRU_BUILD_TESTS=ON -DDIRU_BUILD_BENCH=ON
(cd "$here/tests/server" && npm ci --no-audit --no-fund --loglevel=error)
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$here/${DIRU_BUILD_DIR:-build}" --output-on-failure -j "${DIRU_JOBS:-$(nproc)}" "$@"
