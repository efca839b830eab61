#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Netcarry need.
# Safe to run again: a package that is already installed is skipped.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libsqlite3-dev sqlite3
  googletest libgtest-dev libgmock-dev
  clang-format
  fonts-dejavu-core fonts-liberation
  xvfb xauth xdotool imagemagick x11-utils openbox
  pv coreutils
  libxxhash-dev qt6-translations-l10n
  dbus dbus-bin
  bindfs fuse3 util-linux
  samba smbclient libnss-wrapper iproute2 python3
  openssh-server openssh-client sshfs
  gnome-keyring libsecret-tools libsecret-1-dev dbus-daemon
  libsmbclient-dev smbnetfs
  dpkg-dev lintian desktop-file-utils appstream xdg-utils libglib2.0-bin systemd man-db bsdutils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
echo "bootstrap: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
