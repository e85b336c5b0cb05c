#!/usr/bin/env python3
"""Stars mean good play on the first levels: the bot (which plays the hint's move) wins every try
and earns three stars far more often than a careless player (any swap that lines up a figure),
who earns three stars now and then at most and loses some of the levels. Yet a won level is worth
a star: a careless win of the first chapter nearly always earns at least the first.
Usage: stars_for_play.py PLAYTEST [--jobs N]"""
import json
import subprocess
import sys

# The chapter and its first levels, which the lessons lead through.
CHAPTER = 0
FIRST_LEVELS = range(0, 7)
TRIES = 10
# Of all the careless player's tries of these levels: three stars at most this often.
CARELESS_THREE_STARS = 0.35
# The bot's three stars come at least this much more often than the careless player's.
BOT_LEAD = 0.2
# Of the careless player's wins of the whole chapter: without a star at most this often.
CARELESS_STARLESS_WINS = 0.05


def play(playtest, *flags):
    """The campaign's line of each level of the chapter, by id."""
    run = subprocess.run([playtest, "campaign", "--chapter", str(CHAPTER), "--tries", str(TRIES),
                          *flags], capture_output=True, text=True, check=False)
    lines = {}
    for text in run.stdout.splitlines():
        try:
            line = json.loads(text)
        except json.JSONDecodeError:
            continue
        if "level" in line:
            lines[line["level"]] = line
    missing = [level for level in FIRST_LEVELS if level not in lines]
    if missing:
        sys.exit(f"no campaign line for levels {missing}: {run.stdout[-400:]}{run.stderr[-400:]}")
    return lines


def first_levels(lines):
    return {level: line for level, line in lines.items() if level in FIRST_LEVELS}


def three_star_share(lines):
    return sum(line["won_stars"].count(3) for line in lines.values()) / (TRIES * len(lines))


def main():
    playtest = sys.argv[1]
    jobs = sys.argv[2:4] if sys.argv[2:3] == ["--jobs"] else []
    chapter = play(playtest, *jobs, "--careless")
    bot = first_levels(play(playtest, *jobs))
    careless = first_levels(chapter)
    failures = []
    for level, line in bot.items():
        if line["wins"] != TRIES:
            failures.append(f"the bot lost level {level} in {TRIES - line['wins']} of {TRIES} tries")
    losses = sum(TRIES - line["wins"] for line in careless.values())
    if losses == 0:
        failures.append("the careless player never loses a first level")
    bot_share, careless_share = three_star_share(bot), three_star_share(careless)
    if careless_share > CARELESS_THREE_STARS:
        failures.append(f"the careless player earns three stars in {careless_share:.0%} of its tries")
    if bot_share < careless_share + BOT_LEAD:
        failures.append(f"three stars: the bot {bot_share:.0%}, the careless player "
                        f"{careless_share:.0%}")
    wins = sum(line["wins"] for line in chapter.values())
    starless = {level: line["won_stars"].count(0) for level, line in chapter.items()
                if line["won_stars"].count(0)}
    if wins and sum(starless.values()) / wins > CARELESS_STARLESS_WINS:
        failures.append(f"{sum(starless.values())} of the careless player's {wins} wins earn no "
                        f"star (by level: {starless})")
    print(json.dumps({"bot_three_stars": bot_share, "careless_three_stars": careless_share,
                      "careless_losses": losses, "tries": TRIES * len(FIRST_LEVELS),
                      "careless_starless_wins": sum(starless.values()), "careless_wins": wins}))
    if failures:
        sys.exit("\n".join(failures))


if __name__ == "__main__":
    main()
