#!/usr/bin/env python3
"""Writes the comic pages of the first two chapters into content/art/comics/ (an atlas of its own,
loaded only while a comic shows) and their layouts content/map/ChapterComicsN.json. The first,
after the first level: the skeleton army's gloom falls over the land, the three cats answer, and
they set out up the road. The second, after the second chapter's first level: the portal leaves
them in a dark wood, a skeleton keeps watch among the trees, and far above stands the castle with
its flag torn. Run it again after changing the look here; the content build only reads what it
writes."""
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_map_sprites import cat_face, skull  # noqa: E402
from map_svg import OUTLINE, Svg, circle_d  # noqa: E402

HERE = os.path.dirname(__file__)
ROOT = os.path.join(HERE, "..", "..", "content", "art", "comics")
PAGES = os.path.join(HERE, "..", "..", "content", "map")
PW, PH = 880, 400  # a panel
HERO_COLOURS = {"archer": ("#4fc23a", "#2a8a2e"), "knight": ("#3d8bfd", "#1f58c4"),
                "mage": ("#9d4fe2", "#6629a6")}


def frame(svg):
    """The panel's own border, drawn last over its picture."""
    svg.add(f'<rect x="4" y="4" width="{PW - 8}" height="{PH - 8}" rx="22" fill="none" '
            f'stroke="{OUTLINE}" stroke-width="8"/>')


def clip_panel(svg):
    svg.defs.append(f'<clipPath id="panel"><rect x="4" y="4" width="{PW - 8}" height="{PH - 8}" '
                    f'rx="22"/></clipPath>')


def hills(svg, color, shade, y, seed, amp=40):
    rnd = random.Random(seed)
    pts = [(-20, PH + 20)]
    for i in range(7):
        pts.append((i * PW / 6, y + rnd.uniform(-amp, amp)))
    pts.append((PW + 20, PH + 20))
    d = f"M{pts[0][0]} {pts[0][1]}"
    for a, b in zip(pts[1:], pts[2:]):
        d += f" Q{a[0]:.0f} {a[1]:.0f} {(a[0] + b[0]) / 2:.0f} {(a[1] + b[1]) / 2:.0f}"
    d += f" L{PW + 20} {PH + 20} Z"
    svg.shaded(d, color, shade, (-6, -6), 6)


def castle(svg, x, base, s, stone="#e8e1f0", stone_shade="#b7abc9", flag_torn=False):
    """The cats' castle in the house style: a gate between two round towers, a taller keep behind,
    battlements, roofs in the three heroes' colours and pennants; (x, base) is the gate's foot."""
    svg.add(f'<g transform="translate({x} {base}) scale({s})">')
    # The keep behind, then the curtain wall, then the towers in front of it.
    svg.shaded("M-44 -150 L44 -150 L44 0 L-44 0 Z", stone, stone_shade, (-6, -4), 5)
    svg.shaded("M-54 -148 L0 -214 L54 -148 Z", "#9d4fe2", "#6629a6", (-5, -3), 5)
    for bx in (-110, 20):
        merlons = "".join(f" L{bx + i * 18} -92 L{bx + i * 18} -104 L{bx + i * 18 + 10} -104 "
                          f"L{bx + i * 18 + 10} -92" for i in range(5))
        svg.shaded(f"M{bx} 0 L{bx} -92{merlons} L{bx + 90} -92 L{bx + 90} 0 Z", stone, stone_shade,
                   (-5, -3), 5)
    svg.shaded("M-30 0 L-30 -44 C-30 -66 30 -66 30 -44 L30 0 Z", "#6c3f2b", "#4a2a1c", (-4, -2), 5,
               extra=f'<path d="M-10 0 L-10 -54 M10 0 L10 -54" stroke="{OUTLINE}" '
                     f'stroke-width="3" opacity="0.5"/>')
    for tx, roof, roof_shade in ((-118, "#3d8bfd", "#1f58c4"), (118, "#f04438", "#b42318")):
        svg.shaded(f"M{tx - 34} 0 L{tx - 34} -126 L{tx + 34} -126 L{tx + 34} 0 Z", stone,
                   stone_shade, (-6, -4), 5,
                   extra=f'<path d="M{tx - 8} -96 L{tx - 8} -74 C{tx - 8} -66 {tx + 8} -66 '
                         f'{tx + 8} -74 L{tx + 8} -96 C{tx + 8} -104 {tx - 8} -104 {tx - 8} -96 Z" '
                         f'fill="{OUTLINE}"/>')
        svg.shaded(f"M{tx - 44} -124 L{tx} -196 L{tx + 44} -124 Z", roof, roof_shade, (-5, -3), 5)
    for fx, color in ((-118, "#3d8bfd"), (0, "#ffc62a"), (118, "#f04438")):
        top = -214 if fx == 0 else -196
        svg.add(f'<path d="M{fx} {top} L{fx} {top - 34}" stroke="{OUTLINE}" stroke-width="5" '
                f'stroke-linecap="round"/>')
        if flag_torn and fx == 0:
            svg.add(f'<path d="M{fx + 2} {top - 34} L{fx + 32} {top - 30} L{fx + 20} {top - 26} '
                    f'L{fx + 28} {top - 20} L{fx + 2} {top - 18} Z" fill="#564852" '
                    f'stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>')
        else:
            svg.add(f'<path d="M{fx + 2} {top - 34} L{fx + 36} {top - 26} L{fx + 2} {top - 18} Z" '
                    f'fill="{color}" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>')
    svg.add('</g>')


