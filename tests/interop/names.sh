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

# The web page, through page_driver.mjs running as the coprocess PAGE (see
# start_page): "Cacher un fichier" makes the pictures, the page's file
# chooser reads them. The driver names a fault in one line, shown here.
hide_with_page() {
  ask_page hide "$1" "$2" "$3"
}

extract_with_page() {
  ask_page extract "$1" "$2"
}

# ask_page FIELD...: one request to the page's driver, its fields split by
# tabs; succeeds when the driver answers "ok".
ask_page() {
  local IFS=$'\t' answer
  if ! { printf '%s\n' "$*" >&"${PAGE[1]:-}" && IFS= read -r answer <&"${PAGE[0]:-}"; } 2>/dev/null; then
    answer="fail the page's driver has ended"
  fi
  [ "$answer" = ok ] && return 0
  echo "page: ${answer#fail }"
  return 1
}

# Why the page cannot take part in this run, or nothing when it can.
page_missing() {
  local top=$GRAVULON_SOURCE_DIR
  if [ ! -f "$top/build/web/index.html" ]; then
    echo "the page is not built ($top/build/web): scripts/build web"
  elif [ ! -d "$top/tests/web/node_modules/puppeteer-core" ] || ! command -v node >/dev/null; then
    echo "the page tests' driver is not installed ($top/tests/web/node_modules): scripts/test-web"
  elif [ -z "${CHROMIUM:-}" ] && ! command -v chromium >/dev/null; then
    echo "no Chromium: scripts/install-deps"
  fi
}

# start_page LOG: starts the page's driver as the coprocess PAGE, its errors
# into LOG, and waits until its browser is up; fails when it does not come up.
# stop_page ends its input, on which it closes the browser, and waits for it.
page_pid=""
start_page() {
  local ready=""
  coproc PAGE { exec node "$GRAVULON_SOURCE_DIR/tests/interop/page_driver.mjs" 2>"$1"; }
  page_pid=$PAGE_PID
  IFS= read -r ready <&"${PAGE[0]:-}" 2>/dev/null
  [ "$ready" = ready ]
}

stop_page() {
  [ -n "$page_pid" ] || return 0
  if [ -n "${PAGE[1]:-}" ]; then
    local input=${PAGE[1]}
    exec {input}>&-
  fi
  wait "$page_pid" 2>/dev/null
  page_pid=""
}

hiders=(linux windows_tool desktop_engine)
readers=(linux windows_tool desktop)
