#!/usr/bin/env bash
# Shared by ./run and ./test: make sure every Debian package the build needs is installed.
# As root it installs what is missing; otherwise it prints the one line to run and exits 1.
ZN_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libbullet-dev librecast-dev libopenal-dev libsqlite3-dev libssl-dev libglm-dev
  libstb-dev fonts-dejavu-core libgl1-mesa-dri libegl-dev libgles-dev libopengl-dev libgtest-dev
  libgmock-dev libbenchmark-dev nlohmann-json3-dev
  xvfb xauth
  clang-14 libclang-rt-14-dev
)

zn_ensure_packages() {
  local missing=()
  local p
  for p in "${ZN_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null \
      || { echo "apt-get install failed" >&2; exit 1; }
  else
    echo "Missing packages. Run as root:" >&2
    echo "  apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
}
