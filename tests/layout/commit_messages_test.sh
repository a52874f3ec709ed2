#!/usr/bin/env bash
# scripts/check-commits, run in a repository of its own: each message of the
# table is committed after the script came in and is kept or refused with
# its reason; a bad message older than the script is history and not
# listed; a range given on the command line is checked whatever its age.
# Argument: the script.
set -uo pipefail
script=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export GIT_AUTHOR_NAME=tester GIT_AUTHOR_EMAIL=tester@example.org
export GIT_COMMITTER_NAME=tester GIT_COMMITTER_EMAIL=tester@example.org
export LC_ALL=C.UTF-8 LANGUAGE=
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

git init -q "$work/repo"
cd "$work/repo"
commit() { echo "$RANDOM" >>file && git add -A && git commit -q -F -; }

printf 'an old subject with no area and no body\n' | commit
mkdir scripts && cp "$script" scripts/check-commits
printf 'build: check commit messages\n\nSo that the rule holds.\n' | commit

out=$(scripts/check-commits 2>&1) || fail "a tree of good messages is refused: $out"
case $out in *"old subject"*) fail "a commit older than the check is listed: $out" ;; esac

seventy_two=$(printf 'engine: %064d' 0)
accented=$(printf 'riddle: %s' "$(printf 'â%.0s' {1..64})")  # 72 characters, 136 bytes
#  expected  message (printf format)                          reason on the output
cases=(
  "keeps     ${seventy_two}\n\nWhy."                          ""
  "keeps     ${accented}\n\nWhy."                               ""
  "keeps     web: the page's worker, engine.js\n\nWhy."       ""
  "breaks    ${seventy_two}x\n\nWhy."                         "subject of 73 characters"
  "breaks    fix the scanner\n\nWhy."                         "does not start with its area"
  "breaks    Engine: fix the scanner\n\nWhy."                 "does not start with its area"
  "breaks    engine:fix the scanner\n\nWhy."                  "does not start with its area"
  "breaks    engine, cli: one change of two areas\n\nWhy."    "names more than one area"
  "breaks    engine,cli: one change of two areas\n\nWhy."     "names more than one area"
  "breaks    engine: fix the scanner"                         "no body saying why"
  "breaks    engine: fix the scanner\n\n   \n"                "no body saying why"
  "breaks    engine: fix the scanner\nWhy, at once."          "no blank line after the subject"
)
base=$(git rev-parse HEAD)
for ((i = 0; i < ${#cases[@]}; i += 2)); do
  read -r expected format <<<"${cases[i]}"
  format=${cases[i]#"$expected"}
  format=${format#"${format%%[! ]*}"}
  reason=${cases[i + 1]}
  git checkout -q --detach "$base"
  printf "$format" | commit
  out=$(scripts/check-commits 2>&1)
  status=$?
  if [ "$expected" = keeps ] && [ $status -ne 0 ]; then
    fail "'$format' is refused: $out"
  elif [ "$expected" = breaks ] && [ $status -eq 0 ]; then
    fail "'$format' is kept"
  elif [ -n "$reason" ] && [[ $out != *"$reason"* ]]; then
    fail "'$format': no reason '$reason' in: $out"
  fi
done

# A commit named in scripts/commit-rule-exceptions is history: not listed.
git checkout -q --detach "$base"
printf 'fix the scanner, no area\n\nWhy.' | commit
printf '%s landed unchecked\n' "$(git rev-parse HEAD)" >scripts/commit-rule-exceptions
out=$(scripts/check-commits 2>&1) || fail "an excepted commit is refused: $out"
rm scripts/commit-rule-exceptions

# A range given names its commits, the one before the check included.
first=$(git rev-list --max-parents=0 HEAD)
out=$(scripts/check-commits "$first" 2>&1) && fail "the range of an old bad commit is kept: $out"
[[ $out == *"no body saying why"* ]] || fail "the old commit's reason is missing: $out"

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "check-commits: $((${#cases[@]} / 2)) messages kept or refused as they should be"
