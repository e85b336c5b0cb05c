#!/bin/sh
# The authoring tool writes the same chapter from the same recipe, whatever the number of jobs
# and whether it writes one level or all; each level it writes passes the level build's checks;
# neighbours differ in shape and goal.
set -e
tool="$1"
level_build="$2"
recipe="$(dirname "$0")/two_levels.txt"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/a" "$work/b"
"$tool" "$recipe" --out "$work/a/chapter.txt" --jobs 1 > /dev/null
"$tool" "$recipe" --out "$work/b/chapter.txt" --jobs 3 > /dev/null
cmp "$work/a/chapter.txt" "$work/b/chapter.txt"
# One level written again, the others kept, comes out as the whole run wrote it.
mkdir "$work/c"
sed '/^level 3$/,/^level 4$/{/^level 4$/!d;}' "$work/a/chapter.txt" > "$work/c/chapter.txt"
"$tool" "$recipe" --out "$work/c/chapter.txt" --level 3 > /dev/null
cmp "$work/a/chapter.txt" "$work/c/chapter.txt"
cp "$work/a/chapter.txt" "$work/one.txt"
"$level_build" --check "$work/one.txt"
[ "$(grep -c '^level ' "$work/one.txt")" -eq 5 ]
grep -q '^stars 100 200 300$' "$work/one.txt"
# The two generated levels stand on either side of the hand-made one, each of its own shape and goal.
first="$(sed -n '/^level 1$/{n;p;}' "$work/one.txt")"
third="$(sed -n '/^level 3$/{n;p;}' "$work/one.txt")"
[ "$first" != "$third" ]
# The portal's entrance, and its exit on a spawner; the log and its part; in the rams' level, the
# gate under every column and the rams in the upper half of the board.
grep -Eq ' [RGBYP]i( |$)' "$work/one.txt"
grep -Eq ' [RGBYP]es( |$)' "$work/one.txt"
grep -Eq ' L +l( |$)' "$work/one.txt"
sed -n '/^mission RamMission/,/^end$/p' "$work/one.txt" > "$work/rams.txt"
grep -Eq ' [RGBYP]ys( |$)' "$work/rams.txt"
if grep -Eq ' [RGBYP]s( |$)' "$work/rams.txt"; then exit 1; fi
awk '/^board/ {on = 1; next} /^end/ {on = 0} on && ++row > 3 && / r( |$)/ {bad = 1} END {exit bad}' \
  "$work/rams.txt"
# Level 4 alone has the special shape: its gaps (the one in the lowest row under the spawn zone)
# and the two ways its top row falls; no other level has them.
sed -n '/^level 4$/,/^end$/p' "$work/one.txt" > "$work/sluice.txt"
grep -Eq '(^| )_s( |$)' "$work/sluice.txt"
[ "$(grep -Eo '(^| )_( |$)' "$work/sluice.txt" | wc -l)" -ge 2 ]
grep -Eq '[RGBYPg]<( |$)' "$work/sluice.txt"
grep -Eq '[RGBYPg]>( |$)' "$work/sluice.txt"
if sed '/^level 4$/,/^end$/d' "$work/one.txt" | grep -Eq '(^| )_|[<>]( |$)'; then exit 1; fi
# Its barricades stand clear of the top row's channels and of the row that feeds them (rows 4
# and 5 from the bottom of columns 0, 1, 4 and 5), and its log lies on two plain tiles.
[ "$(grep -c '^barricade ' "$work/sluice.txt")" -ge 4 ]
if grep -Eq '^barricade [0145] [345] ' "$work/sluice.txt"; then exit 1; fi
if grep -Eq '(L|l)[<>]( |$)' "$work/sluice.txt"; then exit 1; fi
echo "same chapter from 1 and 3 jobs"
