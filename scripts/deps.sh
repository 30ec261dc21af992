# The Debian packages the scripts need (sourced by scripts/run, scripts/test
# and scripts/package), made for Debian 12 (bookworm). Quick when all are
# there: one dpkg-query and nothing else.

# Where the steps of a script write what their tools say (apt, CMake, the
# compiler): a log in the script's build folder, set by start_log.
SETUP_LOG=/dev/null
# The name the scripts' lines start with.
STEP_NAME="scripts/${0##*/}"

# Starts the log of this run afresh at the path given (its folder is made).
start_log() {
  mkdir -p "$(dirname "$1")"
  SETUP_LOG="$1"
  : >"$SETUP_LOG"
}

# Runs a step of the set-up: one line saying what it does, the command's
# output into the log; when it fails, the log's last lines and its name.
run_step() {
  local what="$1"
  shift
  echo "$STEP_NAME: $what" >&2
  if ! "$@" >>"$SETUP_LOG" 2>&1 </dev/null; then
    echo "$STEP_NAME: $what failed; the end of its log:" >&2
    tail -n 20 "$SETUP_LOG" | sed 's/^/    /' >&2
    echo "$STEP_NAME: the whole log is $SETUP_LOG" >&2
    return 1
  fi
}

# Runs apt-get as root: directly when root, through sudo otherwise (its
# right checked beforehand, so that sudo never asks in the middle of a step).
apt_as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    env DEBIAN_FRONTEND=noninteractive apt-get "$@"
  else
    sudo -n env DEBIAN_FRONTEND=noninteractive apt-get "$@"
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

# Says which packages are missing and the line to run as root for them; the
# argument says why this script cannot install them itself.
tell_root_command() {
  local why="$1"
  shift
  echo "$STEP_NAME: these Debian packages are needed and not installed: $*" >&2
  echo "$STEP_NAME: installing them needs root, and $why. As root, run:" >&2
  echo "    apt-get install --no-install-recommends $*" >&2
}

# Whether this script may run apt-get as root: as root, or through a sudo
# that lets it (asking for the password first where a terminal can answer).
may_install() {
  [ "$(id -u)" -eq 0 ] && return 0
  if ! command -v sudo >/dev/null 2>&1; then
    tell_root_command "this is not root and has no sudo" "$@"
    return 1
  fi
  sudo -n true 2>/dev/null && return 0
  if [ -t 0 ] && [ -t 2 ]; then
    echo "$STEP_NAME: installing $* needs root: sudo asks for your password" >&2
    sudo -v && return 0
  fi
  tell_root_command "sudo does not let this user (sudo -n true fails)" "$@"
  return 1
}

# Installs the arguments, refusing when apt would remove any package to do it.
install_packages() {
  apt_as_root update -q || return 1
  local removed
  removed="$(packages_removed_by "$@")" || {
    echo "apt cannot install $* (see above)" >&2
    return 1
  }
  if [ -n "$removed" ]; then
    echo "Installing $* would remove these packages: $(echo $removed); not installing." >&2
    return 1
  fi
  apt_as_root install -y -q --no-install-recommends "$@"
}

# Installs the Debian packages named in the arguments that are not installed
# yet: one line for the check, one for the installation, apt's own output in
# the log.
ensure_packages() {
  echo "$STEP_NAME: checking the Debian packages" >&2
  local missing=()
  local pkg
  for pkg in "$@"; do
    if [ "$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null)" != "install ok installed" ]; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  may_install "${missing[@]}" || return 1
  run_step "installing ${#missing[@]} Debian packages (${missing[*]})" install_packages "${missing[@]}"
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
  libbenchmark-dev libsqlite3-dev xfonts-base)
# What the tests need besides: a private JACK server for the MIDI tests, an X
# server, xdotool and Xlib for the window host's tests; clang-format for the
# check of the sources' format.
TEST_PACKAGES=(jackd2 xvfb xdotool libx11-dev clang-format)
# groff for the check of the manual pages.
TEST_PACKAGES+=(groff-base)
# What scripts/package needs besides the build's: the desktop entry's check,
# what CPack uses to find the package's dependencies and Debian's build
# flags, and the checks of what it built (lintian, appstreamcli, groff for
# the manual pages).
PACKAGE_PACKAGES=(desktop-file-utils dpkg-dev file lintian appstream groff-base)

# What scripts/web needs to build and serve the page (emscripten, and Python
# for the server); scripts/test adds Chromium and Node for the browser tests
# (the npm package playwright-core is pinned by tests/web/package-lock.json).
WEB_PACKAGES=(emscripten libstb-dev python3)
WEB_TEST_PACKAGES=(chromium nodejs)
# Debian's nodejs comes without npm, its own package; a Node.js from elsewhere
# (NodeSource's nodejs, which apt lists as conflicting with Debian's npm)
# brings npm with it.
command -v npm >/dev/null 2>&1 || WEB_TEST_PACKAGES+=(npm)

jobs_count() {
  nproc 2>/dev/null || echo 2
}
