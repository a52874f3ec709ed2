#!/usr/bin/env bash
# Runs gravulon-cli.exe under Wine as a Windows user runs it: the samples
# extract as samples/README.md says, a file hidden and taken back comes back
# whole, exit statuses are the Linux tool's, and accented names (the
# pictures', the folders', the stored ones) reach the file system as typed.
# Environment: GRAVULON_SOURCE_DIR, GRAVULON_TOOL (the exe), GRAVULON_VERSION.
set -euo pipefail
src=$GRAVULON_SOURCE_DIR
samples=$src/samples
sources=$samples/sources
exe=$GRAVULON_TOOL
wine_run=$src/scripts/wine-run
# The status lines checked below are the desktop program's, which the tool
# gives in a French locale.
export LANGUAGE= LC_ALL=fr_FR.UTF-8
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# run NAME EXPECTED-STATUS ARGS...: runs the tool in $work, standard output
# in $work/NAME.log, standard error in $work/NAME.err (Windows line ends
# turned into Linux ones, so that the texts compare with the Linux tool's).
run() {
  local name=$1 expected=$2
  shift 2
  local status=0
  (cd "$work" && "$wine_run" "$exe" "$@") >"$work/$name.log.crlf" 2>"$work/$name.err.crlf" </dev/null \
    || status=$?
  tr -d '\r' <"$work/$name.log.crlf" >"$work/$name.log"
  tr -d '\r' <"$work/$name.err.crlf" >"$work/$name.err"
  [ "$status" = "$expected" ] || fail "$name: exit status $status, expected $expected: $(cat "$work/$name.err")"
}
same() { cmp -s "$1" "$2" || fail "$1 differs from $2"; }
says() { grep -qxF "$2" "$work/$1.err" || fail "$1: no line '$2' on standard error: $(cat "$work/$1.err")"; }

run version 0 --version
[ "$(cat "$work/version.log")" = "gravulon-cli $GRAVULON_VERSION" ] || fail "--version: $(cat "$work/version.log")"
run usage 2 extract
grep -qx "Essayez 'gravulon-cli extract --help'." "$work/usage.err" || fail "usage: $(cat "$work/usage.err")"
run help 0 hide --help
grep -q "^Usage : gravulon-cli hide " "$work/help.log" || fail "hide --help: $(head -2 "$work/help.log")"
run unknown 2 unpack "$samples/welcome.png"
# One language per locale, chosen as the Linux tool chooses it.
says unknown "gravulon-cli: commande inconnue 'unpack' ; essayez 'gravulon-cli --help'"
LC_ALL=C run unknown-english 2 unpack "$samples/welcome.png"
says unknown-english "gravulon-cli: unknown command 'unpack'; try 'gravulon-cli --help'"

# The samples, as the Linux tool extracts them.
run welcome 0 extract --output-dir welcome "$samples/welcome.png"
same "$work/welcome/welcome.txt" "$sources/welcome.txt"
says welcome "1 fichier(s) extraits depuis welcome.png"
grep -q "welcome.txt succefull extracted" "$work/welcome.log" || fail "welcome: no log on standard output"
run poem 0 extract --join --output-dir poem "$samples/poem0.png" "$samples/poem1.png"
same "$work/poem/poem.txt" "$sources/poem.txt"
run secret 0 extract --password-file "$sources/password.txt" --output-dir secret "$samples/secret.png"
same "$work/secret/secret.txt" "$sources/secret.txt"
grep -q "Gravulon rocks" "$work/secret.log" "$work/secret.err" && fail "the password is shown"
run secret-without 1 extract --output-dir secret-without "$samples/secret.png"
[ ! -e "$work/secret-without/secret.txt" ] || fail "secret.png gives a file without its password"
run hidden 0 extract --output-dir hidden "$samples/cover-hidden.png"
same "$work/hidden/hidden.txt" "$sources/hidden.txt"
run missing 2 extract --output-dir missing "$work/no-such-picture.png"

# list writes nothing; a picture on standard input is read in binary mode;
# -j 4 reports as -j 1 does.
run list 0 list --json "$samples/welcome.png" "$samples/poem0.png"
grep -q '"name": "welcome.txt"' "$work/list.log" || fail "list: $(cat "$work/list.log")"
[ ! -e "$work/welcome.txt" ] || fail "list wrote a file"
status=0
(cd "$work" && "$wine_run" "$exe" extract -q -d from-stdin - <"$samples/capture.png") >/dev/null 2>&1 || status=$?
[ "$status" = 0 ] || fail "picture on standard input: exit status $status"
same "$work/from-stdin/poem.txt" "$sources/poem.txt"
run jobs-1 1 extract -j 1 -d jobs-1 "$samples/welcome.png" "$samples/secret.png" "$samples/cover-hidden.png"
run jobs-4 1 extract -j 4 -d jobs-4 "$samples/welcome.png" "$samples/secret.png" "$samples/cover-hidden.png"
cmp -s "$work/jobs-1.log" "$work/jobs-4.log" && cmp -s "$work/jobs-1.err" "$work/jobs-4.err" \
  || fail "-j 4 does not report as -j 1"
