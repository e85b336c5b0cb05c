#!/usr/bin/env python3
"""Writes the world map's scenery into content/art/map/: the props that stand on the chapter pages
(trees, bushes, rocks, flowers, fences, cottages, the bridge, the castle), the skeleton army's
gloom that covers the land not yet won, and the chapter doors. Run it again after changing the
look here; the content build only reads the SVGs."""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from map_svg import OUTLINE, Svg, circle_d, ellipse_d  # noqa: E402

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "art", "map")
# How much of a gloom sheet's height fades out at its top and at its bottom.
FOG_FADE = 0.2
LEAF = ("#5cb349", "#3f8f3c", "#8fd66a")
PINE = ("#3f9a5a", "#2a6e45", "#72c98a")
WOOD = ("#9a6040", "#6c3f2b")
STONE = ("#cfc8dc", "#8e86a3")
ROOF_RED = ("#f04438", "#b0222b")
ROOF_BLUE = ("#3d8bfd", "#1f58c4")
PLASTER = ("#fff8ea", "#e9d3b0")


def shadow(svg, cx, cy, rx, ry, opacity=0.2):
    svg.add(f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{OUTLINE}" '
            f'opacity="{opacity}"/>')


def blob_d(cx, cy, r, lumps, seed, squash=1.0):
    """A round, lumpy outline (a tree crown, a bush): `lumps` bumps around a circle."""
    rnd = random.Random(seed)
    pts = []
    for i in range(lumps):
        a = 2 * math.pi * i / lumps - math.pi / 2
        rr = r * (0.92 + 0.1 * rnd.random())
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a) * squash))
    d = f"M{pts[0][0]:.1f} {pts[0][1]:.1f}"
    for i in range(lumps):
        a, b = pts[i], pts[(i + 1) % lumps]
        mid_a = 2 * math.pi * (i + 0.5) / lumps - math.pi / 2
        bulge = r * 1.18
        cx2 = cx + bulge * math.cos(mid_a)
        cy2 = cy + bulge * math.sin(mid_a) * squash
        d += f" Q{cx2:.1f} {cy2:.1f} {b[0]:.1f} {b[1]:.1f}"
    return d + " Z"


def tree_oak(name="tree_oak", leaf=LEAF, seed=1, fruit=None):
    svg = Svg(190, 230, "A round leafy tree of the meadows.")
    shadow(svg, 95, 214, 62, 13)
    svg.shaded("M84 150 C86 176 82 198 76 212 L114 212 C108 198 104 176 106 150 Z", *WOOD,
               (-4, -2), 5)
    svg.shaded(blob_d(95, 92, 76, 9, seed, 0.92), leaf[0], leaf[1], (-8, -8), 5,
               extra=f'<path d="{blob_d(78, 70, 34, 7, seed + 1)}" fill="{leaf[2]}" opacity="0.55"/>')
    if fruit:
        for x, y in ((60, 100), (120, 70), (130, 118), (90, 128), (70, 62)):
            svg.add(f'<circle cx="{x}" cy="{y}" r="8" fill="{fruit}" stroke="{OUTLINE}" '
                    f'stroke-width="3"/><circle cx="{x - 2}" cy="{y - 3}" r="2.2" fill="#fff"/>')
    svg.write(os.path.join(ROOT, name + ".svg"))


def tree_pine(name="tree_pine", leaf=PINE):
    svg = Svg(150, 250, "A tall pine of the forest.")
    shadow(svg, 75, 236, 46, 11)
    svg.shaded("M66 196 L66 232 L84 232 L84 196 Z", *WOOD, (-3, -2), 5)
    for i, (top, half, bottom) in enumerate(((14, 40, 90), (50, 54, 146), (96, 68, 204))):
        d = (f"M75 {top} C80 {top + 20} {75 + half * 0.6} {bottom - 30} {75 + half} {bottom} "
             f"C{75 + half * 0.4} {bottom + 10} {75 - half * 0.4} {bottom + 10} {75 - half} {bottom} "
             f"C{75 - half * 0.6} {bottom - 30} 70 {top + 20} 75 {top} Z")
        svg.shaded(d, leaf[0], leaf[1], (-6, -4), 5)
    svg.add(f'<path d="M62 60 C58 70 54 78 50 84" stroke="{leaf[2]}" stroke-width="5" fill="none" '
            f'stroke-linecap="round" opacity="0.8"/>')
    svg.write(os.path.join(ROOT, name + ".svg"))


