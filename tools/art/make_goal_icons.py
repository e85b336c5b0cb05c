#!/usr/bin/env python3
"""Writes the level goals' pictures: content/art/goals/<name>.svg, each a flat copy of the
picture of what the goal asks to destroy, free or collect (a character loses its rig marks, so
that it is drawn whole), and the sprites.json that gives every name of the mission sprite table
(content/SpriteResolvers/MissionSpriteResolver.json) to one of them. Run it again after the
table or one of the source pictures changes; the content build reads only the SVGs."""
import json
import os
import re

ART = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "art")
TABLE = os.path.join(ART, "..", "SpriteResolvers", "MissionSpriteResolver.json")
OUT = os.path.join(ART, "goals")

# The pictures, by the name they take here, and where each comes from.
PICTURES = {
    "skeleton": "enemies/skeleton_guardian.svg",
    "ram": "enemies/skeleton_ram.svg",
    "healer": "enemies/skeleton_healer.svg",
    "shielder": "enemies/skeleton_shielder.svg",
    "body_snatcher": "enemies/skeleton_body_snatcher.svg",
    "baby_dragon": "enemies/baby_dragon.svg",
    "box": "obstacles/box.svg",
    "trap": "obstacles/trap.svg",
    "stump": "obstacles/stump.svg",
    "sleeping_potion": "obstacles/sleeping_potion.svg",
    "vine": "obstacles/vine_1.svg",
    "barricade": "obstacles/barricade_1.svg",
    "cage": "obstacles/cage.svg",
    "prisoner": "obstacles/prisoner.svg",
    "chest": "map/chest_open.svg",
    "patrol_zone": "zones/patrol_zone.svg",
    "gate": "ui/icons/gate.svg",
}
# Each boss's goal shows the boss itself.
BOSSES = ["boss_catadragon", "boss_catadragon_nest", "boss_dragon_tamer", "boss_huge_chameleon",
          "boss_huge_guardian", "boss_huge_patrol", "boss_huge_shielder", "boss_mini_guardian",
          "boss_mole", "boss_reanimator", "boss_siege_machine", "boss_siege_master",
          "boss_vulture", "boss_whitewalker", "boss_yang", "boss_yin"]
PICTURES.update({name: f"bosses/{name}.svg" for name in BOSSES})

# Each goal name of the table, by the picture it shows; a name left out shows the skeleton (the
# less common enemies: a goal to beat them reads as "beat the skeletons"). The body snatchers'
# kinds show the body snatcher.
SHOWN = {
    "guardian": "skeleton", "kill_all": "skeleton", "kill_n": "skeleton",
    "moving_patrol": "skeleton", "ram": "ram", "ram_phalanx": "ram", "ram_bearer": "ram",
    "ram_druid": "ram", "ram_out": "gate", "healer": "healer", "shielder": "shielder",
    "shielder_iceshaper": "shielder", "body_snatcher": "body_snatcher",
    "catadragon_baby": "baby_dragon", "box": "box", "trap": "trap", "ties_guardian": "trap",
    "ties_healer": "trap", "ties_shielder": "trap", "ties_ram": "trap", "vine_overlay": "vine",
    "stump": "stump", "log_element": "stump", "sleeping_potion": "sleeping_potion",
    "barricade": "barricade", "prisoner": "prisoner", "chest": "chest", "collect_all": "chest",
    "patrol_zone": "patrol_zone", "canyon_zone": "patrol_zone",
    "huge_patrol_zone": "patrol_zone", "big_zone_part": "patrol_zone",
    "boss_mole_zone": "patrol_zone",
    "body_snatcher_warlock": "body_snatcher", "body_snatcher_blacksmith": "body_snatcher",
    "body_snatcher_siege_master": "body_snatcher", "body_snatcher_jungler": "body_snatcher",
    "body_snatcher_builder": "body_snatcher",
}
SHOWN.update({name: name for name in BOSSES})


def goal_names():
    with open(TABLE, encoding="utf-8") as f:
        table = json.load(f)
    names = []
    for value in table.values():
        entries = [value] if isinstance(value, str) else [e["Sprite"] for e in value]
        for sprite in entries:
            if sprite.startswith("goals/") and sprite[6:] not in names:
                names.append(sprite[6:])
    return names


def flat_copy(source):
    with open(os.path.join(ART, source), encoding="utf-8") as f:
        text = f.read()
    # Without its rig marks a character is one picture in its setup pose.
    root = re.search(r"<svg\b[^>]*>", text, re.S)
    tag = re.sub(r'\s+data-[a-z-]+="[^"]*"', "", root.group(0))
    return text[:root.start()] + tag + text[root.end():]


def main():
    os.makedirs(OUT, exist_ok=True)
    for name in os.listdir(OUT):
        os.remove(os.path.join(OUT, name))
    for name, source in PICTURES.items():
        with open(os.path.join(OUT, name + ".svg"), "w", encoding="utf-8") as f:
            f.write(flat_copy(source))
    meta = {}
    for goal in goal_names():
        picture = SHOWN.get(goal, "skeleton")
        if goal != picture:
            meta[goal] = {"same_as": picture}
    with open(os.path.join(OUT, "sprites.json"), "w", encoding="utf-8") as f:
        json.dump(meta, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
