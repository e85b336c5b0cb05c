#!/usr/bin/env bash
# The developer setup points the game at another backend: with that backend's addresses stored
# by an earlier setup, applying the setup makes the game sign in and fetch its content there.
# Usage: dev_setup_backend_test.sh PLAYTEST BACKEND
set -euo pipefail
playtest=$1
backend=$2
source "$(dirname "$0")/../backend_script.sh"

mkdir -p "$work/data"
start_backend

printf '{"Setup_ServicesBaseUrl": "%s", "Setup_CDNUrl": "%s/cdn/", "policy_popup": 1}\n' \
  "$url" "$url" >"$work/data/preferences.json"
printf '%s\n' "wait-for GameSetup/Panel/Apply" "expect ServicesUrlField/Text $url" "tap Apply" \
  "wait-for LoginPopup/Panel/Play" "tap Play" "wait-for GameHUDPopup/Panel/Moves/Count" |
  "$playtest" --dev --data-dir "$work/data" script - >"$work/game.log" 2>&1 ||
  { tail -20 "$work/game.log"; fail "the game did not play against the other backend"; }
grep -q "Login in to $url" "$work/game.log" || fail "the game did not sign in at $url"

users=$(python3 - "$work/backend/backend.sqlite3" <<'PY'
import sqlite3, sys
print(sqlite3.connect(sys.argv[1]).execute("SELECT COUNT(*) FROM users").fetchone()[0])
PY
)
[ "$users" -ge 1 ] || fail "the other backend has no user"
echo "the game played against $url"