diff -r "$work/jobs-1" "$work/jobs-4" >/dev/null || fail "-j 4 does not write what -j 1 writes"

# Wildcards, which cmd leaves to the program, are expanded as a Unix shell
# expands them: every match in name order; a pattern that matches nothing
# stays as typed.
mkdir -p "$work/wild"
cp "$samples/poem1.png" "$work/wild/b.png"
cp "$samples/poem0.png" "$work/wild/a.png"
cp "$samples/welcome.png" "$work/wild/c é.png"
(cd "$work/wild" && "$wine_run" "$exe" list '*.png') >"$work/wild.log" 2>"$work/wild.err" || true
[ "$(tr -d '\r' <"$work/wild.log" | cut -d: -f1 | uniq | tr '\n' ' ')" = "a.png b.png c é.png " ] ||
  fail "list *.png: $(cat "$work/wild.log" "$work/wild.err")"
(cd "$work/wild" && "$wine_run" "$exe" list 'q*.png') >/dev/null 2>"$work/nomatch.err" || true
grep -q "q\*.png: aucun fichier ne porte ce nom" "$work/nomatch.err" || fail "list q*.png: $(cat "$work/nomatch.err")"

# Pipes both ways, in binary mode: a file from standard input, the one file
# of a picture to standard output.
printf 'one\r\ntwo\n\032three\r' >"$work/crlf.bin"
head -c 2000 /dev/urandom >>"$work/crlf.bin"
status=0
(cd "$work" && "$wine_run" "$exe" hide -q --name crlf.bin - <"$work/crlf.bin") >/dev/null 2>&1 || status=$?
[ "$status" = 0 ] || fail "hide - : exit status $status"
(cd "$work" && "$wine_run" "$exe" extract -q --stdout crlf.bin.png) >"$work/crlf.out" 2>/dev/null || true
same "$work/crlf.out" "$work/crlf.bin"

# An existing file is kept without --overwrite and replaced with it (a rename
# onto an existing name, which Windows does differently from Linux).
mkdir -p "$work/crowded"
echo "the user's own file" >"$work/crowded/welcome.txt"
run kept 1 extract -d crowded "$samples/welcome.png"
[ "$(cat "$work/crowded/welcome.txt")" = "the user's own file" ] || fail "welcome.txt replaced without --overwrite"
run replaced 0 extract --overwrite -d crowded "$samples/welcome.png"
same "$work/crowded/welcome.txt" "$sources/welcome.txt"
[ "$(ls "$work/crowded")" = welcome.txt ] || fail "--overwrite left: $(ls "$work/crowded")"

# Replacing under Windows: a read-only file is replaced in one step and stays
# read-only (Wine keeps the attribute as the lack of write permission), with
# nothing left beside it; the temporary file of a run that died (its process
# gone) is removed by the next run in that folder; eight runs at once that
# replace one name all succeed and leave the file whole.
head -c 2500000 /dev/urandom >"$work/same.bin"
run same-hide 0 hide -q -d same-pictures same.bin
mkdir -p "$work/read-only"
echo "the user's read-only file" >"$work/read-only/same.bin"
chmod a-w "$work/read-only/same.bin"
echo "left by a dead run" >"$work/read-only/same.bin.part~99996-0badf00d"
run read-only 0 extract -q --overwrite -d read-only same-pictures/same.bin.png
same "$work/read-only/same.bin" "$work/same.bin"
[ "$(ls -A "$work/read-only")" = same.bin ] || fail "--overwrite of a read-only file left: $(ls -A "$work/read-only")"
case $(stat -c %A "$work/read-only/same.bin") in *w*) fail "the replaced file is no longer read-only" ;; esac
for round in 1 2 3; do
  rm -rf "$work/together"
  mkdir -p "$work/together"
  together=()
  for i in 1 2 3 4 5 6 7 8; do
    (cd "$work" && "$wine_run" "$exe" extract -q --overwrite -d together same-pictures/same.bin.png) \
      >"$work/together-$i.err" 2>&1 </dev/null &
    together+=($!)
  done
  for i in 0 1 2 3 4 5 6 7; do
    wait "${together[$i]}" \
      || fail "round $round, run $((i + 1)) of 8 replacing one name: $(cat "$work/together-$((i + 1)).err")"
  done
  same "$work/together/same.bin" "$work/same.bin"
  [ "$(ls -A "$work/together")" = same.bin ] || fail "8 runs replacing one name left: $(ls -A "$work/together")"