def skeleton_soldier(svg, x, y, s, weapon="spear", bone="#efe6d2", bone_shade="#bfb296"):
    """A skeleton of the siege army as the board shows them: helmet, round shield and a spear or
    a sword; (x, y) is the skull's centre, about 150 px tall at s = 1."""
    svg.add(f'<g transform="translate({x} {y}) scale({s})">')
    if weapon == "spear":
        svg.add(f'<path d="M40 96 L40 -70" stroke="{OUTLINE}" stroke-width="12" '
                f'stroke-linecap="round"/><path d="M40 96 L40 -70" stroke="#9a7656" '
                f'stroke-width="5" stroke-linecap="round"/>')
        svg.shaded("M40 -100 L50 -70 L30 -70 Z", "#dfe7f0", "#8e9fb8", (-2, -2), 4)
    else:
        svg.shaded("M36 60 L42 -40 L50 -40 L48 60 Z", "#dfe7f0", "#8e9fb8", (-2, -2), 4)
    # Ribs under a dark tunic, bony legs.
    svg.add(f'<path d="M-10 70 L-14 104 M10 70 L14 104" stroke="{OUTLINE}" stroke-width="12" '
            f'stroke-linecap="round"/><path d="M-10 70 L-14 104 M10 70 L14 104" stroke="{bone}" '
            f'stroke-width="5" stroke-linecap="round"/>')
    svg.shaded("M-26 74 C-28 44 -20 30 0 30 C20 30 28 44 26 74 Z", "#564852", "#3b2d52",
               (-3, -3), 5,
               extra=f'<path d="M-10 44 L10 44 M-12 54 L12 54 M-10 64 L10 64" stroke="{bone}" '
                     f'stroke-width="4" stroke-linecap="round"/>')
    svg.add('</g>')
    skull(svg, x, y, s * 0.95, bone, bone_shade)
    svg.add(f'<g transform="translate({x} {y}) scale({s})">')
    svg.shaded("M-32 -10 C-32 -40 -16 -46 0 -46 C16 -46 32 -40 32 -10 L22 -12 C20 -26 -20 -26 -22 "
               "-12 Z", "#8e9fb8", "#5e6d86", (-3, -2), 5,
               extra='<path d="M0 -46 L0 -60" stroke="#2e2a3a" stroke-width="6" '
                     'stroke-linecap="round"/>')
    svg.shaded("M-30 46 C-54 46 -58 70 -52 84 C-46 98 -22 100 -14 86 C-8 74 -10 48 -30 46 Z",
               "#9a7656", "#6c3f2b", (-3, -3), 5,
               extra='<circle cx="-33" cy="72" r="6" fill="#ffc62a" stroke="#2e2a3a" '
                     'stroke-width="3"/>')
    svg.add('</g>')


