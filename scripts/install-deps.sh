#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that are missing.
#   scripts/install-deps.sh            the build and the tests
#   scripts/install-deps.sh package    also what building and checking the Debian package needs
#   scripts/install-deps.sh fuzz       also clang and its libFuzzer runtime (make fuzz)
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkgconf make
  libsdl2-dev libimgui-dev libbullet-dev libsqlite3-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev libspdlog-dev libcli11-dev libstb-dev libglm-dev
  libbackward-cpp-dev libdw-dev
  libgl1-mesa-dri libegl-mesa0 xvfb xauth fonts-dejavu-core fonts-fork-awesome libx11-dev
)
for group in "$@"; do
  case "$group" in
    package) PACKAGES+=(dpkg-dev file help2man lintian desktop-file-utils appstream) ;;
    fuzz) PACKAGES+=(clang libclang-rt-14-dev) ;;
    *) echo "install-deps: unknown group '$group'" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  SUDO=(sudo -n)
else
  echo "install-deps: these Debian packages are missing and I cannot install them" >&2
  echo "install-deps: (not root, and sudo is unavailable or asks for a password):" >&2
  echo "  ${missing[*]}" >&2
  echo "install-deps: run: sudo apt-get install --no-install-recommends ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