done

# Eight hides at once with one --output into one folder take turns (a lock
# file in the folder, gone when the last one ends): with --overwrite each
# succeeds and the folder holds one run's whole set; without, one writes
# the set and the others are refused.
for i in 1 2 3 4 5 6 7 8; do
  mkdir -p "$work/hide-in/$i"
  # Two pictures of 3 MB each: long enough to write that the runs overlap.
  head -c 4000000 /dev/urandom | base64 -w0 >"$work/hide-in/$i/data.bin"
done
for overwrite in --overwrite ""; do
  rm -rf "$work/hide-out"
  hides=()
  for i in 1 2 3 4 5 6 7 8; do
    (cd "$work" && "$wine_run" "$exe" hide -q $overwrite --output same -d hide-out \
      "hide-in/$i/data.bin") >"$work/hide-$i.err" 2>&1 </dev/null &
    hides+=($!)
  done
  succeeded=0
  for i in 0 1 2 3 4 5 6 7; do
    if wait "${hides[$i]}"; then succeeded=$((succeeded + 1)); fi
  done
  expected=8
  [ -z "$overwrite" ] && expected=1
  [ "$succeeded" = "$expected" ] || fail "8 hides at once ($overwrite): $succeeded succeeded, not $expected"
  ls -A "$work/hide-out" | grep -qv '^same[0-9]*\.png$' && fail "8 hides at once left: $(ls -A "$work/hide-out")"
  rm -rf "$work/hide-back"
  (cd "$work" && "$wine_run" "$exe" extract -q --join -d hide-back hide-out/*.png) >/dev/null 2>&1 </dev/null
  matches=0
  for i in 1 2 3 4 5 6 7 8; do
    cmp -s "$work/hide-back/data.bin" "$work/hide-in/$i/data.bin" && matches=1
  done
  [ "$matches" = 1 ] || fail "8 hides at once ($overwrite): the pictures are not one run's set"
done

# Stored names that name no file on Windows (a device, a stream): each is
# refused with its reason on standard error, even with -q, and no "No files
# found" line denies it.
run reserved 1 extract -q -d reserved "$src"/tests/cli/fixtures/reserved-*.png
for name in COM1 CON NUL 'a.txt::$DATA'; do
  grep -qF "reserved/$name" "$work/reserved.err" || fail "reserved names: nothing said of $name: $(cat "$work/reserved.err")"
done
grep -qE 'No files found|Aucuns fichiers' "$work/reserved.err" && fail "reserved names: 'No files found' said too"
[ -z "$(ls -A "$work/reserved" 2>/dev/null)" ] || fail "reserved names wrote: $(ls -A "$work/reserved")"

# Hostile pictures (lying sizes, cut files, the files that crash libSOIL):
# the 32-bit build, whose size_t is 32 bits wide, refuses each of them with a
# line on standard error and writes nothing.
hostile=()
for picture in "$src/tests/cli/hostile_pictures"/* "$src/fuzz/reproducers/image_soil"/*; do
  case $picture in *.md) ;; *) hostile+=("$picture") ;; esac
done
run hostile 2 extract -d hostile "${hostile[@]}"
[ -z "$(ls -A "$work/hostile" 2>/dev/null)" ] || fail "hostile pictures wrote: $(ls "$work/hostile")"
for picture in "${hostile[@]}"; do
  grep -qF "$(basename "$picture")" "$work/hostile.err" || fail "nothing said about $(basename "$picture")"
done

# The password read from standard input, as a pipe gives it.
status=0
(cd "$work" && printf 'Gravulon rocks\r\n' | "$wine_run" "$exe" extract --password-file - \
  --output-dir piped "$samples/secret.png") >/dev/null 2>&1 || status=$?
[ "$status" = 0 ] || fail "password on standard input: exit status $status"
same "$work/piped/secret.txt" "$sources/secret.txt"

# The password typed at the console (a pseudo-terminal, to which Wine gives a
# console): a prompt, and the typed password not shown. It is typed once the
# prompt stands, so that an echo would show, and the console stays open until
# the file it gives is there (closing it at once would end the run).
typed=$work/typed-password
# The console's text without its cursor and colour escapes (Wine's console
# draws a space as a cursor move, so the words run together).
console_text() { sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' "$typed" >"$typed.text" 2>/dev/null || true; }
(
  for _ in $(seq 300); do
    console_text
    grep -q 'Mot.*passe' "$typed.text" && break
    sleep 0.1
  done
  printf 'Gravulon rocks\r'
  for _ in $(seq 300); do
    [ -f "$work/typed/secret.txt" ] && break
    sleep 0.1
  done
) | (cd "$work" && script -qfc "'$wine_run' '$exe' extract -q -p - -d typed '$samples/secret.png'" "$typed") \
  >/dev/null 2>&1 || true
same "$work/typed/secret.txt" "$sources/secret.txt"
console_text
grep -q 'Mot.*passe' "$typed.text" || fail "no password prompt at the console"
grep -q 'Gravulon rocks' "$typed.text" && fail "the typed password is shown"

# Accented messages reach the console whole: "supporté", not "supportÃ©" or
# two unknown characters.
echo "not a picture" >"$work/notes.txt"
(cd "$work" && script -qfc "'$wine_run' '$exe' extract notes.txt" "$typed") </dev/null >/dev/null 2>&1 || true
console_text
grep -q $'support\xc3\xa9' "$typed.text" ||
  fail "accents garbled at the console: $(grep -a support "$typed.text" | od -c | head -5)"

# Accented names: a picture, a folder and a stored name, each one UTF-8 on
# the Linux side of Wine exactly as typed.
cp "$samples/welcome.png" "$work/accentué.png"
run accented-picture 0 extract --output-dir "trouvés à l'été" accentué.png
same "$work/trouvés à l'été/welcome.txt" "$sources/welcome.txt"
head -c 3000 /dev/urandom >"$work/données été.bin"
run accented-hide 0 hide --output-dir "images à moi" --max-width 40 --max-height 20 "données été.bin"
[ -e "$work/images à moi/données été.bin0.png" ] || fail "hide: $(ls "$work/images à moi" 2>&1)"
[ "$(head -c 8 "$work/images à moi/données été.bin0.png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] \
  || fail "hide does not write PNG pictures"
parts=()
for picture in "$work/images à moi"/*.png; do parts+=("images à moi/$(basename "$picture")"); done
run accented-extract 0 extract --join --output-dir "rendus" "${parts[@]}"
same "$work/rendus/données été.bin" "$work/données été.bin"
[ "$(ls "$work/rendus")" = "données été.bin" ] || fail "stored name written as: $(ls "$work/rendus")"

# --format bmp: a 24-bit BMP named .bmp, which extracts as the PNG does.
run bmp 0 hide --format bmp -d bmp "données été.bin"
[ "$(head -c 2 "$work/bmp/données été.bin.bmp" 2>/dev/null)" = BM ] || fail "--format bmp: $(ls "$work/bmp")"
run bmp-back 0 extract -d bmp-back "bmp/données été.bin.bmp"
same "$work/bmp-back/données été.bin" "$work/données été.bin"

# A name stored by a program on Windows, in Windows-1252 ("r\xE9sum\xE9 \x80.txt"),
# is written as the desktop program writes it: "résumé €.txt".
run cp1252-name 0 extract -d cp1252 "$src/tests/cli/fixtures/cp1252-name.png"
[ "$(ls "$work/cp1252")" = "résumé €.txt" ] || fail "Windows-1252 name written as: $(ls "$work/cp1252" | od -c)"

# Parts of two versions of one name: test tells them as extract does, once
# a version, in extract's words, and both fail.
mkdir -p "$work/version-2"
head -c 3000 /dev/urandom >"$work/version-2/données été.bin"
run version-2 0 hide -q -d version-2 --max-width 40 --max-height 20 "version-2/données été.bin"
mixed=("images à moi/données été.bin0.png" "version-2/données été.bin1.png")
run mixed-test 1 test "${mixed[@]}"
run mixed-extract 1 extract -q -d mixed "${mixed[@]}"
versions="données été.bin : des parties de 2 versions du fichier"
[ "$(grep -c "^$versions" "$work/mixed-test.log")" = 2 ] \
  || fail "test of two versions: $(cat "$work/mixed-test.log")"
while read -r line; do
  grep -qF "gravulon-cli: $line ; " "$work/mixed-extract.err" \
    || fail "extract does not say '$line': $(cat "$work/mixed-extract.err")"
done <"$work/mixed-test.log"
[ -z "$(ls -A "$work/mixed" 2>/dev/null)" ] || fail "two versions mixed into: $(ls "$work/mixed")"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "gravulon-cli.exe: samples, round trip, statuses and accented names as on Linux"
