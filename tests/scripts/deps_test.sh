#!/usr/bin/env bash
# scripts/deps.sh's installer against stand-ins for id, sudo, dpkg-query and
# apt-get: apt's output goes to the log, a line per step to the terminal, the
# log's name when a step fails, and the line to run as root where this user
# cannot install (no sudo, or a sudo that does not let it).
# Usage: deps_test.sh SOURCE_ROOT
set -uo pipefail
src="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0

# stand-in NAME BODY: a command of that name in a folder of its own.
stand_in() {
  mkdir -p "$scratch/$1"
  printf '#!/bin/sh\n%s\n' "$3" >"$scratch/$1/$2"
  chmod +x "$scratch/$1/$2"
}
# Every package is missing but "there"; apt-get chatters, and fails when
# APT_FAILS is set.
for kind in root user user-sudo-refused user-no-sudo; do
  stand_in "$kind" dpkg-query 'case "$*" in *there*) echo "install ok installed";; esac'
  stand_in "$kind" apt-get 'echo "Get:1 http://deb.debian.org chatter $*"
    case "$*" in "install -y"*) [ -n "${APT_FAILS:-}" ] && { echo "E: Unable to locate package $5"; exit 100; } ;; esac
    exit 0'
done
stand_in root id 'echo 0'
stand_in user id 'echo 1000'
stand_in user sudo '[ "$1" = -n ] && shift; exec "$@"'
stand_in user-sudo-refused id 'echo 1000'
stand_in user-sudo-refused sudo 'echo "Sorry, user ann may not run sudo on box." >&2; exit 1'
stand_in user-no-sudo id 'echo 1000'

# case NAME KIND PACKAGES WANT_STATUS WANT_TEXT [UNWANTED_TEXT] [APT_FAILS]
case_() {
  local name="$1" kind="$2" pkgs="$3" want="$4" text="$5" unwanted="${6:-}" fails="${7:-}"
  local log="$scratch/$kind-setup.log" out status path="$scratch/$kind:/usr/bin:/bin"
  # Without sudo on the PATH at all (it is in /usr/bin on this machine).
  if [ "$kind" = user-no-sudo ]; then
    mkdir -p "$scratch/nosudo-bin"
    for f in /usr/bin/* /bin/*; do
      [ "${f##*/}" = sudo ] || [ -e "$scratch/nosudo-bin/${f##*/}" ] || ln -s "$f" "$scratch/nosudo-bin/"
    done
    path="$scratch/$kind:$scratch/nosudo-bin"
  fi
  out="$(env PATH="$path" APT_FAILS="$fails" bash -c '. "$1/scripts/deps.sh"; start_log "$2"; ensure_packages $3' \
    deps "$src" "$log" "$pkgs" 2>&1 </dev/null)"
  status=$?
  if [ "$status" -ne "$want" ] || [[ "$out" != *"$text"* ]] || { [ -n "$unwanted" ] && [[ "$out" == *"$unwanted"* ]]; }; then
    echo "FAIL $name: status $status (want $want), wanted '$text'${unwanted:+, not '$unwanted'}:"
    printf '%s\n' "$out" | sed 's/^/    /'
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

case_ "all there: one line, no apt" root "there" 0 "checking the Debian packages" "installing"
case_ "root installs, apt's output in the log" root "cmake there g++" 0 \
  "installing 2 Debian packages (cmake g++)" "chatter"
grep -q "chatter" "$scratch/root-setup.log" || { echo "FAIL apt's output is not in the log"; failures=$((failures + 1)); }
case_ "apt fails: the log's end and its name" root "cmake" 1 "the whole log is $scratch/root-setup.log" "" yes
case_ "apt fails: apt's reason shown" root "cmake" 1 "E: Unable to locate package" "" yes
case_ "a user with sudo installs" user "cmake" 0 "installing 1 Debian packages (cmake)" "chatter"
case_ "sudo refuses: the line to run as root" user-sudo-refused "cmake there g++" 1 \
  "apt-get install --no-install-recommends cmake g++" "Sorry, user"
case_ "no sudo: the line to run as root" user-no-sudo "g++" 1 \
  "apt-get install --no-install-recommends g++" "chatter"

[ "$failures" -eq 0 ]