def bush(name="bush", seed=3, flowers=None):
    svg = Svg(140, 90, "A low round bush.")
    shadow(svg, 70, 80, 58, 8)
    svg.shaded(blob_d(70, 50, 52, 7, seed, 0.62), LEAF[0], LEAF[1], (-6, -6), 5,
               extra=f'<path d="{blob_d(54, 40, 20, 5, seed)}" fill="{LEAF[2]}" opacity="0.55"/>')
    if flowers:
        for x, y in ((40, 48), (78, 34), (100, 56), (62, 62)):
            svg.add(f'<circle cx="{x}" cy="{y}" r="6" fill="{flowers}" stroke="{OUTLINE}" '
                    f'stroke-width="2.5"/><circle cx="{x}" cy="{y}" r="2" fill="#ffe787"/>')
    svg.write(os.path.join(ROOT, name + ".svg"))


def rock(name="rock", w=120, h=86):
    svg = Svg(w, h, "A grey boulder.")
    shadow(svg, w / 2, h - 8, w * 0.44, 7)
    d = (f"M{w * 0.12} {h - 12} C{w * 0.06} {h * 0.5} {w * 0.24} {h * 0.14} {w * 0.48} {h * 0.12} "
         f"C{w * 0.76} {h * 0.1} {w * 0.94} {h * 0.42} {w * 0.9} {h - 12} Z")
    svg.shaded(d, *STONE, (-6, -6), 5)
    svg.add(f'<path d="M{w * 0.3} {h * 0.32} C{w * 0.36} {h * 0.24} {w * 0.44} {h * 0.22} '
            f'{w * 0.5} {h * 0.22}" stroke="#fff" stroke-width="4" fill="none" '
            f'stroke-linecap="round" opacity="0.7"/>')
    svg.add(f'<path d="M{w * 0.62} {h * 0.5} L{w * 0.7} {h * 0.62} L{w * 0.66} {h * 0.74}" '
            f'stroke="{OUTLINE}" stroke-width="3" fill="none" stroke-linecap="round" '
            f'stroke-linejoin="round"/>')
    svg.write(os.path.join(ROOT, name + ".svg"))


def flowers(name, petal):
    svg = Svg(100, 60, "A patch of meadow flowers.")
    rnd = random.Random(name)
    for i in range(7):
        x = 12 + i * 12 + rnd.uniform(-3, 3)
        y = 28 + rnd.uniform(-10, 14)
        svg.add(f'<path d="M{x} {y + 4} L{x + rnd.uniform(-3, 3):.1f} 56" stroke="#2a8a2e" '
                f'stroke-width="3"/>')
        for k in range(5):
            a = 2 * math.pi * k / 5
            svg.add(f'<circle cx="{x + 5 * math.cos(a):.1f}" cy="{y + 5 * math.sin(a):.1f}" r="4.4" '
                    f'fill="{petal}" stroke="{OUTLINE}" stroke-width="2"/>')
        svg.add(f'<circle cx="{x}" cy="{y}" r="3.2" fill="#ffd45a" stroke="{OUTLINE}" '
                f'stroke-width="1.5"/>')
    svg.write(os.path.join(ROOT, name + ".svg"))


def grass(name="grass_tuft"):
    svg = Svg(70, 44, "A tuft of tall grass.")
    svg.shaded("M8 40 C12 28 14 18 12 6 C20 16 24 26 26 34 C28 22 32 12 36 2 C40 14 42 26 42 36 "
               "C46 26 52 18 60 12 C58 22 56 32 58 40 Z", "#72c152", "#4f9a3a", (-3, -3), 4)
    svg.write(os.path.join(ROOT, name + ".svg"))


