# The Debian packages the scripts need (sourced by scripts/run, scripts/test
# and scripts/package), made for Debian 12 (bookworm). Quick when all are
# there: one dpkg-query and nothing else.

# Runs apt-get as root: directly when root, through sudo otherwise. Without
# either, says what to install and fails.
apt_as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    env DEBIAN_FRONTEND=noninteractive apt-get "$@"
  else
    sudo env DEBIAN_FRONTEND=noninteractive apt-get "$@"
  fi
}

# The packages of a simulated installation of the arguments that apt would
# remove, one a line; fails (with apt's own explanation on standard error)
# when apt cannot install them at all.
packages_removed_by() {
  local out
  if ! out="$(LC_ALL=C apt-get -s -q --no-install-recommends install "$@" 2>&1 </dev/null)"; then
    printf '%s\n' "$out" >&2
    return 1
  fi
  printf '%s\n' "$out" | awk '$1 == "Remv" { print $2 }'
}

# Installs the Debian packages named in the arguments that are not installed
# yet, refusing when apt would remove any package to do it.
ensure_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    if [ "$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null)" != "install ok installed" ]; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null 2>&1; then
    echo "These Debian packages are needed and not installed: ${missing[*]}" >&2
    echo "Installing them needs root, and this is not root and has no sudo. As root, run:" >&2
    echo "    apt-get install --no-install-recommends ${missing[*]}" >&2
    return 1
  fi
  echo "Installing the Debian packages ${missing[*]}" >&2
  apt_as_root update -q || return 1
  local removed
  removed="$(packages_removed_by "${missing[@]}")" || {
    echo "apt cannot install ${missing[*]} (see above)" >&2
    return 1
  }
  if [ -n "$removed" ]; then
    echo "Installing ${missing[*]} would remove these packages: $(echo $removed); not installing." >&2
    return 1
  fi
  apt_as_root install -y -q --no-install-recommends "${missing[@]}" </dev/null
}

# Fails, naming them, when installing all the packages of the arguments
# together would make apt remove any installed package: the lists of
# scripts/run and scripts/test must agree (one JACK, for one) whatever order
# a user runs them in.
check_packages_agree() {
  local removed
  removed="$(packages_removed_by "$@")" || {
    echo "apt cannot install the scripts' packages together (apt's reasons above): $*" >&2
    return 1
  }
  if [ -n "$removed" ]; then
    echo "The scripts' package lists disagree: installing them together would remove $(echo $removed)" >&2
    return 1
  fi
}

# What the program needs to build and run; the X server's core fonts for the
# question the window asks before the PC is switched off. RtMidi's JACK is
# JACK 2 (libjack-jackd2-dev named beside librtmidi-dev): left to itself apt
# meets RtMidi's dependency with JACK 1, which the JACK 2 server of the tests
# would remove again.
BUILD_PACKAGES=(cmake g++ make pkg-config libsdl2-dev librtmidi-dev libjack-jackd2-dev libstb-dev libgtest-dev
  libbenchmark-dev xfonts-base)
# What the tests need besides: a private JACK server for the MIDI tests, an X
# server, xdotool and Xlib for the window host's tests; clang-format for the
# check of the sources' format.
TEST_PACKAGES=(jackd2 xvfb xdotool libx11-dev clang-format)
# What scripts/package needs besides the build's: the manual pages made from
# --help, the desktop entry's check, and what CPack uses to find the
# package's dependencies.
PACKAGE_PACKAGES=(help2man desktop-file-utils dpkg-dev file)

# What scripts/web needs to build and serve the page (emscripten, and Python
# for the server); scripts/test adds Chromium and Node for the browser tests
# (the npm package playwright-core is pinned by tests/web/package-lock.json).
WEB_PACKAGES=(emscripten libstb-dev python3)
WEB_TEST_PACKAGES=(chromium nodejs npm)

jobs_count() {
  nproc 2>/dev/null || echo 2
}
