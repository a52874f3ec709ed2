#!/usr/bin/env bash
# Every name of names.sh hidden by each hider (the Linux tool,
# gravulon-cli.exe, the hiding engine as the desktop program builds it, the
# web page in Chromium) and extracted by each reader (the Linux tool,
# gravulon-cli.exe, the desktop program driven through its open dialog, the
# web page): the one file written has the name and the bytes that were
# hidden.
# Environment: GRAVULON_SOURCE_DIR, GRAVULON_LINUX_TOOL, GRAVULON_CLI_EXE,
# GRAVULON_ENGINE_HIDER, GRAVULON_EXE, GRAVULON_DESKTOP_READER. Exits 77
# (skipped) when the Linux tool is not built; the page's rows are skipped,
# with a line that says why, when the page or the page tests' driver is not
# there. In CI (CI=true), which builds every tree first, either is a failure:
# there a missing piece is a broken set-up, not a reason to check less.
in_ci() { [ "${CI:-}" = "true" ]; }
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export GRAVULON_WINE_RUN=$GRAVULON_SOURCE_DIR/scripts/wine-run
export LANGUAGE= LC_ALL=C.UTF-8
source "$here/names.sh"
if [ ! -x "$GRAVULON_LINUX_TOOL" ]; then
  if in_ci; then
    echo "FAIL: the Linux tool is not built ($GRAVULON_LINUX_TOOL)"
    exit 1
  fi
  echo "SKIP: the Linux tool is not built ($GRAVULON_LINUX_TOOL): scripts/build native"
  exit 77
fi
work=$(mktemp -d)
trap 'stop_page; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# One browser for the whole run.
page_skip=$(page_missing)
if [ -n "$page_skip" ] && in_ci; then
  fail "the web page's rows and columns cannot run: $page_skip"
elif [ -n "$page_skip" ]; then
  echo "SKIP: the web page's rows and columns: $page_skip"
elif start_page "$work/page.log"; then
  hiders+=(page)
  readers+=(page)
else
  fail "the page's driver did not start: $(cat "$work/page.log")"
fi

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

stop_page
if [ "$failures" -ne 0 ]; then
  [ -s "$work/page.log" ] && { echo "The page's driver said:"; cat "$work/page.log"; }
  echo "$failures failure(s)"
  exit 1
fi
echo "interop: ${#interop_names[@]} names, hidden by ${hiders[*]}, extracted by ${readers[*]}: same names and bytes"