def mushrooms():
    svg = Svg(80, 66, "Two red-capped mushrooms.")
    shadow(svg, 40, 58, 32, 6)
    for x, y, s in ((28, 30, 1.0), (56, 42, 0.7)):
        svg.add(f'<g transform="translate({x} {y}) scale({s})">')
        svg.shaded("M-8 4 L-9 24 L9 24 L8 4 Z", "#fff8ea", "#e9d3b0", (-2, -2), 4)
        svg.shaded("M-22 6 C-22 -12 -10 -20 0 -20 C10 -20 22 -12 22 6 Z", *ROOF_RED, (-4, -4), 4,
                   extra='<circle cx="-8" cy="-6" r="4" fill="#fff"/><circle cx="7" cy="-10" r="3" '
                         'fill="#fff"/><circle cx="10" cy="0" r="2.6" fill="#fff"/>')
        svg.add('</g>')
    svg.write(os.path.join(ROOT, "mushrooms.svg"))


def fence():
    svg = Svg(210, 84, "A short run of wooden fence.")
    shadow(svg, 105, 76, 96, 6, 0.15)
    for x in (14, 70, 126, 182):
        svg.shaded(f"M{x} 16 L{x + 8} 8 L{x + 16} 16 L{x + 16} 74 L{x} 74 Z", *WOOD, (-3, -3), 4)
    for y in (28, 52):
        svg.shaded(f"M6 {y} L204 {y - 4} L204 {y + 8} L6 {y + 12} Z", "#b97a52", WOOD[1], (-2, -2), 4)
    svg.write(os.path.join(ROOT, "fence.svg"))


def haystack():
    svg = Svg(130, 120, "A round haystack.")
    shadow(svg, 65, 108, 56, 9)
    svg.shaded("M10 104 C10 50 34 14 65 14 C96 14 120 50 120 104 Z", "#ffd45a", "#d89a1e", (-6, -6),
               5, extra='<path d="M30 90 C34 64 44 44 58 32 M62 96 C62 70 68 48 80 34 M90 96 '
                        'C92 76 96 64 104 54" stroke="#d89a1e" stroke-width="4" fill="none" '
                        'stroke-linecap="round"/>')
    svg.write(os.path.join(ROOT, "haystack.svg"))


def stump():
    svg = Svg(90, 66, "A tree stump.")
    shadow(svg, 45, 58, 38, 6)
    svg.shaded("M14 54 L18 22 L72 22 L76 54 C60 60 30 60 14 54 Z", *WOOD, (-4, -2), 5)
    svg.shaded(ellipse_d(45, 22, 27, 10), "#e9c48a", "#c99a62", (-2, -2), 4,
               extra='<ellipse cx="45" cy="22" rx="14" ry="5" fill="none" stroke="#c99a62" '
                     'stroke-width="2.5"/>')
    svg.write(os.path.join(ROOT, "stump.svg"))


def reeds():
    svg = Svg(80, 100, "Reeds at the water's edge.")
    for x, h, lean in ((18, 70, -6), (34, 90, 2), (50, 78, 6), (64, 60, 10)):
        svg.add(f'<path d="M{x} 98 Q{x + lean / 2} {98 - h / 2} {x + lean} {98 - h}" fill="none" '
                f'stroke="{OUTLINE}" stroke-width="8" stroke-linecap="round"/>'
                f'<path d="M{x} 98 Q{x + lean / 2} {98 - h / 2} {x + lean} {98 - h}" fill="none" '
                f'stroke="#5fae44" stroke-width="3.5" stroke-linecap="round"/>')
        if h > 70:
            svg.add(f'<rect x="{x + lean - 5}" y="{98 - h - 4}" width="10" height="24" rx="5" '
                    f'fill="#9a6040" stroke="{OUTLINE}" stroke-width="3"/>')
    svg.write(os.path.join(ROOT, "reeds.svg"))


