#!/usr/bin/env bash
# A real window under Xvfb: an X11 click presses a dialog's button, Escape closes a dialog, and
# focus changes reach the game. Usage: real_window_test.sh PLAYTEST
set -euo pipefail
playtest=$1
for tool in Xvfb xdotool xev; do
  command -v "$tool" >/dev/null || { echo "$tool is missing"; exit 1; }
done
work=$(mktemp -d)
# Xvfb picks a free display number and writes it once it accepts clients (a fixed number can
# meet a server that is already there).
Xvfb -displayfd 3 -screen 0 1024x1200x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")" SDL_AUDIODRIVER=dummy

mkfifo "$work/commands"
"$playtest" --window script - <"$work/commands" >"$work/out" 2>"$work/err" &
game=$!
exec 3>"$work/commands"

say() { echo "$1" >&3; }
# Waits for the next line of the game's output that starts with $1 and prints it.
consumed=0
await() {
  for _ in $(seq 300); do
    if found=$(tail -n "+$((consumed + 1))" "$work/out" | grep -n -m1 "^$1"); then
      consumed=$((consumed + ${found%%:*}))
      echo "${found#*:}"
      return 0
    fi
    kill -0 $game 2>/dev/null || { cat "$work/out" "$work/err"; exit 1; }
    sleep 0.1
  done
  echo "no '$1' from the game"; cat "$work/out"; exit 1
}
window() { xdotool search --sync --name '^Tarnwick$' | head -n1; }

say "show question"
say "locate Confirm"
xdotool windowfocus "$(window)"
line=$(await "Confirm at")
read -r _ _ x y <<<"$line"
xdotool mousemove --window "$(window)" "$x" "$y" click 1
say "wait-gone SimplePopup/Panel"

say "publish map-shown"
say "show question"
say "locate Close"
await "Close at" >/dev/null
xdotool key --window "$(window)" Escape
say "wait-gone SimplePopup/Panel"

say "expect-focus yes"
say "locate Caption"
await "Caption at" >/dev/null
# Another window takes the focus, then the game takes it back.
win=$(window)
xev -geometry 120x120+880+0 >/dev/null 2>&1 3>&- &
other=$!
trap 'kill $other $xvfb 2>/dev/null; rm -rf "$work"' EXIT
xdotool windowfocus "$(xdotool search --sync --name 'Event Tester' | head -n1)"
say "expect-focus no"
say "locate Caption"
await "Caption at" >/dev/null
xdotool windowfocus "$win"
say "expect-focus yes"
exec 3>&-
wait $game || { echo "the game failed:"; cat "$work/out" "$work/err"; exit 1; }
tail -n1 "$work/out"
