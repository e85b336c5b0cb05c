#!/usr/bin/env python3
"""Writes each later chapter's battlefield, content/art/battle_bgN/battle.svg, from the first
chapters' field (content/art/backgrounds/battle.svg) in the chapter's own palette: the same calm
layout, so the board reads the same everywhere, under another sky and on other ground. Each is an
atlas of its own, loaded only while its chapter's level is played.

Run again after changing the first field or a palette; the content build reads the SVGs only.
"""

import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parents[2]
SOURCE = ROOT / "content/art/backgrounds/battle.svg"

# The first field's colours, by their part, and each chapter's colour for that part. Every colour
# stays pale and low in contrast, so that units and enemies stand out against it.
PARTS = {
    "sky_top": "#8fcdf0", "sky_bottom": "#e6f5ee",
    "meadow_top": "#a9d98a", "meadow_middle": "#9bd07c", "meadow_bottom": "#8cc46e",
    "hills": "#c3cfe3", "keep": "#aab3cf", "near_hills": "#b9dca0", "rim": "#b6e09a",
    "tuft": "#7fb862", "petal": "#fff8ea", "heart": "#ffd45a",
    "stone": "#c9bfa4", "stone_edge": "#a89c80",
}

PALETTES = {
    # Chapter 2: the forest's clearing, under a fresh morning sky.
    1: {"sky_top": "#9fd0ea", "sky_bottom": "#e8f4ee", "meadow_top": "#8cc878",
        "meadow_middle": "#7fbd6c", "meadow_bottom": "#72b060", "hills": "#a9c9b8",
        "keep": "#8fb0a0", "near_hills": "#8fc880", "rim": "#9ad08a", "tuft": "#5a9a4a",
        "petal": "#fff8ea", "heart": "#ffd45a", "stone": "#b9b4a0", "stone_edge": "#958e7a"},
    # Chapter 3: the highlands, heather under far lavender mountains.
    2: {"sky_top": "#a8d4ee", "sky_bottom": "#eef6f4", "meadow_top": "#a4d48a",
        "meadow_middle": "#98c880", "meadow_bottom": "#8cbc74", "hills": "#b8c4dc",
        "keep": "#a0aac6", "near_hills": "#b4d49e", "rim": "#bcdca4", "tuft": "#7aa862",
        "petal": "#e9d4f4", "heart": "#b66fc9", "stone": "#c4c0b4", "stone_edge": "#a09a8c"},
    # Chapter 4: the harvest fields of autumn, under a hazy gold sky.
    3: {"sky_top": "#f2c98f", "sky_bottom": "#fbefdc", "meadow_top": "#d9c27e",
        "meadow_middle": "#cfb46e", "meadow_bottom": "#c4a662", "hills": "#e3cbb8",
        "keep": "#c9ad9a", "near_hills": "#dcc48e", "rim": "#e2cf94", "tuft": "#b08a4a",
        "petal": "#fff1e0", "heart": "#e8793a", "stone": "#c7b69a", "stone_edge": "#a08e72"},
    # Chapter 5: the dry red canyon at dusk.
    4: {"sky_top": "#e8a98f", "sky_bottom": "#f8e2d2", "meadow_top": "#d9a98a",
        "meadow_middle": "#cf9c7c", "meadow_bottom": "#c48f70", "hills": "#d8b8c4",
        "keep": "#bd9aab", "near_hills": "#dcae92", "rim": "#e4b89a", "tuft": "#a9744e",
        "petal": "#fde9dc", "heart": "#f2c24a", "stone": "#c9a890", "stone_edge": "#a2826c"},
    # Chapter 6: the deep green jungle, misty and warm.
    5: {"sky_top": "#9fd8c4", "sky_bottom": "#e4f4ea", "meadow_top": "#86c98a",
        "meadow_middle": "#76bd7c", "meadow_bottom": "#68b06e", "hills": "#a9cdbd",
        "keep": "#8fb5a6", "near_hills": "#92d09a", "rim": "#9ad6a0", "tuft": "#4f9a5a",
        "petal": "#fff4f8", "heart": "#f07aa8", "stone": "#a8b89a", "stone_edge": "#869878"},
    # Chapter 7: the snowfields under a pale winter sky.
    6: {"sky_top": "#b8d8f2", "sky_bottom": "#eef6fb", "meadow_top": "#e4edf4",
        "meadow_middle": "#d8e4ee", "meadow_bottom": "#ccdbe8", "hills": "#cfd6ea",
        "keep": "#b3bcd6", "near_hills": "#dfe9f2", "rim": "#e8f0f6", "tuft": "#9fb6c8",
        "petal": "#ffffff", "heart": "#9ad0f0", "stone": "#c2cad6", "stone_edge": "#9aa4b4"},
    # Chapter 8: the ash plain below the fire mountain.
    7: {"sky_top": "#d6a8a8", "sky_bottom": "#f4e2de", "meadow_top": "#b9aea6",
        "meadow_middle": "#ada198", "meadow_bottom": "#a0948a", "hills": "#cdb6bd",
        "keep": "#ad939c", "near_hills": "#c2b2a6", "rim": "#cabaae", "tuft": "#857468",
        "petal": "#fbe9e2", "heart": "#f0864a", "stone": "#b4a69c", "stone_edge": "#8e8076"},
    # Chapter 9: the coast, pale sand before the sea.
    8: {"sky_top": "#9ad8f0", "sky_bottom": "#f0f8f4", "meadow_top": "#ecd9a8",
        "meadow_middle": "#e4cf9a", "meadow_bottom": "#dcc48c", "hills": "#a8d4e8",
        "keep": "#90bcd4", "near_hills": "#e8dcb0", "rim": "#f2e4b8", "tuft": "#b8b070",
        "petal": "#ffffff", "heart": "#ff9fb8", "stone": "#d4c8b0", "stone_edge": "#b0a48c"},
    # Chapter 10: the mushroom wood at twilight.
    9: {"sky_top": "#b8a8e0", "sky_bottom": "#ece4f6", "meadow_top": "#8cb8a0",
        "meadow_middle": "#80ac94", "meadow_bottom": "#74a088", "hills": "#b4a8d0",
        "keep": "#9a8ebc", "near_hills": "#94c0a8", "rim": "#9cc8b0", "tuft": "#5a8a78",
        "petal": "#ffe0f0", "heart": "#ff6fb4", "stone": "#b0a8c0", "stone_edge": "#8c84a0"},
    # Chapter 11: the marsh under a hazy green sky.
    10: {"sky_top": "#c0d0b0", "sky_bottom": "#eef0e2", "meadow_top": "#a8b880",
        "meadow_middle": "#9cac74", "meadow_bottom": "#90a068", "hills": "#bcc4b4",
        "keep": "#a0a898", "near_hills": "#aab88a", "rim": "#b4c494", "tuft": "#6e8a4e",
        "petal": "#fff4d8", "heart": "#e8d04a", "stone": "#aca48c", "stone_edge": "#8a8270"},
    # Chapter 12: the crystal heights, cold and clear.
    11: {"sky_top": "#a8c4f0", "sky_bottom": "#f0f0fa", "meadow_top": "#b8b4d4",
        "meadow_middle": "#aca8c8", "meadow_bottom": "#a09cbc", "hills": "#c4c0e4",
        "keep": "#a8a4cc", "near_hills": "#bcb8d8", "rim": "#c8c4e2", "tuft": "#8a84b0",
        "petal": "#e0f4ff", "heart": "#7ad8f0", "stone": "#b4b0c8", "stone_edge": "#908ca8"},
    # Chapter 13: the golden dunes and their buried ruins.
    12: {"sky_top": "#f4d8a0", "sky_bottom": "#fcf4e4", "meadow_top": "#f0d49a",
        "meadow_middle": "#e8c88a", "meadow_bottom": "#e0bc7c", "hills": "#ecd0a8",
        "keep": "#d4b48c", "near_hills": "#f0d8a4", "rim": "#f4deac", "tuft": "#c0a060",
        "petal": "#fff4e0", "heart": "#e87a3a", "stone": "#dcc49c", "stone_edge": "#b8a07c"},
    # Chapter 14: the storm peaks under grey clouds.
    13: {"sky_top": "#a8b4c8", "sky_bottom": "#e6eaf0", "meadow_top": "#a4b0a8",
        "meadow_middle": "#98a49c", "meadow_bottom": "#8c9890", "hills": "#b0b8cc",
        "keep": "#9098b0", "near_hills": "#a8b4ac", "rim": "#b0bcb4", "tuft": "#6e7c74",
        "petal": "#f0f4ff", "heart": "#ffe070", "stone": "#a8aab4", "stone_edge": "#868892"},
    # Chapter 15: the haunted graveyard by moonlight.
    14: {"sky_top": "#8a90c0", "sky_bottom": "#d8dcf0", "meadow_top": "#8a9c90",
        "meadow_middle": "#7e9084", "meadow_bottom": "#728478", "hills": "#9ca0c4",
        "keep": "#8086b0", "near_hills": "#8ea496", "rim": "#96ac9e", "tuft": "#56705e",
        "petal": "#e8e8ff", "heart": "#a8f0c8", "stone": "#a0a0b0", "stone_edge": "#7e7e90"},
    # Chapter 16: before the skeleton army's citadel.
    15: {"sky_top": "#b08898", "sky_bottom": "#ecdce0", "meadow_top": "#948488",
        "meadow_middle": "#887880", "meadow_bottom": "#7c6c74", "hills": "#a8909c",
        "keep": "#806874", "near_hills": "#988a8e", "rim": "#a09296", "tuft": "#6a5a62",
        "petal": "#f4e4e8", "heart": "#ff6a4a", "stone": "#a08e94", "stone_edge": "#7e6c72"},
}


def main():
    source = SOURCE.read_text()
    for chapter, palette in PALETTES.items():
        text = source
        # One pass over every colour, so that no new colour is replaced again.
        mapping = {PARTS[part].lower(): colour for part, colour in palette.items()}
        text = re.sub(r"#[0-9a-fA-F]{6}", lambda m: mapping.get(m.group(0).lower(), m.group(0)), text)
        text = text.replace(
            "<!-- The battlefield behind the board:",
            f"<!-- Chapter {chapter + 1}'s battlefield, the first field recoloured:")
        folder = ROOT / f"content/art/battle_bg{chapter}"
        folder.mkdir(parents=True, exist_ok=True)
        (folder / "battle.svg").write_text(text)
        (ROOT / f"content/map/Background{chapter}.json").write_text(
            '{"Sprite": "battle_bg%d/battle"}\n' % chapter)


if __name__ == "__main__":
    main()
