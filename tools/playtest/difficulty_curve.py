#!/usr/bin/env python3
"""Draws the campaign's difficulty curve: the bot's share of won tries, level by level.

    tools/playtest/difficulty_curve.py --out docs/difficulty_curve.svg \
        [--playtest build/dev/bin/playtest] [--tries 20] [--jobs 3] [--chapters 0-15]
    tools/playtest/difficulty_curve.py --out docs/difficulty_curve.svg campaign_*.txt

Without files it runs `playtest campaign --chapter N --tries T` for each chapter (keeping each
chapter's output beside the picture's data as it goes, so that a run cut short can be resumed with
those files); with files it reads output that `playtest campaign` printed before. Each level is a
dot, each chapter's mean a bar across its levels, and a running mean of five levels a line; the
dashed line is the aim: about 90% in the first chapter easing to about 40% in the sixteenth.
"""

import argparse
import subprocess
import sys
from pathlib import Path

from campaign_output import level_records

# The aim at the first and the last chapter of the campaign.
AIM_FIRST, AIM_LAST, LAST_CHAPTER = 0.90, 0.40, 15

WIDTH, HEIGHT = 1200, 520
LEFT, RIGHT, TOP, BOTTOM = 70, 20, 50, 70


# The tries of each level read, for the picture's title.
TRIES = set()


def read_levels(lines):
    """The {"level", "wins", "tries"} records of a campaign's output, by level id."""
    levels = {}
    for record in level_records(lines):
        if "wins" in record and record.get("tries", 0) > 0:
            levels[record["level"]] = record["wins"] / record["tries"]
            TRIES.add(record["tries"])
    return levels


def run_chapter(playtest, chapter, tries, jobs, keep):
    command = [playtest, "campaign", "--chapter", str(chapter), "--tries", str(tries)]
    if jobs:
        command += ["--jobs", str(jobs)]
    print("running", " ".join(command), file=sys.stderr)
    # A level never won makes the campaign fail; its output is still the curve's.
    done = subprocess.run(command, capture_output=True, text=True)
    if keep:
        keep.write_text(done.stdout)
    levels = read_levels(done.stdout.splitlines())
    if not levels:
        sys.exit(f"playtest campaign --chapter {chapter} printed no level:\n{done.stderr[-2000:]}")
    return levels


def chapters_of(text):
    first, _, last = text.partition("-")
    return range(int(first), int(last or first) + 1)


def aim(chapter):
    return AIM_FIRST + (AIM_LAST - AIM_FIRST) * min(chapter, LAST_CHAPTER) / LAST_CHAPTER