def panel_gloom():
    svg = Svg(PW, PH, "Comic, first chapter, panel 1: at dusk the skeleton army marches out of its "
              "gloom over the hills towards the cats' castle.")
    clip_panel(svg)
    svg.defs.append('<linearGradient id="dusk" x1="0" y1="0" x2="0" y2="1"><stop offset="0" '
                    'stop-color="#5d4a80"/><stop offset="0.7" stop-color="#cc7fa8"/><stop '
                    'offset="1" stop-color="#ffb38a"/></linearGradient>')
    svg.defs.append('<filter id="fog" x="-20%" y="-20%" width="140%" height="140%">'
                    '<feGaussianBlur stdDeviation="16"/></filter>')
    svg.add('<g clip-path="url(#panel)">')
    svg.add(f'<rect width="{PW}" height="{PH}" fill="url(#dusk)"/>')
    svg.add('<circle cx="330" cy="120" r="44" fill="#ffe7b0" opacity="0.8"/>')
    # The castle on its hill to the left, still in the evening light.
    hills(svg, "#5fae44", "#3f8a3a", 300, 1, 30)
    castle(svg, 160, 300, 0.9)
    # The gloom: a wall of violet fog from the right, ember eyes glinting in it.
    rnd = random.Random(4)
    fog = [f'<ellipse cx="{rnd.uniform(440, 960):.0f}" cy="{rnd.uniform(40, 380):.0f}" '
           f'rx="{rnd.uniform(90, 160):.0f}" ry="{rnd.uniform(60, 110):.0f}"/>' for _ in range(18)]
    svg.add(f'<g filter="url(#fog)" fill="#2b2135" opacity="0.85">{"".join(fog)}</g>')
    svg.add(f'<g filter="url(#fog)" fill="#6629a6" opacity="0.5">{"".join(fog[::2])}</g>')
    for i in range(7):
        x, y = rnd.uniform(600, 860), rnd.uniform(60, 170)
        svg.add(f'<circle cx="{x - 7:.0f}" cy="{y:.0f}" r="4" fill="#ff9a3c"/><circle '
                f'cx="{x + 7:.0f}" cy="{y:.0f}" r="4" fill="#ff9a3c"/>')
    hills(svg, "#3b2d52", "#2b2135", 330, 2, 50)
    # The army's front rank comes over the dark hill, the nearest largest.
    for x, y, s, weapon in ((880, 200, 0.62, "spear"), (790, 214, 0.7, "sword"),
                            (700, 232, 0.78, "spear"), (600, 258, 0.9, "sword"),
                            (500, 292, 1.0, "spear")):
        skeleton_soldier(svg, x, y, s, weapon)
    svg.add('</g>')
    frame(svg)
    return svg


def helmet(svg, cx, cy, s, team, team_dark):
    svg.add(f'<g transform="translate({cx} {cy}) scale({s}) translate(-110 -90)">')
    svg.shaded("M104 46 C96 30 100 14 116 8 C132 4 146 12 148 24 C138 20 128 24 124 32 C120 38 118 "
               "44 116 48 Z", team, team_dark, (-4, -2), 5)
    svg.shaded("M64 80 C64 56 84 42 110 42 C136 42 156 56 156 80 C146 76 130 74 110 74 C90 74 74 76 "
               "64 80 Z", team, team_dark, (-6, -4), 5)
    svg.add('</g>')


def hat(svg, cx, cy, s, color, shade, pointed):
    svg.add(f'<g transform="translate({cx} {cy}) scale({s}) translate(-110 -90)">')
    if pointed:
        svg.shaded("M60 72 C80 62 140 62 160 72 L128 58 L118 6 L96 56 Z", color, shade, (-5, -4), 5)
    else:
        svg.shaded("M62 70 C62 44 86 34 110 34 C134 34 158 44 158 70 C140 64 80 64 62 70 Z", color,
                   shade, (-5, -4), 5)
        svg.shaded("M140 40 C160 16 176 10 186 8 C178 22 168 36 150 50 Z", "#fff8ea", "#e9c48a",
                   (-2, -2), 4)
    svg.add('</g>')


