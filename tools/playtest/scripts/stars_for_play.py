#!/usr/bin/env python3
"""Stars mean good play on the first levels: the bot (which plays the hint's move) wins every try
and earns three stars far more often than a careless player (any swap that lines up a figure),
who earns three stars now and then at most and loses some of the levels.
Usage: stars_for_play.py PLAYTEST"""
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


def play(playtest, *flags):
    """The campaign's line of each first level, by id."""
    run = subprocess.run([playtest, "campaign", "--chapter", str(CHAPTER), "--tries", str(TRIES),
                          *flags], capture_output=True, text=True, check=False)
    lines = {}
    for text in run.stdout.splitlines():
        try:
            line = json.loads(text)
        except json.JSONDecodeError:
            continue
        if line.get("level") in FIRST_LEVELS:
            lines[line["level"]] = line
    missing = [level for level in FIRST_LEVELS if level not in lines]
    if missing:
        sys.exit(f"no campaign line for levels {missing}: {run.stdout[-400:]}{run.stderr[-400:]}")
    return lines


def three_star_share(lines):
    return sum(line["won_stars"].count(3) for line in lines.values()) / (TRIES * len(lines))


def main():
    playtest = sys.argv[1]
    bot = play(playtest)
    careless = play(playtest, "--careless")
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
    print(json.dumps({"bot_three_stars": bot_share, "careless_three_stars": careless_share,
                      "careless_losses": losses, "tries": TRIES * len(FIRST_LEVELS)}))
    if failures:
        sys.exit("\n".join(failures))


if __name__ == "__main__":
    main()
