#!/usr/bin/env python3
"""Writes the PVP lobby's pictures into content/art/pvp/: the versus sign, the shield of the
rival search, and the three pictures of the How to play pages. Run it again after changing the look
here; the content build only reads the SVGs."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from map_svg import OUTLINE, Svg, circle_d, star_d  # noqa: E402

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "art", "pvp")
INK = 10

SHIELD_D = "M128 20 L220 52 C222 130 196 196 128 236 C60 196 34 130 36 52 Z"


def picture(name, comment, draw, size=256):
    svg = Svg(size, size, comment)
    draw(svg)
    svg.write(os.path.join(ROOT, name + ".svg"))


def sword(svg, transform):
    svg.shaded("M118 24 C122 16 134 16 138 24 L140 160 L116 160 Z", "#dfe7f0", "#8e9fb8", (-4, -3),
               INK, transform=transform)
    svg.shaded("M84 156 L172 156 L172 176 L84 176 Z", "#ffd45a", "#d89a1e", (-3, -3), INK,
               transform=transform)
    svg.shaded("M118 176 L138 176 L138 224 L118 224 Z", "#8a5a3c", "#5e3a26", (-3, -3), INK,
               transform=transform)


def versus(svg):
    # Two crossed swords over a red shield: the mark of a battle between two players.
    svg.shaded(SHIELD_D, "#f04438", "#b0222b", (-8, -8), INK)
    svg.shaded("M128 46 L198 70 C198 130 178 178 128 208 C78 178 58 130 58 70 Z", "#ff6b5e",
               "#f04438", (-5, -5), 0, outline="none")
    for angle in (-38, 38):
        sword(svg, f"rotate({angle} 128 128)")
    svg.shaded(circle_d(128, 128, 26), "#ffd45a", "#d89a1e", (-3, -3), INK)


def shield(svg):
    # The rival's place while the search runs: a blue shield with a question-mark star.
    svg.shaded(SHIELD_D, "#4aa3ff", "#2a6fd0", (-8, -8), INK)
    svg.shaded(star_d(128, 118, 54, 24), "#fff8ea", "#d9c7a8", (-4, -4), INK)


def howto_match(svg):
    # Three units in a row, the figure that strikes.
    colours = [("#4aa3ff", "#2a6fd0"), ("#4aa3ff", "#2a6fd0"), ("#4aa3ff", "#2a6fd0")]
    for i, (main, shade) in enumerate(colours):
        svg.shaded(circle_d(56 + i * 72, 150, 30), main, shade, (-4, -4), INK)
    svg.add(f'<path d="M40 96 L216 96" stroke="{OUTLINE}" stroke-width="14" stroke-linecap="round"/>')
    svg.add('<path d="M40 96 L216 96" stroke="#ffd45a" stroke-width="7" stroke-linecap="round"/>')
    svg.shaded("M200 70 L236 96 L200 122 Z", "#ffd45a", "#d89a1e", (-3, -3), INK)


def howto_gauge(svg):
    # A gauge filling up beside the colour bomb.
    svg.shaded("M24 150 L176 150 C188 150 188 190 176 190 L24 190 C12 190 12 150 24 150 Z",
               "#3a2d4a", "#2b2135", (0, 0), INK)
    svg.shaded("M28 156 L130 156 L130 184 L28 184 Z", "#6ee05a", "#3fae35", (-3, -3), 0,
               outline="none")
    svg.shaded(circle_d(206, 120, 38), "#3a2d4a", "#2b2135", (-4, -4), INK)
    svg.add(f'<path d="M214 80 C222 68 234 66 240 72" stroke="{OUTLINE}" stroke-width="10" '
            'fill="none" stroke-linecap="round"/>')
    svg.shaded(star_d(206, 120, 20, 9), "#ffd45a", "#d89a1e", (-2, -2), 5)


def howto_medals(svg):
    # A medal on its ribbon.
    svg.shaded("M92 24 L128 110 L164 24 L136 24 L128 50 L120 24 Z", "#4aa3ff", "#2a6fd0", (-3, -3),
               INK)
    svg.shaded(circle_d(128, 152, 70), "#ffd45a", "#d89a1e", (-6, -6), INK)
    svg.shaded(star_d(128, 152, 40, 18), "#fff1b0", "#ffd45a", (-3, -3), 6)


if __name__ == "__main__":
    os.makedirs(ROOT, exist_ok=True)
    picture("versus", "Two crossed swords over a shield: player against player.", versus)
    picture("shield", "The rival's place during the search: a blue shield.", shield)
    picture("howto_match", "How to play, page one: a row of three units strikes.", howto_match)
    picture("howto_gauge", "How to play, page two: a gauge fills beside the colour bomb.", howto_gauge)
    picture("howto_medals", "How to play, page three: a medal.", howto_medals)
