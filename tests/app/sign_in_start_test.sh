#!/usr/bin/env bash
# A fresh data folder signs a guest up and in against the embedded backend, gets every economy
# file and reaches the first level; a restart renews the stored session of the same user
# instead of registering again. Usage: sign_in_start_test.sh PLAYTEST
set -euo pipefail
playtest=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

printf '%s\n' "wait-for PolicyPopup/Panel/Accept" "tap Accept" "wait-for LoginPopup/Panel/Play" \
  "tap Play" "wait-for GameHUDPopup/Panel/Moves/Count" |
  "$playtest" --data-dir "$work/data" script - >"$work/first.log" 2>&1 ||
  { tail -20 "$work/first.log"; fail "the first start"; }
grep -q "Unable to re-login" "$work/first.log" || fail "a fresh install renewed a session"
economy=$(find "$work/data" -maxdepth 1 -name '*Economy.json' | wc -l)
[ "$economy" -eq 11 ] || fail "$economy economy files instead of 11"
context="$work/data/._kiv/UserService.AuthorizationContext"
[ "$(stat -c %a "$context")" = 600 ] || fail "the authorization context is readable by others"
[ "$(stat -c %a "$work/data/._kiv")" = 700 ] || fail "the account folder is open to others"

printf '%s\n' "wait-for LoginPopup/Panel/Play" "tap Play" "wait-for GameHUDPopup/Panel/Moves/Count" |
  "$playtest" --data-dir "$work/data" script - >"$work/second.log" 2>&1 ||
  { tail -20 "$work/second.log"; fail "the restart"; }
if grep -q "Unable to re-login" "$work/second.log"; then fail "the restart logged in anew"; fi

python3 - "$work/data/local-backend/backend.sqlite3" <<'PY' || fail "the backend's accounts"
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
users = db.execute("SELECT COUNT(*) FROM users").fetchone()[0]
sessions = db.execute("SELECT COUNT(DISTINCT user_id), COUNT(*) FROM sessions").fetchone()
tracked = db.execute("SELECT COUNT(DISTINCT user_id), COUNT(*) FROM login_tracking").fetchone()
print("users", users, "sessions", sessions, "tracking", tracked)
sys.exit(0 if users == 1 and sessions == (1, 2) and tracked == (1, 2) else 1)
PY
echo "signed in twice as one user"
