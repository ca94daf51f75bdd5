#!/bin/bash
# Shared set-up of run.sh and test.sh: installs the packages the build needs (when root),
# or prints the one apt-get line to run.
PACKAGES="cmake ninja-build g++ pkg-config googletest libgtest-dev libgmock-dev libbenchmark-dev
qt6-base-dev qt6-translations-l10n libsdl2-dev libsdl2-mixer-dev libcurl4-openssl-dev fonts-ipafont-gothic
fonts-ipafont-mincho clang libclang-rt-14-dev xvfb xauth python3"
# Wanted but not needed: the build links with mold when it is there (much faster for the
# large sanitized test programs) and with gold otherwise; lld lays out the dungeon
# simulator's code so that it starts quicker.
OPTIONAL_PACKAGES="mold lld"

velmira_missing() {
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

velmira_setup() {
  local missing=($(velmira_missing $PACKAGES))
  local optional=($(velmira_missing $OPTIONAL_PACKAGES))
  if [ "$(id -u)" -ne 0 ]; then
    if [ ${#missing[@]} -eq 0 ]; then
      [ ${#optional[@]} -eq 0 ] || echo "Optional, for faster builds: apt-get install ${optional[*]}"
      return 0
    fi
    echo "Missing packages. Run as root:"
    echo "  apt-get update && apt-get install -y ${missing[*]} ${optional[*]}"
    return 1
  fi
  if [ ${#missing[@]} -eq 0 ] && [ ${#optional[@]} -eq 0 ]; then return 0; fi
  export DEBIAN_FRONTEND=noninteractive
  if [ ${#missing[@]} -ne 0 ]; then
    echo "Installing: ${missing[*]} ${optional[*]}"
    apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}" "${optional[@]}"
  else
    # Only optional packages are missing: their absence never stops the build.
    echo "Installing: ${optional[*]}"
    { apt-get update -qq && apt-get install -y -qq --no-install-recommends "${optional[@]}"; } ||
      echo "Could not install ${optional[*]}; building without."
  fi
}