def lily():
    svg = Svg(90, 50, "Lily pads on the water.")
    for x, y, r in ((28, 28, 20), (64, 22, 14)):
        ry = r * 0.62
        svg.shaded(f"M{x} {y} L{x + r * 0.94:.1f} {y - ry * 0.34:.1f} A{r} {ry:.1f} 0 1 0 "
                   f"{x + r * 0.94:.1f} {y + ry * 0.34:.1f} Z", "#72c152", "#4f9a3a", (-2, -2), 4)
    svg.add(f'<circle cx="30" cy="24" r="6" fill="#ffb3d9" stroke="{OUTLINE}" stroke-width="2.5"/>')
    svg.write(os.path.join(ROOT, "lily.svg"))


def house_body(svg, x, y, w, h, walls, roof, roof_h, door=True, windows=2, chimney=False):
    """A cottage front: walls from (x, y) w by h, a pitched roof of height roof_h on top."""
    if chimney:
        svg.shaded(f"M{x + w * 0.68} {y - roof_h * 0.7} L{x + w * 0.68} {y - roof_h * 1.05} "
                   f"L{x + w * 0.82} {y - roof_h * 1.05} L{x + w * 0.82} {y - roof_h * 0.35} Z",
                   *STONE, (-3, -3), 5)
    svg.shaded(f"M{x} {y} L{x + w} {y} L{x + w} {y + h} L{x} {y + h} Z", *walls, (-6, -4), 5)
    svg.shaded(f"M{x - 14} {y + 6} L{x + w / 2} {y - roof_h} L{x + w + 14} {y + 6} Z", *roof,
               (-6, -6), 5, extra=f'<path d="M{x + 8} {y - 10} L{x + w / 2} {y - roof_h + 18}" '
                                  f'stroke="#ffffff" stroke-width="4" opacity="0.45" '
                                  f'stroke-linecap="round"/>')
    if door:
        dw = w * 0.24
        svg.shaded(f"M{x + w / 2 - dw / 2} {y + h} L{x + w / 2 - dw / 2} {y + h - dw * 1.3} "
                   f"A{dw / 2} {dw / 2} 0 0 1 {x + w / 2 + dw / 2} {y + h - dw * 1.3} "
                   f"L{x + w / 2 + dw / 2} {y + h} Z", *WOOD, (-3, -3), 4)
    for i in range(windows):
        wx = x + w * (0.2 if i == 0 else 0.8) - 12
        svg.shaded(f"M{wx} {y + h * 0.3} L{wx + 24} {y + h * 0.3} L{wx + 24} {y + h * 0.3 + 24} "
                   f"L{wx} {y + h * 0.3 + 24} Z", "#ffe787", "#d5870e", (-3, -3), 4,
                   extra=f'<path d="M{wx + 12} {y + h * 0.3} L{wx + 12} {y + h * 0.3 + 24} M{wx} '
                         f'{y + h * 0.3 + 12} L{wx + 24} {y + h * 0.3 + 12}" stroke="{OUTLINE}" '
                         f'stroke-width="3"/>')


def cottage(name, roof):
    svg = Svg(200, 190, "A villager's cottage (scenery).")
    shadow(svg, 100, 176, 86, 12)
    house_body(svg, 40, 90, 120, 82, PLASTER, roof, 70, chimney=True)
    svg.write(os.path.join(ROOT, name + ".svg"))


def wall_stone():
    svg = Svg(300, 110, "A run of old dry-stone wall with moss, where a chapter's land ends.")
    shadow(svg, 150, 100, 140, 8, 0.18)
    svg.shaded("M8 96 L8 40 C8 30 16 26 26 26 L274 26 C284 26 292 30 292 40 L292 96 Z", *STONE,
               (-5, -5), 6)
    rnd = random.Random(21)
    joints = []
    for row, y in enumerate((44, 64, 84)):
        joints.append(f"M12 {y + 10} L288 {y + 10}")
        x = 20 + row * 18
        while x < 280:
            joints.append(f"M{x:.0f} {y - 8} L{x + rnd.uniform(-3, 3):.0f} {y + 10}")
            x += rnd.uniform(40, 60)
    svg.add(f'<path d="{" ".join(joints)}" stroke="{STONE[1]}" stroke-width="3" fill="none"/>')
    for x, r in ((40, 20), (150, 16), (250, 22)):
        svg.shaded(blob_d(x, 28, r, 6, x, 0.5), LEAF[0], LEAF[1], (-3, -3), 4)
    svg.write(os.path.join(ROOT, "wall_stone.svg"))


