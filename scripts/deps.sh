#!/usr/bin/env bash
# Installs the Debian 12 packages the build links and the tests use, skipping
# what is already there. Run as root (or with sudo available).
set -euo pipefail

build_pkgs=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-qpa-plugins qt6-websockets-dev qt6-svg-dev libqt6svgwidgets6
  qt6-charts-dev libqt6opengl6-dev qt6-tools-dev qt6-l10n-tools
  libsqlitecpp-dev libsqlite3-dev libcrypt-dev qtkeychain-qt6-dev libzint-dev
  libminizip-dev libxlsxwriter-dev libfreexl-dev libexpat1-dev
  fonts-liberation2 fonts-noto-core fonts-noto-color-emoji
  xdg-utils
)
test_pkgs=(zbar-tools poppler-utils sqlite3 xvfb xauth cups printer-driver-cups-pdf ghostscript)

want=("${build_pkgs[@]}")
if [ "${1:-}" = "--tests" ]; then
  want+=("${test_pkgs[@]}")
  command -v node >/dev/null 2>&1 || want+=(nodejs)
  command -v npm >/dev/null 2>&1 || want+=(npm)
fi

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
