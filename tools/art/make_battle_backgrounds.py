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
    # Chapter 8: the ash plain below the fire mountain, its ground warm with embers, not grey.
    7: {"sky_top": "#d6a8a8", "sky_bottom": "#f4e2de", "meadow_top": "#c9b4a2",
        "meadow_middle": "#bfa894", "meadow_bottom": "#b39c88", "hills": "#cdb6bd",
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
    15: {"sky_top": "#b08898", "sky_bottom": "#ecdce0", "meadow_top": "#a88e94",
        "meadow_middle": "#9c8288", "meadow_bottom": "#90767c", "hills": "#a8909c",
        "keep": "#806874", "near_hills": "#988a8e", "rim": "#a09296", "tuft": "#6a5a62",
        "petal": "#f4e4e8", "heart": "#ff6a4a", "stone": "#a08e94", "stone_edge": "#7e6c72"},
}


def _pines(xs, base, h):
    return "".join(f'<path d="M{x - h * 0.32:.0f} {base} L{x:.0f} {base - h} L{x + h * 0.32:.0f} {base} Z"/>'
                   for x in xs)


def _peaks(points, base):
    d = f"M{points[0][0]} {base}"
    for x, y in points:
        d += f" L{x} {y}"
    return f'<path d="{d} L{points[-1][0]} {base} Z"/>'