def well():
    svg = Svg(120, 140, "A stone well with a little roof.")
    shadow(svg, 60, 130, 48, 8)
    svg.shaded("M28 50 L32 118 L38 118 L34 50 Z", *WOOD, (-2, -2), 4)
    svg.shaded("M86 50 L82 118 L88 118 L92 50 Z", *WOOD, (-2, -2), 4)
    svg.shaded("M14 54 L60 16 L106 54 Z", *ROOF_RED, (-4, -4), 5)
    svg.shaded("M20 96 C20 86 100 86 100 96 L100 124 C100 134 20 134 20 124 Z", *STONE, (-5, -4), 5,
               extra=f'<path d="M20 108 C40 114 80 114 100 108" stroke="{STONE[1]}" stroke-width="3" '
                     f'fill="none"/>')
    svg.add(f'<ellipse cx="60" cy="94" rx="36" ry="7" fill="#3b2d52" stroke="{OUTLINE}" '
            f'stroke-width="4"/>')
    svg.write(os.path.join(ROOT, "well.svg"))


def signpost():
    svg = Svg(110, 130, "A wooden signpost at a fork of the road.")
    shadow(svg, 55, 122, 30, 6)
    svg.shaded("M50 30 L50 120 L62 120 L62 30 Z", *WOOD, (-3, -2), 5)
    svg.shaded("M10 26 L84 22 L100 36 L84 50 L10 52 Z", "#e9c48a", "#c99a62", (-3, -3), 5)
    svg.shaded("M100 64 L28 62 L12 76 L28 90 L100 88 Z", "#e9c48a", "#c99a62", (-3, -3), 5)
    svg.write(os.path.join(ROOT, "signpost.svg"))


def bridge():
    # Seen from above the river, running up the page: planks across, two rails along.
    svg = Svg(200, 300, "A wooden bridge where the road crosses the river.")
    shadow(svg, 100, 260, 90, 16, 0.18)
    svg.shaded("M40 10 L160 10 L160 290 L40 290 Z", "#b97a52", WOOD[1], (-4, -3), 5)
    for y in range(22, 290, 24):
        svg.add(f'<path d="M42 {y} L158 {y}" stroke="{WOOD[1]}" stroke-width="3"/>')
    for x in (30, 160):
        svg.shaded(f"M{x} 0 L{x + 12} 0 L{x + 12} 300 L{x} 300 Z", *WOOD, (-2, -2), 4)
        for y in (6, 150, 280):
            svg.shaded(circle_d(x + 6, y + 6, 11), *WOOD, (-2, -2), 4)
    svg.write(os.path.join(ROOT, "bridge.svg"))


