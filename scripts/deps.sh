# Installs the Debian packages named in the arguments that are not installed
# yet (sourced by scripts/run and scripts/test). Quick when all are there: one
# dpkg-query and nothing else.
ensure_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    if [ "$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null)" != "install ok installed" ]; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing the Debian packages ${missing[*]}" >&2
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q &&
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
}

# What the program needs to build and run; the X server's core fonts for the
# question the window asks before the PC is switched off.
BUILD_PACKAGES=(cmake g++ make pkg-config libsdl2-dev librtmidi-dev libstb-dev libgtest-dev libbenchmark-dev
  xfonts-base)
# What the tests need besides: a private JACK server for the MIDI tests, an X
# server, xdotool and Xlib for the window host's tests; clang-format for the
# check of the sources' format.
TEST_PACKAGES=(jackd2 xvfb xdotool libx11-dev clang-format)

jobs_count() {
  nproc 2>/dev/null || echo 2
}
