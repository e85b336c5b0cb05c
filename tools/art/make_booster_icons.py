#!/usr/bin/env python3
"""Writes the booster pictures: content/art/boosters/<name>.svg, one badge per booster kind (a
round shield in the kind's colour with its sign), and the sprites.json that gives the names the
sprite table asks for (<name>_hud_<tier> and <name>_card_<tier>) to those pictures. Run it again
after changing a sign; the content build reads only the SVGs."""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "art",
                    "boosters")
OUTLINE = "#2b2135"

# name, shield (main, shade, light), sign drawing
KINDS = {
    "color_bomb": ("#5d4a80", "#3b2d52", "#8b77b0"),
    "leader_cross": ("#3d8bfd", "#1f58c4", "#8fc6ff"),
    "leader_gang": ("#f04438", "#b0222b", "#ff8d72"),
    "arrows_rain": ("#4fc23a", "#2a8a2e", "#a2e66f"),
    "mana_boost": ("#3db9e8", "#1f7fb0", "#9fe3ff"),
    "chain_lightning": ("#9d4fe2", "#6629a6", "#cc9ef6"),
    "deadly_wind": ("#7cc4ee", "#3f8bb8", "#c9ecff"),
    "poison_arrows": ("#7bc043", "#4a8a23", "#b8e68a"),
    "poison_swords": ("#5aa33a", "#2f6e1e", "#9fd67a"),
    "slingshot": ("#d98a3d", "#a0582a", "#f3c08a"),
    "barrel_barrage": ("#c0683a", "#8a4424", "#e8a070"),
    "surprise_skirmish": ("#ff6fb4", "#cc3c86", "#ffb3d9"),
    "rolling_reinforcements": ("#ffc62a", "#d5870e", "#ffe787"),
}

STEEL, STEEL_DARK = "#dfe7f0", "#8e9fb8"
GOLD, GOLD_DARK = "#ffd45a", "#d89a1e"
WOOD, WOOD_DARK = "#9a6040", "#6c3f2b"
POISON = "#8be04a"


def outlined(path, fill, width=8, extra=""):
    return (f'<path d="{path}" fill="{OUTLINE}" stroke="{OUTLINE}" stroke-width="{width}" '
            f'stroke-linejoin="round" stroke-linecap="round"{extra}/>'
            f'<path d="{path}" fill="{fill}"{extra}/>')


def stroke(path, color, width):
    return (f'<path d="{path}" fill="none" stroke="{OUTLINE}" stroke-width="{width + 8}" '
            f'stroke-linecap="round" stroke-linejoin="round"/>'
            f'<path d="{path}" fill="none" stroke="{color}" stroke-width="{width}" '
            f'stroke-linecap="round" stroke-linejoin="round"/>')


def sword(angle, color=STEEL, shade=STEEL_DARK):
    blade = "M64 22 L72 34 L72 78 L56 78 L56 34 Z"
    return (f'<g transform="rotate({angle} 64 64)">'
            + outlined(blade, shade) + '<path d="M64 22 L72 34 L72 78 L64 78 Z" fill="' + color +
            '"/>' + outlined("M46 78 L82 78 L82 86 L46 86 Z", GOLD) +
            outlined("M60 86 L68 86 L68 102 L60 102 Z", WOOD) + "</g>")


def arrow(x, y, angle, color=STEEL):
    return (f'<g transform="translate({x} {y}) rotate({angle})">'
            + stroke("M0 -26 L0 22", WOOD, 5)
            + outlined("M0 -36 L9 -22 L-9 -22 Z", color)
            + outlined("M0 16 L8 28 L-8 28 Z", "#ffffff") + "</g>")


