#!/usr/bin/env bash
# scripts/format --check on small trees of its own: it finds every C++ file
# with git and without (no .git, or no git installed), skips build folders,
# fails naming a file that is off format, and fails when it cannot check.
# Usage: format_check_test.sh SOURCE_ROOT
set -uo pipefail
src="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0

# A PATH of every command of this machine but the ones named.
path_without() {
  local bin="$scratch/bin-without-$(echo "$@" | tr ' ' -)" dir f name
  mkdir -p "$bin"
  for dir in /usr/local/bin /usr/bin /bin; do
    for f in "$dir"/*; do
      name="${f##*/}"
      [[ " $* " == *" $name "* ]] && continue
      [ -e "$bin/$name" ] || ln -s "$f" "$bin/$name"
    done
  done
  printf '%s' "$bin"
}

# A tree: the format script and style, a formatted file in a folder, a
# nested one, a CMake build folder with a file clang-format would change.
make_tree() {
  local t="$scratch/$1"
  mkdir -p "$t/scripts" "$t/model/deep" "$t/out/CMakeFiles" "$t/build-x"
  cp "$src/scripts/format" "$t/scripts/"
  cp "$src/.clang-format" "$t/"
  printf '/build*/\n/out/\n' >"$t/.gitignore"
  printf 'int Good() {\n  return 1;\n}\n' >"$t/model/good.cpp"
  printf '#pragma once\n\nint Deep();\n' >"$t/model/deep/deep.h"
  touch "$t/out/CMakeCache.txt"
  printf 'int   built( ) {return 0;}\n' >"$t/out/CMakeFiles/compiler_id.cpp"
  printf 'int   built( ) {return 0;}\n' >"$t/build-x/other.cpp"
  printf '%s' "$t"
}
off_format() { printf 'int   Off( ) {return 2;}\n' >"$1"; }
as_git() {
  git -C "$1" init -q && git -C "$1" add -A &&
    git -C "$1" -c user.name=t -c user.email=t@example.org commit -qm tree
}

# check NAME EXPECTED_STATUS EXPECTED_TEXT TREE [PATH]
check() {
  local name="$1" want="$2" text="$3" tree="$4" path="${5:-$PATH}" out status
  out="$(cd / && env PATH="$path" bash "$tree/scripts/format" --check 2>&1)"
  status=$?
  if [ "$status" -ne "$want" ] || [[ "$out" != *"$text"* ]]; then
    echo "FAIL $name: status $status (want $want), output wanted to hold '$text':"
    printf '%s\n' "$out" | sed 's/^/    /'
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

no_git="$(path_without git)"
no_clang="$(path_without clang-format)"

t="$(make_tree plain)"
check "formatted tree without .git" 0 "all 2 C++ files" "$t"
off_format "$t/model/deep/off.h"
check "off-format file, tree without .git" 1 "model/deep/off.h: not formatted" "$t"
check "off-format file, no git installed" 1 "model/deep/off.h: not formatted" "$t" "$no_git"
check "clang-format missing" 2 "clang-format is not installed" "$t" "$no_clang"

# A git checkout: the tracked files and the new ones git does not ignore
# (only where git is installed to make one).
if command -v git >/dev/null; then
  t="$(make_tree checkout)"
  as_git "$t"
  check "formatted git checkout" 0 "all 2 C++ files" "$t"
  off_format "$t/model/new.cpp"  # new, not yet added
  check "new off-format file in a git checkout" 1 "model/new.cpp: not formatted" "$t"
  check "git checkout, no git installed" 1 "model/new.cpp: not formatted" "$t" "$no_git"
else
  echo "--   no git installed: the checkout cases need one to make a checkout"
fi

t="$scratch/empty"
mkdir -p "$t/scripts" && cp "$src/scripts/format" "$t/scripts/"
check "a tree with no C++ file" 2 "found no C++ file" "$t"

# The real tree: without git the same files as git lists.
if command -v git >/dev/null && [ -e "$src/.git" ]; then
  want="$(cd "$src" && git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' | wc -l)"
  out="$(cd "$src" && env PATH="$no_git" bash scripts/format --check 2>&1 | tail -1)"
  if [[ "$out" == "format: all $want C++ files"* ]] || [[ "$out" == *"fix with: scripts/format" ]]; then
    echo "ok   the source tree without git: $out"
  else
    echo "FAIL the source tree without git: '$out', git lists $want files"
    failures=$((failures + 1))
  fi
fi

[ "$failures" -eq 0 ]
