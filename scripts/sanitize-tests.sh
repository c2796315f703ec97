#!/usr/bin/env bash
# Builds the tests with the address and undefined-behaviour sanitizers into
# ./build-sanitize and runs them all headless; any finding fails its test.
# Arguments go to ctest (e.g. -R products/). CI runs the plain build only.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
export DIRU_BUILD_DIR=build-sanitize
# The option stays in that folder's cache, so run-tests.sh builds the same way.
"$here/scripts/deps.sh" --tests
"$here/scripts/build.sh" -DDIRU_SANITIZE=ON -DDIRU_BUILD_TESTS=ON -DDIRU_BUILD_BENCH=ON
# Qt and fontconfig keep their caches until exit by design: leaks are not checked.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
exec "$here/scripts/run-tests.sh" "$@"