def castle(name="castle", folder=ROOT,
           comment="The cats' castle on its hill, at the top of the second chapter.",
           wall=("#e8e1f0", "#b7abc9"), joint="#cfc5dd",
           roofs=(("#3d8bfd", "#1f58c4"), ("#f04438", "#b0222b"), ("#9d4fe2", "#6629a6")),
           window="#ffd45a", flag=("#ffc62a", "#d5870e"), gate=WOOD):
    """A walled castle with three towers; the later chapters' strongholds recolour it."""
    svg = Svg(660, 520, comment)
    shadow(svg, 330, 500, 300, 20, 0.18)
    # Curtain wall with crenels, then the towers, the keep and the gate.
    svg.shaded("M90 260 L570 260 L570 490 L90 490 Z", *wall, (-8, -6), 6,
               extra="".join(f'<path d="M90 {y} L570 {y}" stroke="{joint}" stroke-width="3"/>'
                             for y in range(300, 490, 40)))
    for x in range(96, 570, 44):
        svg.shaded(f"M{x} 260 L{x} 236 L{x + 26} 236 L{x + 26} 260 Z", *wall, (-3, -3), 5)
    for cx, top, w, roof in zip((70, 590, 330), (170, 170, 60), (110, 110, 150), roofs):
        svg.shaded(f"M{cx - w / 2} {top + 70} L{cx + w / 2} {top + 70} L{cx + w / 2} 490 "
                   f"L{cx - w / 2} 490 Z", *wall, (-8, -6), 6,
                   extra=f'<path d="M{cx - 6} {top + 130} L{cx - 6} {top + 160} A6 6 0 0 1 {cx + 6} '
                         f'{top + 160} L{cx + 6} {top + 130} Z" fill="{window}" stroke="{OUTLINE}" '
                         f'stroke-width="4"/>')
        svg.shaded(f"M{cx - w / 2 - 14} {top + 76} L{cx} {top - 40} L{cx + w / 2 + 14} {top + 76} Z",
                   roof[0], roof[1], (-8, -6), 6)
        svg.add(f'<path d="M{cx} {top - 40} L{cx} {top - 86}" stroke="{OUTLINE}" stroke-width="6" '
                f'stroke-linecap="round"/>')
        svg.shaded(f"M{cx + 2} {top - 86} L{cx + 44} {top - 76} L{cx + 2} {top - 62} Z", *flag,
                   (-3, -3), 5)
    svg.shaded("M280 490 L280 400 C280 370 380 370 380 400 L380 490 Z", *gate, (-5, -4), 6,
               extra="".join(f'<path d="M{x} 380 L{x} 490" stroke="{gate[1]}" stroke-width="4"/>'
                             for x in (305, 330, 355)))
    svg.write(os.path.join(folder, name + ".svg"))


def gloom(name, seed, w=540, h=360):
    """A sheet of the skeleton army's gloom, drawn at half size (it is shown stretched over its zone):
    a band of violet fog, even in the middle and fading over the top and bottom fifths so that
    neighbouring zones blend, with darker and lighter drifts, dead trees, grave stones and a torn
    banner, ember eyes in the dark."""
    svg = Svg(w, h, "The skeleton army's gloom over land not yet won; shown stretched over its zone.")
    rnd = random.Random(seed)
    svg.defs.append('<linearGradient id="band" x1="0" y1="0" x2="0" y2="1">'
                    '<stop offset="0" stop-color="#44236c" stop-opacity="0"/>'
                    f'<stop offset="{FOG_FADE}" stop-color="#44236c" stop-opacity="1"/>'
                    f'<stop offset="{1 - FOG_FADE}" stop-color="#44236c" stop-opacity="1"/>'
                    '<stop offset="1" stop-color="#44236c" stop-opacity="0"/></linearGradient>')
    svg.defs.append('<filter id="fog" x="-30%" y="-30%" width="160%" height="160%">'
                    '<feGaussianBlur stdDeviation="14"/></filter>')
    svg.defs.append('<filter id="soft" x="-30%" y="-30%" width="160%" height="160%">'
                    '<feGaussianBlur stdDeviation="4"/></filter>')
    svg.add(f'<rect x="0" y="0" width="{w}" height="{h}" fill="url(#band)" opacity="0.74"/>')
    drifts = []
    for i in range(14):
        x = rnd.uniform(0, w)
        y = rnd.uniform(0.3, 0.7) * h
        color = "#6629a6" if i % 2 else "#2b2135"
        drifts.append(f'<ellipse cx="{x:.0f}" cy="{y:.0f}" rx="{rnd.uniform(50, 90):.0f}" '
                      f'ry="{rnd.uniform(20, 34):.0f}" fill="{color}"/>')
    svg.add(f'<g filter="url(#fog)" opacity="0.3">{"".join(drifts)}</g>')
    # The dead things, small (they are doubled in size when shown).
    for i in range(3):
        x = rnd.uniform(0.12, 0.88) * w
        y = rnd.uniform(0.42, 0.66) * h
        kind = (seed + i) % 3
        if kind == 0:  # a dead tree
            svg.add(f'<g transform="translate({x:.0f} {y:.0f})" opacity="0.9">'
                    f'<path d="M-4 20 L-2 -14 L-16 -30 M-2 -8 L12 -26 L20 -28 M4 -20 L6 -36" '
                    f'stroke="{OUTLINE}" stroke-width="9" fill="none" stroke-linecap="round"/>'
                    f'<path d="M-4 20 L-2 -14 L-16 -30 M-2 -8 L12 -26 L20 -28 M4 -20 L6 -36" '
                    f'stroke="#5d4a80" stroke-width="4" fill="none" stroke-linecap="round"/></g>')
        elif kind == 1:  # a grave stone
            svg.add(f'<g transform="translate({x:.0f} {y:.0f})" opacity="0.9">'
                    f'<path d="M-12 16 L-12 -6 C-12 -18 12 -18 12 -6 L12 16 Z" fill="#6f6688" '
                    f'stroke="{OUTLINE}" stroke-width="4"/><path d="M0 -8 L0 6 M-5 -2 L5 -2" '
                    f'stroke="{OUTLINE}" stroke-width="3"/></g>')
        else:  # a torn banner of the army on a pole
            svg.add(f'<g transform="translate({x:.0f} {y:.0f})" opacity="0.92">'
                    f'<path d="M0 24 L0 -34" stroke="{OUTLINE}" stroke-width="6"/>'
                    f'<path d="M0 -32 L22 -30 L20 -10 L14 -14 L8 -6 L0 -10 Z" fill="#564852" '
                    f'stroke="{OUTLINE}" stroke-width="3.5" stroke-linejoin="round"/>'
                    f'<circle cx="10" cy="-20" r="4" fill="#efe6d2"/></g>')
    for i in range(2):
        x = rnd.uniform(0.15, 0.85) * w
        y = rnd.uniform(0.35, 0.6) * h
        svg.add(f'<g filter="url(#soft)"><circle cx="{x - 5:.0f}" cy="{y:.0f}" r="5" '
                f'fill="#ff9a3c"/><circle cx="{x + 5:.0f}" cy="{y:.0f}" r="5" fill="#ff9a3c"/></g>'
                f'<circle cx="{x - 5:.0f}" cy="{y:.0f}" r="1.8" fill="#ffe2b8"/>'
                f'<circle cx="{x + 5:.0f}" cy="{y:.0f}" r="1.8" fill="#ffe2b8"/>')
    svg.write(os.path.join(ROOT, name + ".svg"))


