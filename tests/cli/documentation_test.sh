#!/usr/bin/env bash
# The man page and the bash completion against the tool itself: the page
# renders without warnings and names every command and every option the
# tool's --help texts give, with FILES, SEE ALSO and the tool's version in its
# footer; the completion offers the commands, each command's options and an
# option's values, also after "--option="; cmake --install lays out the
# tool, the page and the completion.
# Environment: GRAVULON_SOURCE_DIR, GRAVULON_TOOL, GRAVULON_BUILD_DIR.
set -uo pipefail
src=$GRAVULON_SOURCE_DIR
tool=$GRAVULON_TOOL
# The --help texts are read as the source words them.
export LANGUAGE= LC_ALL=C
# The page as the build fills it in (with the version), else the source.
page=$src/cli/gravulon.1
if [ -n "${GRAVULON_BUILD_DIR:-}" ] && [ -f "$GRAVULON_BUILD_DIR/cli/gravulon.1" ]; then
  page=$GRAVULON_BUILD_DIR/cli/gravulon.1
fi
completion=$src/cli/gravulon.bash-completion
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

warnings=$(groff -man -Tascii -ww -z "$page" 2>&1)
[ -z "$warnings" ] || fail "groff warns about gravulon.1: $warnings"
MANWIDTH=80 man -l "$page" >"$work/page.txt" 2>"$work/man.err" || fail "man -l: $(cat "$work/man.err")"
grep -q "^EXIT STATUS" "$work/page.txt" || fail "man -l renders no EXIT STATUS section"
for section in EXAMPLES FILES "SEE ALSO"; do
  grep -q "^$section" "$work/page.txt" || fail "man -l renders no $section section"
done
version=$("$tool" --version)
tail -n 1 "$work/page.txt" | grep -qF "$version " || fail "the man page's footer does not say $version: $(tail -n 1 "$work/page.txt")"

commands=$("$tool" --help | sed -n 's/^  \([a-z]\+\) .*/\1/p')
[ -n "$commands" ] || fail "gravulon --help lists no command"
# The options of a command, from its --help text: --long and -x forms.
options_of() { "$tool" "$1" --help | grep -oE '(^|[ [,])--?[a-z][a-z-]*' | sed 's/^[ [,]//' | sort -u; }
for command in $commands; do
  grep -qE "^ +gravulon +$command( |$)" "$work/page.txt" || fail "the man page has no synopsis of $command"
  for option in $(options_of "$command"); do
    grep -qe "$option" "$work/page.txt" || fail "the man page does not name $command $option"
  done
done

# complete WORDS...: what the completion offers for the last word.
complete_line() {
  bash -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    _gravulon gravulon "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}"
  ' complete "$completion" "$@" 2>&1
}
offers() {  # offers "WANTED..." WORDS...
  local wanted=$1
  shift
  local got
  got=$(complete_line "$@")
  for w in $wanted; do
    grep -qxe "$w" <<<"$got" || fail "completing '$*' does not offer $w (offers: $(echo $got))"
  done
}
offers "$commands" gravulon ""
offers "extract" gravulon ex
for command in $commands; do
  offers "$(options_of "$command" | grep -e '^--')" gravulon "$command" --
done
offers "--join --jobs" gravulon extract --j
offers "png bmp" gravulon hide --format ""
offers "--json" gravulon list --js
mkdir -p "$work/files/sub" && touch "$work/files/a.png" "$work/files/notes.txt"
offers "$work/files/a.png $work/files/sub" gravulon extract "$work/files/"

# typed "LINE" WANTED UNWANTED: completing LINE as bash splits it, where
# "--option=value" comes as the words "--option", "=", "value".
typed() {
  local line=$1 wanted=$2 unwanted=$3 words=() word got
  for word in $line; do
    if [[ $word == *=* ]]; then
      words+=("${word%%=*}" "=")
      [ -z "${word#*=}" ] || words+=("${word#*=}")
    else
      words+=("$word")
    fi
  done
  got=$(bash -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"; COMP_LINE=$2; shift 2
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_POINT=${#COMP_LINE}
    _gravulon gravulon "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}"
  ' complete "$completion" "$line" "${words[@]}" 2>&1)
  for w in $wanted; do
    grep -qxe "$w" <<<"$got" || fail "completing '$line' does not offer $w (offers: $(echo $got))"
  done
  for w in $unwanted; do
    if grep -qxe "$w" <<<"$got"; then fail "completing '$line' offers $w"; fi
  done
}
f=$work/files
typed "gravulon extract --output-dir=$f/" "$f/sub" "$f/a.png $f/notes.txt"
typed "gravulon hide --output-dir=$f/" "$f/sub" "$f/a.png"
typed "gravulon hide --cover=$f/" "$f/a.png $f/sub" "$f/notes.txt"
typed "gravulon extract --password-file=$f/" "$f/notes.txt $f/a.png" ""
typed "gravulon hide --format=" "png bmp" ""
typed "gravulon hide --format=b" "bmp" "png"
typed "gravulon extract --jobs=" "1 2" ""
typed "gravulon hide --max-width=" "" "$f/a.png extract"

if [ -n "${GRAVULON_BUILD_DIR:-}" ]; then
  cmake --install "$GRAVULON_BUILD_DIR" --prefix "$work/prefix" >/dev/null || fail "cmake --install failed"
  for file in bin/gravulon share/man/man1/gravulon.1 share/bash-completion/completions/gravulon \
      share/locale/fr/LC_MESSAGES/gravulon.mo; do
    [ -f "$work/prefix/$file" ] || fail "cmake --install does not lay out $file"
  done
  [ -x "$work/prefix/bin/gravulon" ] || fail "the installed tool cannot be run"
  # The installed tool finds its catalogue beside it, wherever the prefix.
  french=$(env -u LANGUAGE LC_ALL=fr_FR.UTF-8 "$work/prefix/bin/gravulon" extract 2>&1)
  grep -q "^Essayez 'gravulon extract --help'.$" <<<"$french" ||
    fail "the installed tool does not speak French in a French locale: $french"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "documentation: the man page and the completion cover the tool"
