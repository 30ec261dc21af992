#!/usr/bin/env bash
# The manual pages' sources (packaging/man/NAME.1.in): each made as the build
# makes it (packaging/man_page.cmake, here with a list of one option), then
# read by groff with every warning on: no warning, the sections a reader
# looks for, the options list where the page's one "@OPTIONS@" line was, the
# compressed copy the same page.
# Usage: man_pages_test.sh SOURCE_ROOT
set -uo pipefail
src="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}
command -v groff >/dev/null || { echo "FAIL groff is not installed (groff-base)"; exit 1; }

printf '.TP\n\\fB\\-\\-marker\\-option\\fR \\fIVALUE\\fR\nthe options list of the test\n' >"$scratch/options.roff"
# page NAME SECTION...: the sections the page must have besides NAME,
# SYNOPSIS, DESCRIPTION, OPTIONS, EXIT STATUS and SEE ALSO.
page() {
  local name="$1" page="$scratch/$1.1" section text warnings
  shift
  local in="$src/packaging/man/$name.1.in"
  [ "$(grep -c '^@OPTIONS@$' "$in")" -eq 1 ] || fail "$name: not one line @OPTIONS@"
  cmake "-DSOURCE=$in" "-DOPTIONS=$scratch/options.roff" "-DPAGE=$page" -DVERSION=9.9 \
    -P "$src/packaging/man_page.cmake" || { fail "$name: the page is not made"; return; }
  warnings="$(groff -t -ww -man -Tutf8 "$page" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "$name: groff warns: $warnings"
  text="$(groff -t -man -Tutf8 -P -cbou "$page" 2>/dev/null)"
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" "SEE ALSO" "$@"; do
    grep -q "^$section\$" <<<"$text" || fail "$name: no section $section"
  done
  grep -q -- '--marker-option VALUE' <<<"$text" || fail "$name: the options list is not in the page"
  ! grep -q '@[A-Z]\+@' "$page" || fail "$name: a marker is left: $(grep '@[A-Z]\+@' "$page")"
  grep -q 'Timbrist 9.9' <<<"$text" || fail "$name: the version is not in the page's title line"
  cmp -s "$page" <(gzip -dc "$page.gz") || fail "$name: the compressed page differs"
  [ "$failures" -eq 0 ] && echo "ok   $name"
}
page timbrist USAGE FILES ENVIRONMENT
page mt32sim "CONNECTING TIMBRIST" FILES
page timbrist-syx COMMANDS REPORTS FILES

# A source without its marker is refused, not made without options.
printf '.TH X 1\n.SH NAME\nx \\- y\n' >"$scratch/bare.1.in"
if cmake "-DSOURCE=$scratch/bare.1.in" "-DOPTIONS=$scratch/options.roff" "-DPAGE=$scratch/bare.1" \
  -DVERSION=1 -P "$src/packaging/man_page.cmake" 2>/dev/null; then
  fail "a source without @OPTIONS@ was made into a page"
else
  echo "ok   a source without @OPTIONS@ is refused"
fi
[ "$failures" -eq 0 ]
