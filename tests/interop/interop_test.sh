#!/usr/bin/env bash
# Every name of names.sh hidden by each hider (the Linux tool,
# gravulon-cli.exe, the hiding engine as the desktop program builds it) and
# extracted by each reader (the Linux tool, gravulon-cli.exe, the desktop
# program driven through its open dialog): the one file written has the name
# and the bytes that were hidden.
# Environment: GRAVULON_SOURCE_DIR, GRAVULON_LINUX_TOOL, GRAVULON_CLI_EXE,
# GRAVULON_ENGINE_HIDER, GRAVULON_EXE, GRAVULON_DESKTOP_READER. Exits 77
# (skipped) when the Linux tool is not built.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export GRAVULON_WINE_RUN=$GRAVULON_SOURCE_DIR/scripts/wine-run
export LANGUAGE= LC_ALL=C.UTF-8
source "$here/names.sh"
if [ ! -x "$GRAVULON_LINUX_TOOL" ]; then
  echo "SKIP: the Linux tool is not built ($GRAVULON_LINUX_TOOL): scripts/build native"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for i in "${!interop_names[@]}"; do
  name=${interop_names[$i]}
  make_interop_file "$name" "$work/file$i"
  for hider in "${hiders[@]}"; do
    pics=$work/pics-$i-$hider
    mkdir -p "$pics"
    if ! "hide_with_$hider" "$work/file$i" "$name" "$pics"; then
      fail "$hider cannot hide '$name'"
      continue
    fi
    for reader in "${readers[@]}"; do
      out=$work/out-$i-$hider-$reader
      mkdir -p "$out"
      "extract_with_$reader" "$pics" "$out" || fail "$reader cannot extract '$name' hidden by $hider"
      got=$(ls -A "$out")
      if [ "$got" != "$name" ]; then
        fail "'$name' hidden by $hider, extracted by $reader: written as '$got'"
      elif ! cmp -s "$out/$name" "$work/file$i"; then
        fail "'$name' hidden by $hider, extracted by $reader: other bytes"
      fi
    done
  done
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "interop: ${#interop_names[@]} names, hidden by ${hiders[*]}, extracted by ${readers[*]}: same names and bytes"
