#!/usr/bin/env bash
# Configures and builds (incrementally; ccache keeps rebuilds cheap).
# DIRU_JOBS limits the parallel compile jobs (default: every core).
# DIRU_BUILD_TYPE picks the CMake build type (default RelWithDebInfo).
# DIRU_BUILD_DIR is the build folder in the checkout (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$PWD"
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
export CCACHE_COMPRESS=1
jobs="${DIRU_JOBS:-$(nproc)}"
cmake -S . -B "${DIRU_BUILD_DIR:-build}" -G Ninja -DCMAKE_BUILD_TYPE="${DIRU_BUILD_TYPE:-RelWithDebInfo}" "$@" >/dev/null
cmake --build "${DIRU_BUILD_DIR:-build}" -j "$jobs"