def panel_cats():
    svg = Svg(PW, PH, "Comic, first chapter, panel 2: in the village square the knight, the archer "
              "and the mage look up, ready.")
    clip_panel(svg)
    svg.defs.append('<radialGradient id="sun" cx="0.5" cy="0.3" r="0.8"><stop offset="0" '
                    'stop-color="#fff7d6"/><stop offset="1" stop-color="#7cc4ee"/></radialGradient>')
    svg.add('<g clip-path="url(#panel)">')
    svg.add(f'<rect width="{PW}" height="{PH}" fill="url(#sun)"/>')
    hills(svg, "#8fd66a", "#5fae44", 300, 5, 20)
    # Bunting over the square.
    svg.add(f'<path d="M0 40 Q440 120 880 40" fill="none" stroke="{OUTLINE}" stroke-width="4"/>')
    for i in range(1, 14):
        x = i * 880 / 14
        y = 40 + 80 * math.sin(math.pi * x / 880) * 0.95
        color = ("#3d8bfd", "#f04438", "#4fc23a", "#ffc62a", "#9d4fe2", "#ff6fb4")[i % 6]
        svg.add(f'<path d="M{x - 18:.0f} {y - 4:.0f} L{x + 18:.0f} {y - 4:.0f} L{x:.0f} {y + 32:.0f} '
                f'Z" fill="{color}" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>')
    for cx, fur, shade, kind in ((220, "#ffb35c", "#e0843a", "archer"),
                                 (440, "#f6f1f7", "#cdbfdc", "knight"),
                                 (660, "#6b6480", "#4a4460", "mage")):
        big = 1.9 if kind == "knight" else 1.6
        cy = 250 if kind == "knight" else 270
        svg.add(f'<ellipse cx="{cx}" cy="{cy + 120}" rx="{110 * big / 1.6:.0f}" ry="26" '
                f'fill="{OUTLINE}" opacity="0.2"/>')
        team = {"archer": ("#4fc23a", "#2a8a2e"), "knight": ("#3d8bfd", "#1f58c4"),
                "mage": ("#9d4fe2", "#6629a6")}[kind]
        svg.shaded(f"M{cx - 60 * big / 1.6:.0f} {cy + 130} C{cx - 60 * big / 1.6:.0f} {cy + 60} "
                   f"{cx + 60 * big / 1.6:.0f} {cy + 60} {cx + 60 * big / 1.6:.0f} {cy + 130} Z",
                   team[0], team[1], (-6, -6), 5)
        cat_face(svg, cx, cy, big, fur, shade)
        if kind == "knight":
            helmet(svg, cx, cy, big, *team)
            svg.shaded(f"M{cx + 120} {cy + 60} L{cx + 128} {cy - 150} C{cx + 130} {cy - 160} "
                       f"{cx + 136} {cy - 160} {cx + 138} {cy - 150} L{cx + 140} {cy + 60} Z",
                       "#dfe7f0", "#8e9fb8", (-3, -2), 5)
        else:
            hat(svg, cx, cy, big, *team, kind == "mage")
    svg.add('</g>')
    frame(svg)
    return svg


