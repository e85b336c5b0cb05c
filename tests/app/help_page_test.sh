#!/usr/bin/env bash
# The settings' Help button opens the backend's own help page, which is served: the browser that
# takes the address fetches the page while the game runs.
# Usage: help_page_test.sh PLAYTEST SCRIPTS_DIR
set -euo pipefail
playtest=$1
scripts=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

# The desktop's opener, as a browser would take the page: it notes the address and fetches it.
mkdir "$work/bin"
cat >"$work/bin/xdg-open" <<OPENER
#!/bin/sh
echo "\$1" >"$work/opened"
curl -s -o "$work/page" -w '%{http_code}' "\$1" >"$work/status.part" || true
mv "$work/status.part" "$work/status"
OPENER
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"

"$playtest" --data-dir "$work/data" script "$scripts/store_offers.txt" >"$work/first.log" 2>&1 ||
  { tail -20 "$work/first.log"; fail "the first session"; }

mkfifo "$work/steps"
"$playtest" --data-dir "$work/data" script - <"$work/steps" >"$work/second.log" 2>&1 &
game=$!
exec 3>"$work/steps"
printf '%s\n' "advance 8" "tap-if-shown LoginPopup/Panel/Play" "advance 20" \
  "tap MapHUDPopup/Panel/TopBar/SettingsButton" "wait-for SettingsPopup/Panel/Buttons/Support" \
  "expect SettingsPopup/Panel/Buttons/Support/Label Help" "tap SettingsPopup/Panel/Buttons/Support" >&3
for _ in $(seq 300); do [ -f "$work/status" ] && break; sleep 0.1; done
# The settings stay open, and tell of no page that failed to open.
printf '%s\n' "advance 2" "wait-for SettingsPopup/Panel/Buttons/Support" >&3
exec 3>&-
wait "$game" || { tail -20 "$work/second.log"; fail "the start that opens the help"; }

[ -f "$work/status" ] || fail "no browser was asked to open the help page"
grep -qE '^http://127\.0\.0\.1:[0-9]+/support\?user_id=' "$work/opened" ||
  fail "the help page's address is not the backend's own: $(cat "$work/opened")"
# The address names the platform the game presents itself as.
grep -q '&platform=android&' "$work/opened" ||
  fail "the help page's address names no platform: $(cat "$work/opened")"
# and the player by the account's id, beside the save's own.
user=$(sed -n 's/.*[?&]user_id=\([^&]*\).*/\1/p' "$work/opened")
kiv=$(sed -n 's/.*[?&]kiv_id=\([^&]*\).*/\1/p' "$work/opened")
[ -n "$kiv" ] && [ "$kiv" != "$user" ] ||
  fail "the help page's address names no account id apart from the save's: $(cat "$work/opened")"
[ "$(cat "$work/status")" = 200 ] || fail "the help page answered $(cat "$work/status")"
grep -q "<title>Tarnwick help</title>" "$work/page" || fail "the help page is not the game's help"
echo "help page served at $(cut -d'?' -f1 "$work/opened")"
