# What the shell tests that play the game against a backend of their own share. Sourced after
# `set -euo pipefail`: a work folder, removed at the end together with the backend; fail, which
# ends the test with its message; start_backend [ARGS...], which starts the backend ($backend)
# on a free loopback port with its data in $work/backend, and sets url to its address; and
# hook NAME?QUERY [METHOD], which calls its test route /_test/NAME (POST unless METHOD says
# otherwise; the backend started with --test-hooks) and prints what it answers, if anything.

work=$(mktemp -d)
backend_pid=
cleanup() {
  [ -n "$backend_pid" ] && kill "$backend_pid" 2>/dev/null && wait "$backend_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*"; exit 1; }

start_backend() {
  mkdir -p "$work/backend"
  "$backend" --port 0 "$@" --data-dir "$work/backend" >"$work/backend.out" 2>"$work/backend.log" &
  backend_pid=$!
  for _ in $(seq 200); do grep -q "listening on" "$work/backend.out" && break; sleep 0.1; done
  url=$(grep -o "http://[^ ]*" "$work/backend.out") || fail "the backend did not start"
  url=${url%/}
}

hook() {
  python3 - "$url/_test/$1" "${2:-POST}" <<'PY'
import sys, urllib.request
method = sys.argv[2]
with urllib.request.urlopen(urllib.request.Request(
        sys.argv[1], data=b"" if method == "POST" else None, method=method)) as answer:
    body = answer.read().decode()
if body:
    print(body)
PY
}