def sign(name):
    if name == "color_bomb":
        dots = "".join(f'<circle cx="{x}" cy="{y}" r="7" fill="{c}"/>' for x, y, c in
                       [(52, 62, "#f04438"), (74, 58, "#3d8bfd"), (62, 80, "#4fc23a"),
                        (80, 76, "#ffc62a")])
        return (outlined("M64 44 m-28 0 a28 28 0 1 0 56 0 a28 28 0 1 0 -56 0".replace(
            "M64 44 m-28 0", "M36 70"), "#3b2d52") + dots +
                stroke("M76 44 Q84 30 94 30", WOOD, 5) +
                outlined("M94 22 L100 30 L94 38 L88 30 Z", GOLD))
    if name == "leader_cross":
        return "".join(arrow(64, 64, a) for a in (0, 90, 180, 270))
    if name == "leader_gang":
        return sword(-28) + sword(28) + sword(0)
    if name == "arrows_rain":
        return arrow(44, 60, 200) + arrow(66, 52, 200) + arrow(86, 66, 200)
    if name == "mana_boost":
        return (outlined("M54 30 L74 30 L74 46 Q94 58 90 80 Q86 100 64 100 Q42 100 38 80 "
                         "Q34 58 54 46 Z", "#8fe0ff") +
                outlined("M42 74 Q64 66 86 74 Q84 96 64 96 Q44 96 42 74 Z", "#3d8bfd") +
                outlined("M50 22 L78 22 L78 32 L50 32 Z", WOOD))
    if name == "chain_lightning":
        return outlined("M70 16 L40 70 L60 70 L52 112 L90 52 L68 52 L80 16 Z", GOLD)
    if name == "deadly_wind":
        return (stroke("M26 48 Q70 36 84 50 Q94 62 78 66", "#ffffff", 7) +
                stroke("M20 70 Q66 62 96 74", "#ffffff", 7) +
                stroke("M30 92 Q60 84 80 94 Q90 100 82 106", "#ffffff", 7))
    if name == "poison_arrows":
        return (arrow(52, 64, 30, POISON) + arrow(76, 64, -30, POISON) +
                outlined("M64 84 Q72 96 64 104 Q56 96 64 84 Z", POISON))
    if name == "poison_swords":
        return (sword(-24, POISON, "#4a8a23") + sword(24, POISON, "#4a8a23") +
                outlined("M64 94 Q72 106 64 114 Q56 106 64 94 Z", POISON))
    if name == "slingshot":
        return (stroke("M64 108 L64 70 M64 70 L42 34 M64 70 L86 34", WOOD, 10) +
                stroke("M42 38 Q64 62 86 38", "#f6f1f7", 4) +
                outlined("M64 48 m-10 0 a10 10 0 1 0 20 0 a10 10 0 1 0 -20 0".replace(
                    "M64 48 m-10 0", "M54 54"), "#8e9fb8"))
    if name == "barrel_barrage":
        return (outlined("M42 34 Q64 26 86 34 Q94 64 86 94 Q64 102 42 94 Q34 64 42 34 Z", WOOD) +
                stroke("M40 50 Q64 56 88 50", "#7d6b74", 5) +
                stroke("M40 78 Q64 84 88 78", "#7d6b74", 5) +
                outlined("M60 20 L68 20 L70 30 L58 30 Z", OUTLINE))
    if name == "surprise_skirmish":
        return (sword(-35) +
                outlined("M78 30 L92 30 L88 78 L82 78 Z", "#ffffff") +
                outlined("M85 88 m-7 0 a7 7 0 1 0 14 0 a7 7 0 1 0 -14 0".replace(
                    "M85 88 m-7 0", "M78 92"), "#ffffff"))
    if name == "rolling_reinforcements":
        spokes = "".join(stroke(f"M64 64 L{64 + 26 * dx} {64 + 26 * dy}", WOOD_DARK, 5)
                         for dx, dy in ((1, 0), (0, 1), (-1, 0), (0, -1), (0.7, 0.7),
                                        (-0.7, 0.7), (0.7, -0.7), (-0.7, -0.7)))
        return (stroke("M64 64 m-32 0 a32 32 0 1 0 64 0 a32 32 0 1 0 -64 0", WOOD, 10) + spokes +
                outlined("M58 58 L70 58 L70 70 L58 70 Z", GOLD))
    raise ValueError(name)


def badge(name, colors):
    main, shade, light = colors
    shield = "M64 8 Q104 12 116 28 Q118 84 64 120 Q10 84 12 28 Q24 12 64 8 Z"
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">
  <!-- The {name.replace('_', ' ')} booster: its sign on a shield of its colour. -->
  <defs><clipPath id="shield"><path d="{shield}"/></clipPath></defs>
  <path d="{shield}" fill="{OUTLINE}" stroke="{OUTLINE}" stroke-width="10" stroke-linejoin="round"/>
  <path d="{shield}" fill="{shade}"/>
  <path d="{shield}" fill="{main}" clip-path="url(#shield)" transform="translate(-5 -6)"/>
  <path d="M30 24 Q48 16 64 16" fill="none" stroke="{light}" stroke-width="6" stroke-linecap="round"/>
  {sign(name)}
</svg>
"""


def main():
    os.makedirs(ROOT, exist_ok=True)
    meta = {}
    for name, colors in KINDS.items():
        with open(os.path.join(ROOT, name + ".svg"), "w") as out:
            out.write(badge(name, colors))
        for tier in (1, 2, 3):
            meta[f"{name}_hud_{tier}"] = {"same_as": name}
            meta[f"{name}_card_{tier}"] = {"same_as": name}
    with open(os.path.join(ROOT, "sprites.json"), "w") as out:
        json.dump(meta, out, indent=1)
        out.write("\n")


if __name__ == "__main__":
    main()