# Each later chapter's land shows on the far hills instead of the first field's keep: hazy
# silhouettes in the keep's colour (KEEP) with lighter parts in the hills' (HILLS), standing on the
# hills' crest about y = 300 of the unshifted sky.
KEEP, HILLS = PARTS["keep"], PARTS["hills"]
LANDMARKS = {
    # The forest: a long line of pines.
    1: _pines(range(560, 1000, 46), 306, 96) + _pines(range(40, 300, 52), 312, 70),
    # The highlands: far mountains and a ring of standing stones.
    2: _peaks([(520, 300), (640, 190), (720, 250), (800, 170), (900, 260), (980, 210),
               (1080, 290)], 306)
       + "".join(f'<rect x="{x}" y="{282 - (i % 2) * 10}" width="14" height="{24 + (i % 2) * 10}" '
                 f'rx="4"/>' for i, x in enumerate(range(160, 300, 28))),
    # The harvest fields: a windmill and haystacks.
    3: '<path d="M790 304 L804 200 L836 200 L850 304 Z"/><path d="M800 204 L820 180 L840 204 Z"/>'
       '<g transform="translate(820 206)"><path d="M-4 -4 L-8 -84 L8 -84 L4 -4 Z"/>'
       '<path d="M-4 -4 L-8 -84 L8 -84 L4 -4 Z" transform="rotate(90)"/>'
       '<path d="M-4 -4 L-8 -84 L8 -84 L4 -4 Z" transform="rotate(180)"/>'
       '<path d="M-4 -4 L-8 -84 L8 -84 L4 -4 Z" transform="rotate(270)"/></g>'
       + "".join(f'<path d="M{x - 30} 306 C{x - 30} 270 {x + 30} 270 {x + 30} 306 Z"/>'
                 for x in (640, 700, 930, 180, 250)),
    # The red canyon: flat-topped mesas.
    4: '<path d="M560 306 L584 222 L700 222 L724 306 Z"/><path d="M760 306 L778 246 L846 246 '
       'L864 306 Z"/><path d="M880 306 L910 200 L1040 200 L1080 306 Z"/>'
       '<path d="M90 306 L106 256 L190 256 L206 306 Z"/>',
    # The jungle: a stepped temple among palms.
    5: '<path d="M680 306 L680 276 L700 276 L700 250 L720 250 L720 226 L740 226 L740 206 L820 206 '
       'L820 226 L840 226 L840 250 L860 250 L860 276 L880 276 L880 306 Z"/>'
       + "".join(f'<path d="M{x} 306 C{x + 4} 270 {x + 8} 240 {x + 4} 220 L{x + 10} 220 '
                 f'C{x + 14} 240 {x + 12} 270 {x + 10} 306 Z"/><path d="M{x + 7} 222 C{x - 30} 200 '
                 f'{x - 44} 214 {x - 50} 226 C{x - 20} 212 {x} 220 {x + 7} 222 C{x + 40} 200 '
                 f'{x + 56} 212 {x + 62} 228 C{x + 30} 212 {x + 14} 220 {x + 7} 222 Z"/>'
                 for x in (600, 930, 990, 140)),
    # The snowfields: ice peaks and the ice fort.
    6: _peaks([(520, 304), (600, 200), (660, 250), (730, 160), (800, 240)], 306)
       + '<path d="M860 306 L860 230 L880 230 L880 214 L900 214 L900 230 L940 230 L940 214 L960 214 '
         'L960 230 L980 230 L980 306 Z"/><path d="M900 214 L910 186 L920 214 Z M940 214 L950 186 '
         'L960 214 Z"/>'
       + f'<path d="M730 160 L752 190 L740 186 L730 200 L718 186 L708 190 Z" fill="{HILLS}"/>',
    # The ash plain: the fire mountain and its smoke.
    7: '<path d="M600 306 L760 170 L820 170 L980 306 Z"/>'
       + f'<g fill="{HILLS}"><circle cx="790" cy="140" r="26"/><circle cx="820" cy="112" r="30"/>'
         '<circle cx="858" cy="88" r="34"/><circle cx="904" cy="70" r="28"/></g>',
    # The coast: the sea far off and the lighthouse on its rock.
    8: f'<path d="M0 286 L1080 286 L1080 306 L0 306 Z" fill="{HILLS}"/>'
       '<path d="M820 306 C830 280 900 280 910 306 Z"/><path d="M846 286 L852 190 L878 190 '
       'L884 286 Z"/><path d="M840 194 L890 194 L890 182 L840 182 Z"/><path d="M848 182 L865 160 '
       'L882 182 Z"/>',
    # The mushroom wood: giant toadstools.
    9: "".join(f'<path d="M{x - 8} 306 L{x - 6} {306 - h} L{x + 6} {306 - h} L{x + 8} 306 Z"/>'
               f'<path d="M{x - r} {306 - h + 6} C{x - r} {306 - h - r * 0.9:.0f} {x + r} '
               f'{306 - h - r * 0.9:.0f} {x + r} {306 - h + 6} Z"/>'
               for x, h, r in ((620, 70, 46), (720, 110, 60), (850, 80, 50), (960, 120, 64),
                               (170, 60, 40))),
    # The marsh: the reed-thatched tower on its stilts.
    10: '<path d="M780 306 L790 260 L800 306 Z M860 306 L850 260 L840 306 Z"/>'
        '<path d="M776 262 L776 190 L864 190 L864 262 Z"/><path d="M764 194 L820 144 L876 194 Z"/>'
        + "".join(f'<path d="M{x} 306 L{x + 3} 262 L{x + 6} 306 Z"/>'
                  for x in range(560, 760, 17)),
    # The crystal heights: tall crystal spires.
    11: "".join(f'<path d="M{x - w} 306 L{x - w} {306 - h + w} L{x} {306 - h} L{x + w} '
                f'{306 - h + w} L{x + w} 306 Z"/>'
                for x, h, w in ((640, 90, 18), (700, 150, 24), (760, 110, 20), (880, 170, 26),
                                (950, 100, 18), (180, 80, 16))),
    # The dunes: pyramids.
    12: '<path d="M600 306 L720 196 L840 306 Z"/><path d="M800 306 L900 216 L1000 306 Z"/>'
        '<path d="M140 306 L200 252 L260 306 Z"/>'
        + f'<path d="M720 196 L840 306 L780 306 Z" fill="{HILLS}" opacity="0.6"/>',
    # The storm peaks: jagged mountains, the storm castle and a bolt.
    13: _peaks([(540, 304), (610, 210), (650, 240), (700, 170), (760, 250)], 306)
        + '<path d="M820 306 L820 220 L838 220 L838 204 L856 204 L856 220 L884 220 L884 190 L902 170 '
          'L920 190 L920 220 L940 220 L940 306 Z"/>'
        + f'<path d="M980 60 L956 130 L976 130 L950 200 L1004 112 L982 112 L1002 60 Z" '
          f'fill="{HILLS}"/>',
    # The graveyard: the moon, tombstones and the mausoleum.
    14: f'<circle cx="860" cy="90" r="46" fill="{HILLS}"/>'
        '<path d="M760 306 L760 236 L800 212 L840 236 L840 306 Z"/><path d="M750 240 L800 200 '
        'L850 240 Z"/>'
        + "".join(f'<path d="M{x - 14} 306 L{x - 14} 282 C{x - 14} 268 {x + 14} 268 {x + 14} 282 '
                  f'L{x + 14} 306 Z"/>' for x in (600, 650, 700, 900, 950, 160, 220))
        + '<path d="M1000 306 L1000 262 L990 262 L990 252 L1000 252 L1000 242 L1010 242 L1010 252 '
          'L1020 252 L1020 262 L1010 262 L1010 306 Z"/>',
    # The citadel of the skeleton army: spiked towers on a crag.
    15: '<path d="M560 306 L600 260 L980 260 L1020 306 Z"/>'
        + "".join(f'<path d="M{x - w} 262 L{x - w} {262 - h} L{x} {262 - h - 40} L{x + w} '
                  f'{262 - h} L{x + w} 262 Z"/>'
                  for x, h, w in ((640, 60, 22), (720, 110, 28), (800, 150, 34), (880, 100, 28),
                                  (950, 60, 22))),
}


def main():
    source = SOURCE.read_text()
    for chapter, palette in PALETTES.items():
        text = source
        if chapter in LANDMARKS:
            keep = re.compile(r'<g fill="%s">.*?</g>' % re.escape(KEEP), re.S)
            text, count = keep.subn(lambda _: f'<g fill="{KEEP}">{LANDMARKS[chapter]}</g>', text)
            if count != 1:
                raise SystemExit("the first field has no keep to replace")
            text = text.replace("<!-- The far hills and the keep, in hazy lavender. -->",
                                "<!-- The far hills and the land's landmark, hazy. -->")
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
