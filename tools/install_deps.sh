#!/usr/bin/env bash
# Installs the Debian 12 packages the client needs to build, run and test. Quick when all are
# already present.
set -euo pipefail
packages=(
    cmake ninja-build ccache g++ lld pkg-config clang-format
    qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-httpserver-dev qt6-websockets-dev
    qt6-translations-l10n qcoro-qt6-dev qtkeychain-qt6-dev
    libicu-dev libqrencode-dev libgl-dev
    qt6-image-formats-plugins libzbar-dev fonts-material-design-icons-iconfont
    g++-mingw-w64-x86-64 wine64 wine
    dbus dbus-x11 gnome-keyring
    fonts-noto-core fonts-dejavu-core
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