def gloom_wisp():
    svg = Svg(96, 96, "A wisp of the gloom's smoke, drifting up from land not yet won.")
    svg.defs.append('<filter id="b" x="-40%" y="-40%" width="180%" height="180%">'
                    '<feGaussianBlur stdDeviation="7"/></filter>')
    svg.add('<g filter="url(#b)"><circle cx="48" cy="54" r="26" fill="#3b2d52" opacity="0.75"/>'
            '<circle cx="38" cy="44" r="16" fill="#6629a6" opacity="0.5"/></g>')
    svg.write(os.path.join(ROOT, "gloom_wisp.svg"))


def door_next():
    """The gate to the next chapter: a stone arch holding a swirling portal."""
    svg = Svg(360, 400, "The door to the next chapter: a stone arch with a swirling portal.")
    svg.defs.append('<radialGradient id="swirl" cx="0.5" cy="0.55" r="0.6"><stop offset="0" '
                    'stop-color="#fff3ff"/><stop offset="0.35" stop-color="#cc9ef6"/><stop '
                    'offset="0.8" stop-color="#6629a6"/><stop offset="1" stop-color="#3b2d52"/>'
                    '</radialGradient>')
    shadow(svg, 180, 384, 160, 14)
    arch_outer = "M30 384 L30 170 C30 80 100 24 180 24 C260 24 330 80 330 170 L330 384 Z"
    svg.shaded(arch_outer, *STONE, (-8, -8), 6)
    inner = "M86 384 L86 184 C86 122 128 84 180 84 C232 84 274 122 274 184 L274 384 Z"
    svg.add(f'<path d="{inner}" fill="url(#swirl)" stroke="{OUTLINE}" stroke-width="6"/>')
    spiral = []
    for k in range(3):
        pts = []
        for i in range(40):
            t = i / 39
            a = t * 4.2 + k * 2.1
            r = 8 + t * 80
            pts.append(f"{180 + r * math.cos(a):.1f} {236 + r * math.sin(a) * 1.3:.1f}")
        spiral.append("M" + " L".join(pts))
    svg.defs.append(f'<clipPath id="gate"><path d="{inner}"/></clipPath>')
    svg.add(f'<g clip-path="url(#gate)"><path d="{" ".join(spiral)}" fill="none" stroke="#ffffff" '
            f'stroke-width="6" stroke-linecap="round" opacity="0.55"/></g>')
    # Stones of the arch, a keystone with a paw, and moss.
    for a in range(0, 181, 30):
        r1, r2 = 96, 150
        ang = math.radians(180 + a)
        svg.add(f'<path d="M{180 + r1 * math.cos(ang):.1f} {184 + r1 * math.sin(ang) * 1.05:.1f} '
                f'L{180 + r2 * math.cos(ang):.1f} {184 + r2 * math.sin(ang) * 1.05:.1f}" '
                f'stroke="{STONE[1]}" stroke-width="4" stroke-linecap="round"/>')
    for y in (240, 300, 350):
        svg.add(f'<path d="M34 {y} L82 {y} M278 {y} L326 {y}" stroke="{STONE[1]}" stroke-width="4"/>')
    svg.shaded("M154 20 L206 20 L200 74 L160 74 Z", "#ffd45a", "#d89a1e", (-3, -3), 5,
               extra='<ellipse cx="180" cy="52" rx="9" ry="7" fill="#d89a1e"/><circle cx="170" '
                     'cy="40" r="4" fill="#d89a1e"/><circle cx="180" cy="36" r="4" fill="#d89a1e"/>'
                     '<circle cx="190" cy="40" r="4" fill="#d89a1e"/>')
    for x, y in ((44, 372), (316, 372)):
        svg.shaded(blob_d(x, y, 26, 6, x, 0.6), LEAF[0], LEAF[1], (-4, -4), 5)
    svg.write(os.path.join(ROOT, "door_next.svg"))


