#!/usr/bin/env bash
# Installs the missing Debian packages and builds into a build folder.
# Sourced by ./run and ./test; safe to repeat (the build is incremental).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# razo_install_packages [extra packages...]: the list in deb-packages.txt and
# the extra ones.
razo_install_packages() {
  local missing=() pkg
  while read -r pkg; do
    pkg=${pkg%%#*}; pkg=${pkg//[[:space:]]/}
    [ -n "$pkg" ] || continue
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done < <(cat "$top/tools/deb-packages.txt"; printf '%s\n' "$@")
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "Missing Debian packages. Run:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
}

# razo_configure BUILD_DIR [cmake options...]
# Runs CMake when the folder is new or was configured with other options
# (kept in BUILD_DIR/.razo-options): a cache keeps an option it was once
# given, so every build switch is passed, OFF unless asked for. Changes to
# the CMake files themselves make ninja re-run CMake on its own.
razo_configure() {
  local dir=$1; shift
  local options=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    -DRAZOZIRAZ_SANITIZE=OFF -DRAZOZIRAZ_TSAN=OFF -DRAZOZIRAZ_FUZZ=OFF "$@")
  local stamp="$dir/.razo-options"
  if [ ! -f "$dir/build.ninja" ] || [ "$(cat "$stamp" 2>/dev/null)" != "${options[*]}" ]; then
    cmake -S "$top" -B "$dir" "${options[@]}"
    printf '%s' "${options[*]}" > "$stamp"
  fi
}

# razo_build BUILD_DIR [cmake options...]
razo_build() {
  razo_configure "$@"
  cmake --build "$1" -j "$(nproc)"
}