def cat_from_behind(svg, cx, cy, s, kind):
    """One of the three heroes seen from behind: cape, ears, hat or helmet, tail and weapon."""
    team, shade = HERO_COLOURS[kind]
    svg.add(f'<g transform="translate({cx} {cy}) scale({s})">')
    svg.add(f'<ellipse cx="0" cy="44" rx="30" ry="7" fill="{OUTLINE}" opacity="0.2"/>')
    if kind == "archer":
        svg.add(f'<path d="M-30 -30 C-48 0 -44 30 -26 44" fill="none" stroke="{OUTLINE}" '
                f'stroke-width="9" stroke-linecap="round"/><path d="M-30 -30 C-48 0 -44 30 -26 '
                f'44" fill="none" stroke="#9a7656" stroke-width="4" stroke-linecap="round"/>')
    elif kind == "knight":
        svg.shaded("M26 30 L30 -52 L36 -52 L38 30 Z", "#dfe7f0", "#8e9fb8", (-2, -2), 4)
    else:
        svg.add(f'<path d="M30 40 L36 -46" stroke="{OUTLINE}" stroke-width="9" '
                f'stroke-linecap="round"/><path d="M30 40 L36 -46" stroke="#9a7656" '
                f'stroke-width="4" stroke-linecap="round"/><circle cx="36" cy="-50" r="8" '
                f'fill="#7ad8f0" stroke="{OUTLINE}" stroke-width="4"/>')
    svg.shaded("M-28 42 C-30 10 -20 2 0 2 C20 2 30 10 28 42 Z", team, shade, (-3, -3), 5)
    svg.shaded(circle_d(0, -10, 24), "#f6f1f7", "#cdbfdc", (-3, -3), 5)
    for sx in (-1, 1):
        svg.shaded(f"M{sx * 22} -16 L{sx * 18} -44 L{sx * 4} -30 Z", "#f6f1f7", "#cdbfdc",
                   (-2, -2), 4, extra=f'<path d="M{sx * 17} -22 L{sx * 15} -36 L{sx * 8} -29 Z" '
                                     f'fill="#ff9fb8"/>')
    if kind == "knight":
        svg.shaded("M-24 -14 C-24 -36 24 -36 24 -14 C14 -18 -14 -18 -24 -14 Z", team, shade,
                   (-3, -2), 4)
    elif kind == "mage":
        svg.shaded("M-26 -18 C-14 -24 14 -24 26 -18 L10 -26 L4 -62 L-10 -26 Z", team, shade,
                   (-3, -2), 4)
    else:
        svg.shaded("M-24 -16 C-24 -38 24 -38 24 -16 C14 -20 -14 -20 -24 -16 Z", team, shade,
                   (-3, -2), 4)
    svg.add(f'<path d="M20 36 C42 32 46 10 38 -2" fill="none" stroke="{OUTLINE}" '
            f'stroke-width="11" stroke-linecap="round"/><path d="M20 36 C42 32 46 10 38 -2" '
            f'fill="none" stroke="#f6f1f7" stroke-width="5" stroke-linecap="round"/></g>')


def panel_road():
    svg = Svg(PW, PH, "Comic, first chapter, panel 3: the three set out up the road; where they pass, "
              "the gloom draws back and flowers open.")
    clip_panel(svg)
    svg.defs.append('<linearGradient id="morning" x1="0" y1="0" x2="0" y2="1"><stop offset="0" '
                    'stop-color="#7cc4ee"/><stop offset="1" stop-color="#e6f5ee"/></linearGradient>')
    svg.defs.append('<filter id="fog" x="-20%" y="-20%" width="140%" height="140%">'
                    '<feGaussianBlur stdDeviation="14"/></filter>')
    svg.add('<g clip-path="url(#panel)">')
    svg.add(f'<rect width="{PW}" height="{PH}" fill="url(#morning)"/>')
    rnd = random.Random(8)
    fog = "".join(f'<ellipse cx="{rnd.uniform(300, 900):.0f}" cy="{rnd.uniform(20, 150):.0f}" '
                  f'rx="{rnd.uniform(80, 140):.0f}" ry="{rnd.uniform(40, 70):.0f}"/>'
                  for _ in range(10))
    svg.add(f'<g filter="url(#fog)" fill="#44236c" opacity="0.7">{fog}</g>')
    hills(svg, "#8fd66a", "#5fae44", 170, 9, 30)
    svg.add(f'<path d="M330 400 C360 320 520 300 560 250 C600 200 540 180 560 150" fill="none" '
            f'stroke="{OUTLINE}" stroke-width="96" stroke-linecap="round"/><path d="M330 400 C360 '
            f'320 520 300 560 250 C600 200 540 180 560 150" fill="none" stroke="#e9c48a" '
            f'stroke-width="80" stroke-linecap="round"/>')
    for x, y in ((120, 330), (760, 320), (180, 250), (690, 240), (80, 210), (800, 210)):
        svg.add(f'<circle cx="{x}" cy="{y}" r="9" fill="#ff6fb4" stroke="{OUTLINE}" '
                f'stroke-width="3"/><circle cx="{x}" cy="{y}" r="3" fill="#ffd45a"/>')
    # The three seen from behind, walking up the road.
    for cx, cy, s, kind in ((400, 330, 1.5, "archer"), (490, 300, 1.6, "knight"),
                            (585, 335, 1.45, "mage")):
        cat_from_behind(svg, cx, cy, s, kind)
    svg.add('</g>')
    frame(svg)
    return svg