def door_previous():
    """The way back to the chapter before: a little gate with an arrow pointing down the road."""
    svg = Svg(280, 190, "The way back to the chapter before: a wooden gate and an arrow down.")
    shadow(svg, 140, 176, 120, 10)
    for x in (40, 224):
        svg.shaded(f"M{x} 30 L{x + 16} 30 L{x + 16} 172 L{x} 172 Z", *WOOD, (-3, -2), 5)
        svg.shaded(circle_d(x + 8, 28, 14), "#ffd45a", "#d89a1e", (-3, -3), 5)
    svg.shaded("M30 48 L250 48 L250 80 L30 80 Z", "#e9c48a", "#c99a62", (-3, -3), 5)
    svg.shaded("M112 96 L168 96 L168 128 L192 128 L140 176 L88 128 L112 128 Z", "#4fc23a",
               "#2a8a2e", (-4, -4), 6)
    svg.write(os.path.join(ROOT, "door_previous.svg"))


def main():
    tree_oak()
    tree_oak("tree_apple", seed=4, fruit="#f04438")
    tree_oak("tree_autumn", leaf=("#ffb347", "#d5870e", "#ffe0a0"), seed=9)
    tree_pine()
    tree_pine("tree_pine_dark", leaf=("#2f8a5a", "#1f5e40", "#5fb982"))
    bush()
    bush("bush_flowers", seed=5, flowers="#ff6fb4")
    rock()
    rock("rock_small", 64, 46)
    flowers("flowers_pink", "#ff6fb4")
    flowers("flowers_white", "#ffffff")
    flowers("flowers_yellow", "#ffc62a")
    grass()
    mushrooms()
    fence()
    haystack()
    stump()
    reeds()
    lily()
    cottage("cottage_red", ROOF_RED)
    cottage("cottage_blue", ROOF_BLUE)
    well()
    wall_stone()
    signpost()
    bridge()
    castle()
    gloom("gloom_a", 11)
    gloom("gloom_b", 12)
    gloom("gloom_c", 13)
    gloom_wisp()
    door_next()
    door_previous()


if __name__ == "__main__":
    main()
