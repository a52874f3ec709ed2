#!/usr/bin/env bash
# Every message the tool's sources mark (tr, tr_plural, tr_later) has a
# French translation in po/fr.po that keeps its placeholders: a message
# added without its French fails here. scripts/update-po brings it in.
# Environment: GRAVULON_SOURCE_DIR.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$GRAVULON_SOURCE_DIR/scripts/po-template" "$work/gravulon.pot" messages
status=0
msgcmp "$GRAVULON_SOURCE_DIR/po/fr.po" "$work/gravulon.pot" || status=1
msgfmt --check-format -o /dev/null "$GRAVULON_SOURCE_DIR/po/fr.po" || status=1
if [ "$status" -ne 0 ]; then
  echo "po/fr.po lacks the French of a message: run scripts/update-po and translate what it marks"
  exit 1
fi
echo "catalogue: every message has its French"