def draw(levels, out):
    ids = sorted(levels)
    count = len(ids)
    plot_w = WIDTH - LEFT - RIGHT
    plot_h = HEIGHT - TOP - BOTTOM
    tries = "-".join(str(n) for n in sorted({min(TRIES), max(TRIES)})) if TRIES else "?"

    def x(i):
        return LEFT + plot_w * (i + 0.5) / count

    def y(rate):
        return TOP + plot_h * (1 - rate)

    parts = [
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{HEIGHT}" '
        f'viewBox="0 0 {WIDTH} {HEIGHT}" font-family="sans-serif" font-size="13">',
        f'<rect width="{WIDTH}" height="{HEIGHT}" fill="#ffffff"/>',
        f'<text x="{WIDTH / 2}" y="28" text-anchor="middle" font-size="18" font-weight="bold">'
        f"The bot's won tries, level by level ({count} levels, {tries} tries each)</text>",
    ]
    # Chapter bands, their names and their means.
    by_chapter = {}
    for i, level in enumerate(ids):
        by_chapter.setdefault(level // 1000, []).append(i)
    for n, (chapter, places) in enumerate(sorted(by_chapter.items())):
        x0 = LEFT + plot_w * places[0] / count
        x1 = LEFT + plot_w * (places[-1] + 1) / count
        shade = "#f2f5fa" if n % 2 == 0 else "#ffffff"
        parts.append(f'<rect x="{x0:.1f}" y="{TOP}" width="{x1 - x0:.1f}" height="{plot_h}" '
                     f'fill="{shade}"/>')
        parts.append(f'<text x="{(x0 + x1) / 2:.1f}" y="{HEIGHT - BOTTOM + 36}" '
                     f'text-anchor="middle">{chapter}</text>')
        mean = sum(levels[ids[i]] for i in places) / len(places)
        parts.append(f'<line x1="{x0:.1f}" y1="{y(mean):.1f}" x2="{x1:.1f}" y2="{y(mean):.1f}" '
                     f'stroke="#2b6cb0" stroke-width="3"/>')
        label_y = y(mean) + 16 if mean > 0.9 else y(mean) - 8
        parts.append(f'<text x="{(x0 + x1) / 2:.1f}" y="{label_y:.1f}" text-anchor="middle" '
                     f'fill="#2b6cb0" font-size="12" font-weight="bold" stroke="#ffffff" '
                     f'stroke-width="3" paint-order="stroke">{mean:.0%}</text>')
        parts.append(f'<line x1="{x0:.1f}" y1="{y(aim(chapter)):.1f}" x2="{x1:.1f}" '
                     f'y2="{y(aim(chapter)):.1f}" stroke="#c53030" stroke-width="1.5" '
                     f'stroke-dasharray="6 4"/>')
    parts.append(f'<text x="{LEFT + plot_w / 2}" y="{HEIGHT - 12}" text-anchor="middle">'
                 f"chapter (0-based; each band its levels in order)</text>")
    # Grid and axis.
    for step in range(0, 11):
        rate = step / 10
        parts.append(f'<line x1="{LEFT}" y1="{y(rate):.1f}" x2="{WIDTH - RIGHT}" y2="{y(rate):.1f}" '
                     f'stroke="#d0d7e2" stroke-width="{1 if step % 5 else 1.5}"/>')
        parts.append(f'<text x="{LEFT - 8}" y="{y(rate) + 4:.1f}" text-anchor="end">'
                     f"{rate:.0%}</text>")
    # Each level, and the running mean of five.
    for i, level in enumerate(ids):
        parts.append(f'<circle cx="{x(i):.1f}" cy="{y(levels[level]):.1f}" r="2.2" '
                     f'fill="#718096" fill-opacity="0.7"><title>{level}: '
                     f"{levels[level]:.0%}</title></circle>")
    # The running mean stays within its chapter.
    for places in by_chapter.values():
        points = []
        for i in places:
            window = [levels[ids[j]] for j in range(max(places[0], i - 2), min(places[-1], i + 2) + 1)]
            points.append(f"{x(i):.1f},{y(sum(window) / len(window)):.1f}")
        parts.append(f'<polyline points="{" ".join(points)}" fill="none" stroke="#4a5568" '
                     f'stroke-width="1.2" stroke-opacity="0.8"/>')
    # Legend.
    lx, ly = LEFT + 20, HEIGHT - BOTTOM - 66
    parts += [
        f'<rect x="{lx - 10}" y="{ly - 14}" width="400" height="62" fill="#ffffff" '
        f'fill-opacity="0.9" stroke="#d0d7e2"/>',
        f'<line x1="{lx}" y1="{ly}" x2="{lx + 24}" y2="{ly}" stroke="#2b6cb0" stroke-width="3"/>',
        f'<text x="{lx + 32}" y="{ly + 4}">a chapter\'s mean</text>',
        f'<line x1="{lx}" y1="{ly + 18}" x2="{lx + 24}" y2="{ly + 18}" stroke="#c53030" '
        f'stroke-width="1.5" stroke-dasharray="6 4"/>',
        f'<text x="{lx + 32}" y="{ly + 22}">the aim: 90% in chapter 0 to 40% in chapter 15</text>',
        f'<circle cx="{lx + 12}" cy="{ly + 36}" r="2.5" fill="#718096"/>',
        f'<text x="{lx + 32}" y="{ly + 40}">a level; the line: a running mean of five</text>',
        "</svg>",
    ]
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_text("\n".join(parts) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("files", nargs="*", type=Path, help="saved playtest campaign output")
    parser.add_argument("--out", type=Path, required=True, help="the SVG to write")
    parser.add_argument("--playtest", default="build/dev/bin/playtest")
    parser.add_argument("--tries", type=int, default=20)
    parser.add_argument("--jobs", type=int, default=0)
    parser.add_argument("--chapters", default="0-15", help="chapters to run, as FIRST-LAST")
    parser.add_argument("--keep", type=Path, help="folder for each chapter's output")
    args = parser.parse_args()

    levels = {}
    if args.files:
        for file in args.files:
            levels.update(read_levels(file.read_text().splitlines()))
    else:
        for chapter in chapters_of(args.chapters):
            keep = args.keep / f"campaign_{chapter}.txt" if args.keep else None
            if keep:
                keep.parent.mkdir(parents=True, exist_ok=True)
            levels.update(run_chapter(args.playtest, chapter, args.tries, args.jobs, keep))
    if not levels:
        sys.exit("no level to draw")
    draw(levels, args.out)
    rates = {}
    for level, rate in levels.items():
        rates.setdefault(level // 1000, []).append(rate)
    for chapter, values in sorted(rates.items()):
        print(f"chapter {chapter}: {len(values)} levels, {sum(values) / len(values):.0%} won, "
              f"aim {aim(chapter):.0%}")


if __name__ == "__main__":
    main()
