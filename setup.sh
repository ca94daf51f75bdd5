#!/bin/bash
# Shared set-up of run.sh and test.sh: installs the packages the build needs (when root),
# or prints the one apt-get line to run.
PACKAGES="cmake ninja-build g++ pkg-config googletest libgtest-dev libgmock-dev libbenchmark-dev
qt6-base-dev libsdl2-dev libsdl2-mixer-dev libcurl4-openssl-dev fonts-ipafont-gothic
fonts-ipafont-mincho clang libclang-rt-14-dev xvfb xauth python3"

velmira_setup() {
  local missing=()
  for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -eq 0 ]; then return 0; fi
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Run as root:"
    echo "  apt-get update && apt-get install -y ${missing[*]}"
    return 1
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
