#!/usr/bin/env bash
# Every page the game opens besides its help is served by the backend it talks to: the consent
# texts' terms, privacy and data-protection links, the store page that rate-the-app opens on the
# desktop, and the store page in the settings' share text. A stand-in browser fetches each
# address while the game runs.
# Usage: opened_pages_test.sh PLAYTEST SCRIPTS_DIR
set -euo pipefail
playtest=$1
scripts=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

# The desktop's opener, as a browser would take a page: one line per address, "STATUS URL TITLE".
mkdir "$work/bin"
cat >"$work/bin/xdg-open" <<OPENER
#!/bin/sh
page=\$(mktemp -p "$work")
status=\$(curl -s -o "\$page" -w '%{http_code}' "\$1" || true)
title=\$(sed -n 's|.*<title>\(.*\)</title>.*|\1|p' "\$page")
echo "\$status \$1 \$title" >>"$work/opened"
OPENER
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"
touch "$work/opened"
# Waits until the browser has taken `count` pages in all.
opened() {
  for _ in $(seq 300); do [ "$(wc -l <"$work/opened")" -ge "$1" ] && return 0; sleep 0.1; done
  fail "the browser got $(wc -l <"$work/opened") pages, not $1: $(cat "$work/opened")"
}

"$playtest" --data-dir "$work/data" script "$scripts/store_offers.txt" >"$work/first.log" 2>&1 ||
  { tail -20 "$work/first.log"; fail "the first session"; }

mkfifo "$work/steps"
"$playtest" --data-dir "$work/data" script - <"$work/steps" >"$work/second.log" 2>&1 &
game=$!
exec 3>"$work/steps"
printf '%s\n' "advance 8" "tap-if-shown LoginPopup/Panel/Play" "advance 20" \
  "tap MapHUDPopup/Panel/TopBar/SettingsButton" "wait-for SettingsPopup/Panel/Buttons/Share" \
  "tap SettingsPopup/Panel/Buttons/Share" "tap SettingsPopup/Panel/Buttons/Policy" \
  "wait-for PolicyPopup/Panel/LinkArea/Text" >&3
count=0
for link in terms policy gdpr; do
  printf '%s\n' "tap-link PolicyPopup/Panel/LinkArea/Text $link" >&3
  opened $((count += 1))
done
printf '%s\n' "tap PolicyPopup/Panel/Accept" "advance 2" "show rate_us" \
  "tap RateUsPopup/Panel/Rate" >&3
opened $((count += 1))
# The share text's store page, fetched while the game still serves it.
shared=""
for _ in $(seq 100); do
  shared=$(grep -F '[Share]' "$work/second.log" | grep -o 'http://127\.0\.0\.1:[0-9]*/[^ "]*' |
    head -1 || true)
  [ -n "$shared" ] && break
  sleep 0.1
done
[ -n "$shared" ] || fail "the share text holds no page of the backend: $(grep -i share "$work/second.log")"
PATH="$work/bin:$PATH" xdg-open "$shared"
printf '%s\n' "advance 2" >&3
exec 3>&-
wait "$game" || { tail -20 "$work/second.log"; fail "the start that opens the pages"; }

cat "$work/opened"
expect_page() {  # PATH TITLE
  grep -qE "^200 http://127\.0\.0\.1:[0-9]+/$1 $2\$" "$work/opened" ||
    fail "/$1 was not opened and served as \"$2\""
}
expect_page terms "Tarnwick terms of service"
expect_page privacy "Tarnwick privacy notice"
expect_page data-protection "Tarnwick data protection"
expect_page download "Tarnwick download"
expect_page 'download\?id=com\.tarnwick\.game' "Tarnwick download"
echo "every opened page is served by the game's backend"
