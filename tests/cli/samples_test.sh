#!/usr/bin/env bash
# Makes the samples again and checks that they are the committed files and
# that each extracts as samples/README.md says.
# Environment: GRAVULON_SOURCE_DIR, GRAVULON_TOOL, GRAVULON_SAMPLE_ART, GRAVULON_HOME_KEY.
set -euo pipefail
src=$GRAVULON_SOURCE_DIR
samples=$src/samples
sources=$samples/sources
tool=$GRAVULON_TOOL
# The status lines checked below are the desktop program's, which the tool
# gives in a French locale.
export LANGUAGE= LC_ALL=fr_FR.UTF-8
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$src/scripts/make-samples" "$work/made" >/dev/null
for f in "$samples"/*.png; do
  name=$(basename "$f")
  if [ "$name" = home.png ] && [ "$GRAVULON_HOME_KEY" != Gr4vul0 ]; then
    echo "note: home.png is made with the default home key, this build has another"
    continue
  fi
  cmp -s "$f" "$work/made/$name" || fail "$name is not what make-samples makes"
done
[ "$(ls "$work/made" | wc -l)" = "$(ls "$samples"/*.png | wc -l)" ] || fail "make-samples makes other pictures"

# extract NAME EXPECTED-STATUS ARGS...: runs the tool in a fresh folder $work/NAME.
extract() {
  local name=$1 expected=$2
  shift 2
  mkdir -p "$work/$name"
  local status=0
  (cd "$samples" && "$tool" extract --output-dir "$work/$name" "$@") \
    >"$work/$name.log" 2>"$work/$name.err" || status=$?
  [ "$status" = "$expected" ] || fail "$name: exit status $status, expected $expected: $(cat "$work/$name.err")"
}
same() { cmp -s "$1" "$2" || fail "$1 differs from $2"; }

extract welcome 0 welcome.png
same "$work/welcome/welcome.txt" "$sources/welcome.txt"
grep -qx "1 fichier(s) extraits depuis welcome.png" "$work/welcome.err" || fail "welcome: status text"

extract poem 0 --join poem0.png poem1.png
same "$work/poem/poem.txt" "$sources/poem.txt"
extract poem-set 0 poem1.png poem0.png
same "$work/poem-set/poem.txt" "$sources/poem.txt"
grep -qx "1 fichier(s) extraits depuis poem0.png+poem1.png" "$work/poem-set.err" || fail "poem-set: status text"
extract poem-apart 1 --each poem0.png poem1.png
head -c "$(stat -c %s "$work/poem-apart/poem.txt")" "$sources/poem.txt" | cmp -s - "$work/poem-apart/poem.txt" \
  || fail "poem0.png alone does not give the first part"
cmp -s "$work/poem-apart/poem.txt" "$sources/poem.txt" && fail "poem0.png alone gives the whole poem"

extract secret 0 --password-file "$sources/password.txt" secret.png
same "$work/secret/secret.txt" "$sources/secret.txt"
grep -q "Gravulon rocks" "$work/secret.log" "$work/secret.err" && fail "the password is shown"
extract secret-without 1 secret.png
[ ! -e "$work/secret-without/secret.txt" ] || fail "secret.png gives a file without its password"

if [ "$GRAVULON_HOME_KEY" = Gr4vul0 ]; then
  extract home 0 home.png
  same "$work/home/home.txt" "$sources/home.txt"
fi

extract hidden 0 cover-hidden.png
same "$work/hidden/hidden.txt" "$sources/hidden.txt"
grep -q "hidden.txt success unhide ! 1 low bits" "$work/hidden.log" || fail "cover-hidden.png is not unhidden"
extract cover 1 cover.png

mkdir -p "$work/patch"
cp "$sources/game.bin" "$work/patch/game.bin"
extract patch 1 --join game-patch.png
cmp -s "$work/patch/game.bin" "$sources/game.bin" || fail "game.bin is patched without --overwrite"
extract patch 0 --join --overwrite game-patch.png
printf 'LEVEL1:.........................LIVES=9;SCORE=999999;END........!!!!!!!!' | cmp -s - "$work/patch/game.bin" \
  || fail "game.bin is not patched as documented"
extract patch-alone 0 --join game-patch.png
same "$work/patch-alone/patch_game.bin.ips" "$sources/patch/game.bin"

extract capture 0 capture.png
same "$work/capture/poem.txt" "$sources/poem.txt"
[ "$(ls "$work/capture")" = poem.txt ] || fail "capture.png gives other files"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "samples: all made and extracted as documented"
