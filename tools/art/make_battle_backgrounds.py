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