def pine(svg, x, y, s, color="#2a6e45", shade="#1f5e40"):
    svg.add(f'<g transform="translate({x} {y}) scale({s})">')
    svg.shaded("M0 -120 L40 -40 L22 -40 L56 30 L-56 30 L-22 -40 L-40 -40 Z", color, shade, (-5, -4), 5)
    svg.add(f'<rect x="-8" y="30" width="16" height="26" fill="#6c3f2b" stroke="{OUTLINE}" '
            f'stroke-width="4"/></g>')


def panel_arrival():
    svg = Svg(PW, PH, "Comic, second chapter, panel 1: the portal sets the three cats down at the "
              "edge of a dark wood.")
    clip_panel(svg)
    svg.defs.append('<radialGradient id="swirl" cx="0.5" cy="0.5" r="0.5"><stop offset="0" '
                    'stop-color="#fff3ff"/><stop offset="0.5" stop-color="#cc9ef6"/><stop offset="1" '
                    'stop-color="#6629a6"/></radialGradient>')
    svg.add('<g clip-path="url(#panel)">')
    svg.add(f'<rect width="{PW}" height="{PH}" fill="#3f5a6e"/>')
    for i, x in enumerate(range(-20, 900, 90)):
        pine(svg, x, 250 + (i % 2) * 30, 1.1 + (i % 3) * 0.15, "#2f4f4a", "#223a38")
    hills(svg, "#4f8a4a", "#3a6a3c", 330, 12, 15)
    svg.add(f'<ellipse cx="220" cy="220" rx="110" ry="140" fill="url(#swirl)" stroke="{OUTLINE}" '
            f'stroke-width="7"/>')
    # The three just out of the portal, looking about: bodies in their colours, hat and helmet.
    for cx, cy, kind in ((370, 300, "archer"), (460, 280, "knight"), (550, 302, "mage")):
        team, shade = HERO_COLOURS[kind]
        svg.add(f'<ellipse cx="{cx}" cy="{cy + 62}" rx="44" ry="9" fill="{OUTLINE}" opacity="0.25"/>')
        svg.shaded(f"M{cx - 34} {cy + 62} C{cx - 36} {cy + 14} {cx - 22} {cy + 4} {cx} {cy + 4} "
                   f"C{cx + 22} {cy + 4} {cx + 36} {cy + 14} {cx + 34} {cy + 62} Z", team, shade,
                   (-4, -4), 5)
        cat_face(svg, cx, cy - 22, 0.6, "#f6f1f7", "#cdbfdc")
        if kind == "knight":
            helmet(svg, cx, cy - 22, 0.6, team, shade)
        else:
            hat(svg, cx, cy - 22, 0.6, team, shade, kind == "mage")
    svg.add('</g>')
    frame(svg)
    return svg


