# The names every product must hide and extract alike, and how each product
# hides and extracts, for the interoperability tests to source. A product
# that adds a column defines its own hide_with_NAME / extract_with_NAME
# beside these and adds its name to hiders or readers.
#
# Names (UTF-8): plain ASCII, Windows-1252 accents, Greek and Japanese (which
# Windows-1252 lacks), and a name of 60 bytes (longer than the 42 a rect's
# header holds).
interop_names=(
  "notes.txt"
  "résumé été.txt"
  "Ελληνικά.txt"
  "日本.txt"
  "un-nom-de-fichier-très-long-pour-l-entête-éèà-ok-ok.txt"
)

# The file hidden under each name: its own bytes, so that a mix-up shows.
# make_interop_file NAME PATH
make_interop_file() {
  { printf '%s\n' "$1"; head -c 5000 /dev/zero | tr '\0' 'x'; printf 'end of %s\n' "$1"; } >"$2"
}

# hide_with_linux FILE NAME DIR: pictures of FILE stored as NAME, in DIR.
hide_with_linux() {
  local dir=$3 tmp
  tmp=$(mktemp -d)
  cp "$1" "$tmp/$2"
  (cd "$tmp" && "$GRAVULON_LINUX_TOOL" hide -q -d "$dir" --output picture "$2") >/dev/null
  local status=$?
  rm -rf "$tmp"
  return $status
}

# The same with gravulon-cli.exe under Wine.
hide_with_windows_tool() {
  local dir=$3 tmp
  tmp=$(mktemp -d)
  cp "$1" "$tmp/$2"
  (cd "$tmp" && "$GRAVULON_WINE_RUN" "$GRAVULON_CLI_EXE" hide -q -d "$dir" --output picture "$2") \
    >/dev/null 2>&1 </dev/null
  local status=$?
  rm -rf "$tmp"
  return $status
}

# The same with the hiding engine as the desktop program's build has it.
hide_with_desktop_engine() {
  (cd "$3" && "$GRAVULON_WINE_RUN" "$GRAVULON_ENGINE_HIDER" "$1" "$2" picture) >/dev/null 2>&1 </dev/null
}

# extract_with_linux DIR OUT: the files of every picture in DIR, into OUT.
extract_with_linux() {
  "$GRAVULON_LINUX_TOOL" extract -q --join -d "$2" "$1"/picture* >/dev/null 2>&1
}

extract_with_windows_tool() {
  local pictures=() p
  for p in "$1"/picture*; do pictures+=("$p"); done
  "$GRAVULON_WINE_RUN" "$GRAVULON_CLI_EXE" extract -q --join -d "$2" "${pictures[@]}" \
    >/dev/null 2>&1 </dev/null
}

# The desktop program, driven under Wine: it writes the files beside the
# pictures, from where they are moved to OUT.
extract_with_desktop() {
  local p
  "$GRAVULON_WINE_RUN" "$GRAVULON_DESKTOP_READER" "$1" >/dev/null 2>&1 </dev/null || return 1
  for p in "$1"/*; do
    case ${p##*/} in picture*) ;; *) mv "$p" "$2/" ;; esac
  done
}

hiders=(linux windows_tool desktop_engine)
readers=(linux windows_tool desktop)
