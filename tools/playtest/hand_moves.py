#!/usr/bin/env python3
"""Sets the moves of the levels made by hand from the bot's play, as the authoring tool sets those
of the generated levels.

    build/dev/bin/playtest campaign --chapter 1 --tries 20 > build/curve/campaign_1.txt
    tools/playtest/hand_moves.py content/levels/chapter_001.txt build/curve/campaign_1.txt \
        --win-rate 0.92 0.80 [--rate 4 1.0 ...] [--keep 1 ...] [--dry-run]

`playtest campaign` prints, for each level, the moves that each of the bot's won tries took. A
level's moves become those that let the bot win the share of its tries wanted there: the
chapter's rate runs from its first level to its last (`--win-rate FIRST LAST`), and within each
building of five levels the fourth is the hardest and the fifth eases off after it, as in the
generated chapters. `--rate N SHARE` wants another share at level N (a lesson that must stay won,
a hard boss); `--keep N` leaves a level's moves as they are. A level whose moves fall gets more
back only when the bot's wins ask for them: moves are never raised above what the level has, so a
level the bot already loses more often than wanted stays as it is. The chapter text is rewritten
in place (only its "moves" lines change); build the levels and play the chapter again to see the
rates it then gives.

With `--raise` moves only rise: each level gets at least the moves that let the player of the
campaign output win the share wanted there. Run with `--careless` on levels given plenty of moves
(`moves 40`), it makes sure that a careless player (any swap that lines up a figure) wins each
level often enough, so that the bot's curve leaves no wall for a person:

    tools/playtest/hand_moves.py content/levels/chapter_001.txt build/curve/careless_1.txt \
        --raise --win-rate 0.65 0.5

With `--stars` and the output of a run with the new moves, it sets no moves but the star scores of
every level not kept, from the scores of the bot's wins, as the authoring tool sets them: one star
for any win, two for the middle one, three for the best fifth.
"""

import argparse
import math
import re
import sys
from pathlib import Path

from campaign_output import level_records

# The change of the wanted rate over each building of five levels (the generated chapters' own).
BUILDING_CURVE = [0.06, 0.0, -0.05, -0.14, 0.10]
LOWEST_RATE, HIGHEST_RATE = 0.2, 1.0
FEWEST_MOVES = 6
SCORE_STEP = 50


def read_wins(path):
    """The moves and scores of the won tries, by level id, from a campaign's output."""
    wins = {}
    for record in level_records(Path(path).read_text().splitlines()):
        if "won_moves" in record:
            wins[record["level"]] = (sorted(record["won_moves"]), record["tries"],
                                     record.get("won_scores", []))
    return wins


def round_score(score):
    return max(SCORE_STEP, round(score / SCORE_STEP) * SCORE_STEP)


def star_scores(scores):
    """The authoring tool's stars from the scores of the bot's wins, lowest first: one for any
    win, two for its middle one, three for its best fifth."""
    at = lambda share: scores[min(len(scores) - 1, int(share * len(scores)))]
    stars = [round_score(scores[0] * 0.8 - SCORE_STEP / 2), round_score(at(0.5)),
             round_score(at(0.8) * 1.05)]
    stars[0] = max(SCORE_STEP, min(stars[0], scores[0] // SCORE_STEP * SCORE_STEP))
    stars[1] = max(stars[1], stars[0] + SCORE_STEP)
    stars[2] = max(stars[2], stars[1] + SCORE_STEP)
    return stars


def wanted_rate(index, first, last, count, own):
    """The share of won tries wanted at the chapter's level `index` (1 to `count`)."""
    if index in own:
        return own[index]
    along = (index - 1) / (count - 1) if count > 1 else 0
    rate = first + (last - first) * along + BUILDING_CURVE[(index - 1) % 5]
    return min(HIGHEST_RATE, max(LOWEST_RATE, rate))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("chapter_text", type=Path)
    parser.add_argument("campaign_output", type=Path)
    parser.add_argument("--win-rate", nargs=2, type=float, metavar=("FIRST", "LAST"))
    parser.add_argument("--stars", action="store_true",
                        help="set star scores from the bot's wins, moves untouched")
    parser.add_argument("--rate", nargs=2, action="append", default=[], metavar=("N", "SHARE"))
    parser.add_argument("--keep", type=int, action="append", default=[], metavar="N")
    parser.add_argument("--raise", dest="raise_only", action="store_true",
                        help="moves only rise, to those the campaign output's player needs")
    parser.add_argument("--dry-run", action="store_true", help="print the changes only")
    args = parser.parse_args()
    if not args.stars and not args.win_rate:
        parser.error("--win-rate is needed to set moves")

    text = args.chapter_text.read_text()
    chapter_match = re.search(r"^chapter (\d+)$", text, re.M)
    if not chapter_match:
        sys.exit(f"{args.chapter_text}: no chapter line")
    chapter = int(chapter_match.group(1))
    wins = read_wins(args.campaign_output)
    own = {int(n): float(share) for n, share in args.rate}
    lines = text.splitlines(keepends=True)
    indices = [int(m.group(1)) for m in re.finditer(r"^level (\d+)$", text, re.M)]
    count = max(indices)

    level = None
    changed = 0
    for i, line in enumerate(lines):
        if m := re.match(r"^level (\d+)$", line):
            level = int(m.group(1))
            continue
        if args.stars and level and (m := re.match(r"^stars (\d+) (\d+) (\d+)", line)):
            level_id = chapter * 1000 + level
            skip = level in args.keep
            level = None
            scores = sorted(wins.get(level_id, ([], 0, []))[2])
            if skip or not scores:
                continue
            stars = star_scores(scores)
            if stars == [int(g) for g in m.groups()]:
                continue
            print(f"{level_id}: {line.strip()} -> stars {stars[0]} {stars[1]} {stars[2]}")
            lines[i] = f"stars {stars[0]} {stars[1]} {stars[2]}\n"
            changed += 1
            continue
        m = re.match(r"^moves (\d+)(.*)$", line, re.S)
        if args.stars or not m or level is None:
            continue
        index, moves = level, int(m.group(1))
        level = None
        level_id = chapter * 1000 + index
        if index in args.keep or index == 0:
            continue
        if level_id not in wins:
            sys.exit(f"{args.campaign_output}: no line for level {level_id}")
        needed, tries, _ = wins[level_id]
        if not needed:
            print(f"{level_id}: never won, left at {moves} moves", file=sys.stderr)
            continue
        rate = wanted_rate(index, *args.win_rate, count, own)
        wanted = max(1, math.ceil(rate * tries - 1e-9))
        if wanted > len(needed):
            # The player already wins fewer tries than wanted: the level keeps its moves.
            if args.raise_only:
                print(f"{level_id}: won {len(needed)} of {tries}, fewer than wanted, left at "
                      f"{moves} moves", file=sys.stderr)
            continue
        if args.raise_only:
            new = max(moves, needed[wanted - 1])
        else:
            new = min(moves, max(FEWEST_MOVES, needed[wanted - 1]))
        if new != moves:
            print(f"{level_id}: {moves} -> {new} moves (wanted {rate:.2f}, "
                  f"won {len(needed)} of {tries})")
            lines[i] = f"moves {new}{m.group(2)}"
            changed += 1
    if not args.dry_run:
        args.chapter_text.write_text("".join(lines))
    print(f"{changed} levels changed")


if __name__ == "__main__":
    main()