def panel_watch():
    svg = Svg(PW, PH, "Comic, second chapter, panel 2: among the trees a skeleton keeps watch, its "
              "staff glowing green.")
    clip_panel(svg)
    svg.defs.append('<filter id="glow" x="-50%" y="-50%" width="200%" height="200%">'
                    '<feGaussianBlur stdDeviation="10"/></filter>')
    svg.add('<g clip-path="url(#panel)">')
    svg.add(f'<rect width="{PW}" height="{PH}" fill="#2f3f52"/>')
    for x in (60, 180, 700, 820):
        pine(svg, x, 300, 1.6, "#2f4f4a", "#223a38")
    hills(svg, "#3a6a3c", "#2a4f30", 340, 14, 10)
    svg.add(f'<path d="M560 380 L600 60" stroke="{OUTLINE}" stroke-width="18" stroke-linecap="round"/>'
            f'<path d="M560 380 L600 60" stroke="#9a7656" stroke-width="9" stroke-linecap="round"/>')
    svg.add('<circle cx="602" cy="52" r="34" fill="#7dff8a" filter="url(#glow)"/>')
    svg.add(f'<path d="M602 24 L620 52 L602 80 L584 52 Z" fill="#a8ffb0" stroke="{OUTLINE}" '
            f'stroke-width="5" stroke-linejoin="round"/>')
    svg.shaded("M360 400 C360 300 520 300 520 400 Z", "#6f6688", "#4a4360", (-6, -6), 6)
    skull(svg, 440, 230, 2.4)
    svg.shaded("M350 200 C360 120 520 120 530 200 C500 180 380 180 350 200 Z", "#4f9a3a", "#2a6a2e",
               (-6, -4), 6)
    svg.add('</g>')
    frame(svg)
    return svg


def panel_castle():
    svg = Svg(PW, PH, "Comic, second chapter, panel 3: far up the forest road stands the cats' "
              "castle, its flag torn; the three look up at it.")
    clip_panel(svg)
    svg.defs.append('<linearGradient id="sky2" x1="0" y1="0" x2="0" y2="1"><stop offset="0" '
                    'stop-color="#5d4a80"/><stop offset="1" stop-color="#b5e0f4"/></linearGradient>')
    svg.add('<g clip-path="url(#panel)">')
    svg.add(f'<rect width="{PW}" height="{PH}" fill="url(#sky2)"/>')
    castle(svg, 440, 262, 0.85, "#c9bfdc", "#9d90b4", flag_torn=True)
    hills(svg, "#5fae44", "#3f8a3a", 250, 16, 20)
    for i, x in enumerate((60, 150, 740, 830)):
        pine(svg, x, 330, 1.3, "#3f9a5a", "#2a6e45")
    for cx, kind in ((370, "archer"), (440, "knight"), (510, "mage")):
        cat_from_behind(svg, cx, 372, 1.2, kind)
    svg.add('</g>')
    frame(svg)
    return svg


def page_back():
    svg = Svg(500, 720, "The paper behind a comic page; drawn at half size, shown twice as large.")
    svg.add(f'<rect x="6" y="6" width="488" height="708" rx="26" fill="#fff8ea" stroke="{OUTLINE}" '
            f'stroke-width="6"/><rect x="16" y="16" width="468" height="688" rx="20" fill="none" '
            f'stroke="#e9c48a" stroke-width="4"/>')
    return svg


def write_chapter(chapter, level_id, panels):
    parts = []
    for i, panel in enumerate(panels):
        name = f"ch{chapter}_panel_{i + 1}"
        panel.write(os.path.join(ROOT, name + ".svg"))
        parts.append({"Sprite": f"comics/{name}", "X": 0, "Y": 460 - 460 * i,
                      "ShowDelay": round(0.2 + 0.9 * i, 2), "ShowTime": 0.5})
    page = {"LevelId": level_id, "Background": "comics/page", "W": 1000, "H": 1440, "Parts": parts}
    # The chapter's other comic pages (those of later levels) are drawn by hand: they stay.
    path = os.path.join(PAGES, f"ChapterComics{chapter}.json")
    pages = []
    if os.path.exists(path):
        with open(path) as old:
            pages = [p for p in json.load(old)["Pages"] if p["LevelId"] != level_id]
    comics = {"Pages": sorted(pages + [page], key=lambda p: p["LevelId"])}
    with open(path, "w") as out:
        out.write(json.dumps(comics, indent=2) + "\n")


def main():
    os.makedirs(ROOT, exist_ok=True)
    page_back().write(os.path.join(ROOT, "page.svg"))
    write_chapter(0, 0, [panel_gloom(), panel_cats(), panel_road()])
    write_chapter(1, 1001, [panel_arrival(), panel_watch(), panel_castle()])


if __name__ == "__main__":
    main()
