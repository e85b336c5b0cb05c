#!/usr/bin/env python3
"""Writes the scenery of the later chapters' lands: the small props into content/art/map_lands/
(one atlas, loaded only by the pages that use it): cacti, palms and ferns, snowy pines, dead trees,
glowing lava rocks, pumpkins, heather; and each land's landmark at the top of its page into that
chapter's own atlas content/art/map_groundN/ (a ring of standing stones, a red rock arch, a jungle
temple, a frozen fort under the peaks, the skeleton army's keep before its fire mountain). Same
outline and two-tone shading as the first chapters' scenery. Run it again after changing a look
here; the content build only reads the SVGs."""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from map_svg import OUTLINE, Svg, circle_d, ellipse_d  # noqa: E402
from make_map_scenery import WOOD, blob_d, castle, shadow  # noqa: E402

ART = os.path.join(os.path.dirname(__file__), "..", "..", "content", "art")
ROOT = os.path.join(ART, "map_lands")
# The chapter whose page shows each landmark, and so whose atlas holds it.
LANDMARKS = {"stone_circle": 2, "rock_arch": 4, "temple": 5, "peaks": 6, "ice_fort": 6,
             "fire_mountain": 7, "skeleton_keep": 7, "lighthouse": 8, "mushroom_house": 9,
             "marsh_tower": 10, "crystal_spire": 11, "pyramid": 12, "storm_peaks": 13,
             "storm_castle": 13, "mausoleum": 14, "citadel": 15, "citadel_mountain": 15}
CACTUS = ("#5fb356", "#3a8044", "#8fd66a")
PALM = ("#4fb04a", "#2f7e3a", "#8fd66a")
SNOW = ("#ffffff", "#cfdceb")
BASALT = ("#6e6478", "#4a4256")
SANDSTONE = ("#e39a72", "#b4644a", "#f6c29c")
GLOW = "#ff9a3c"


def out(name):
    if name in LANDMARKS:
        folder = os.path.join(ART, f"map_ground{LANDMARKS[name]}")
        os.makedirs(folder, exist_ok=True)
        return os.path.join(folder, name + ".svg")
    return os.path.join(ROOT, name + ".svg")


def cactus(name="cactus", w=110, h=170):
    svg = Svg(w, h, "A tall cactus of the red canyon, with two arms.")
    s = h / 170
    cx = w / 2
    shadow(svg, cx, h - 10, 36 * s, 8 * s)
    body = (f"M{cx - 16 * s} {h - 12} L{cx - 16 * s} {30 * s} C{cx - 16 * s} {10 * s} {cx + 16 * s} "
            f"{10 * s} {cx + 16 * s} {30 * s} L{cx + 16 * s} {h - 12} Z")
    arms = (f"M{cx - 14 * s} {100 * s} L{cx - 32 * s} {100 * s} C{cx - 42 * s} {100 * s} {cx - 44 * s} "
            f"{92 * s} {cx - 44 * s} {84 * s} L{cx - 44 * s} {60 * s} C{cx - 44 * s} {48 * s} "
            f"{cx - 28 * s} {48 * s} {cx - 28 * s} {60 * s} L{cx - 28 * s} {84 * s} L{cx - 14 * s} "
            f"{84 * s} Z")
    right = (f"M{cx + 14 * s} {80 * s} L{cx + 30 * s} {80 * s} L{cx + 30 * s} {52 * s} C{cx + 30 * s} "
             f"{40 * s} {cx + 46 * s} {40 * s} {cx + 46 * s} {52 * s} L{cx + 46 * s} {80 * s} "
             f"C{cx + 46 * s} {90 * s} {cx + 40 * s} {96 * s} {cx + 30 * s} {96 * s} L{cx + 14 * s} "
             f"{96 * s} Z")
    for d in (arms, right, body):
        svg.shaded(d, CACTUS[0], CACTUS[1], (-4, -3), 5,
                   extra=f'<path d="M{cx - 4 * s} {34 * s} L{cx - 4 * s} {h - 20}" '
                         f'stroke="{CACTUS[1]}" stroke-width="3" opacity="0.6"/>' if d is body
                   else "")
    svg.shaded(circle_d(cx + 2 * s, 16 * s, 7 * s), "#ff6fb4", "#cc3c86", (-2, -2), 3)
    svg.write(out(name))


def cactus_small():
    svg = Svg(80, 80, "A round little barrel cactus with a flower.")
    shadow(svg, 40, 72, 30, 6)
    svg.shaded("M14 70 C6 40 22 20 40 20 C58 20 74 40 66 70 Z", *CACTUS[:2], (-4, -4), 5,
               extra='<path d="M40 22 L40 70 M26 28 C20 44 22 60 24 70 M54 28 C60 44 58 60 56 70" '
                     f'stroke="{CACTUS[1]}" stroke-width="3" fill="none"/>')
    svg.shaded(star_d5(40, 18, 10, 5), "#ffc62a", "#d5870e", (-2, -2), 3)
    svg.write(out("cactus_small"))


def star_d5(cx, cy, r_out, r_in):
    pts = []
    for i in range(10):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(-90 + i * 36)
        pts.append(f"{cx + r * math.cos(a):.1f} {cy + r * math.sin(a):.1f}")
    return "M" + " L".join(pts) + " Z"


def palm(name="palm", seed=2):
    svg = Svg(200, 260, "A jungle palm with a bent trunk and drooping fronds.")
    shadow(svg, 100, 246, 56, 11)
    trunk = "M86 244 C92 200 104 150 96 96 L112 96 C122 150 110 200 108 244 Z"
    svg.shaded(trunk, "#b98a5a", "#7d5a3a", (-4, -2), 5,
               extra="".join(f'<path d="M{92 + i} {y} L{112 - i} {y - 6}" stroke="#7d5a3a" '
                             f'stroke-width="3"/>' for i, y in ((2, 226), (4, 196), (6, 166),
                                                                  (6, 136), (4, 110))))
    rnd = random.Random(seed)
    for k, a in enumerate((-160, -125, -90, -55, -20, 200, 160)):
        ang = math.radians(a + rnd.uniform(-6, 6))
        length = 92 if k < 5 else 70
        ex, ey = 104 + length * math.cos(ang), 92 + length * math.sin(ang) * 0.6 + 30
        mx, my = 104 + length * 0.5 * math.cos(ang), 92 + length * 0.5 * math.sin(ang) * 0.6 - 14
        nx, ny = -math.sin(ang) * 18, math.cos(ang) * 10
        d = (f"M104 92 Q{mx + nx:.0f} {my + ny - 10:.0f} {ex:.0f} {ey:.0f} "
             f"Q{mx - nx:.0f} {my - ny + 10:.0f} 104 96 Z")
        svg.shaded(d, PALM[0], PALM[1], (-3, -4), 5,
                   extra=f'<path d="M104 94 Q{mx:.0f} {my:.0f} {ex:.0f} {ey:.0f}" '
                         f'stroke="{PALM[1]}" stroke-width="3" fill="none"/>')
    for x, y in ((96, 100), (112, 102)):
        svg.shaded(circle_d(x, y, 9), "#9a6040", "#6c3f2b", (-2, -2), 4)
    svg.write(out(name))


def fern():
    svg = Svg(130, 90, "A low jungle fern.")
    shadow(svg, 65, 82, 54, 7)
    for a in (-150, -120, -90, -60, -30):
        ang = math.radians(a)
        ex, ey = 65 + 58 * math.cos(ang), 80 + 70 * math.sin(ang)
        nx, ny = -math.sin(ang) * 12, math.cos(ang) * 12
        d = (f"M65 80 Q{(65 + ex) / 2 + nx:.0f} {(80 + ey) / 2 + ny:.0f} {ex:.0f} {ey:.0f} "
             f"Q{(65 + ex) / 2 - nx:.0f} {(80 + ey) / 2 - ny:.0f} 65 80 Z")
        svg.shaded(d, "#3fa85a", "#2a7a45", (-3, -3), 4,
                   extra=f'<path d="M65 80 L{ex:.0f} {ey:.0f}" stroke="#2a7a45" stroke-width="2.5"/>')
    svg.write(out("fern"))


def pine_snow():
    svg = Svg(150, 250, "A pine of the snowy pass, its boughs heavy with snow.")
    shadow(svg, 75, 236, 46, 11)
    svg.shaded("M66 196 L66 232 L84 232 L84 196 Z", *WOOD, (-3, -2), 5)
    for top, half, bottom in ((14, 40, 90), (50, 54, 146), (96, 68, 204)):
        d = (f"M75 {top} C80 {top + 20} {75 + half * 0.6} {bottom - 30} {75 + half} {bottom} "
             f"C{75 + half * 0.4} {bottom + 10} {75 - half * 0.4} {bottom + 10} {75 - half} {bottom} "
             f"C{75 - half * 0.6} {bottom - 30} 70 {top + 20} 75 {top} Z")
        svg.shaded(d, "#3f8a6a", "#2a5e50", (-6, -4), 5)
        cap = (f"M75 {top} C80 {top + 16} {75 + half * 0.45} {top + (bottom - top) * 0.45} "
               f"{75 + half * 0.55} {top + (bottom - top) * 0.55} C{75 + half * 0.25} "
               f"{top + (bottom - top) * 0.62} {75 + 6} {top + (bottom - top) * 0.48} 75 "
               f"{top + (bottom - top) * 0.58} C{75 - 8} {top + (bottom - top) * 0.5} "
               f"{75 - half * 0.3} {top + (bottom - top) * 0.64} {75 - half * 0.55} "
               f"{top + (bottom - top) * 0.55} C{75 - half * 0.45} {top + (bottom - top) * 0.45} 70 "
               f"{top + 16} 75 {top} Z")
        svg.shaded(cap, *SNOW, (-3, -3), 4)
    svg.write(out("pine_snow"))


def dead_tree(name="dead_tree", bark=("#8a7a80", "#5e5058")):
    svg = Svg(150, 200, "A dead, leafless tree of the ash plain.")
    shadow(svg, 75, 190, 40, 8)
    d = ("M64 188 C68 150 66 120 58 96 L30 70 L36 62 L62 84 C60 64 52 48 44 34 L52 28 C62 42 70 60 "
         "72 80 L84 52 L96 34 L104 40 L92 60 L82 92 L112 70 L118 78 L86 108 C84 130 86 160 90 188 Z")
    svg.shaded(d, *bark, (-4, -3), 5)
    svg.write(out(name))


def lava_rock():
    svg = Svg(120, 86, "A black rock of the fire mountain, glowing through its cracks.")
    shadow(svg, 60, 78, 52, 8)
    svg.add('<defs><filter id="glow" x="-50%" y="-50%" width="200%" height="200%">'
            '<feGaussianBlur stdDeviation="4"/></filter></defs>')
    d = "M10 76 C6 56 18 30 40 22 C58 14 82 16 98 30 C114 44 116 64 110 76 Z"
    svg.shaded(d, *BASALT, (-6, -5), 5)
    cracks = "M40 30 L50 48 L44 62 M50 48 L70 54 L78 70 M86 34 L80 46"
    svg.add(f'<path d="{cracks}" stroke="{GLOW}" stroke-width="9" fill="none" filter="url(#glow)" '
            f'opacity="0.8"/><path d="{cracks}" stroke="#ffe787" stroke-width="3.5" fill="none" '
            f'stroke-linecap="round" stroke-linejoin="round"/>')
    svg.write(out("lava_rock"))


def pumpkins():
    svg = Svg(110, 74, "Two ripe pumpkins of the harvest.")
    shadow(svg, 55, 66, 48, 7)
    for cx, cy, r in ((36, 44, 24), (76, 50, 18)):
        d = ellipse_d(cx, cy, r * 1.2, r)
        svg.shaded(d, "#ff9a3c", "#d5561e", (-4, -4), 5,
                   extra=f'<path d="M{cx} {cy - r} C{cx - 8} {cy - 6} {cx - 8} {cy + 6} {cx} {cy + r} '
                         f'M{cx - r * 0.6} {cy - r * 0.8} C{cx - r} {cy} {cx - r} {cy} '
                         f'{cx - r * 0.6} {cy + r * 0.8}" stroke="#d5561e" stroke-width="3" '
                         f'fill="none"/>')
        svg.add(f'<path d="M{cx} {cy - r + 2} L{cx + 3} {cy - r - 10}" stroke="{OUTLINE}" '
                f'stroke-width="9" stroke-linecap="round"/><path d="M{cx} {cy - r + 2} L{cx + 3} '
                f'{cy - r - 10}" stroke="#5fae44" stroke-width="4" stroke-linecap="round"/>')
    svg.write(out("pumpkins"))


def heather():
    svg = Svg(100, 60, "A clump of purple heather of the hills.")
    shadow(svg, 50, 54, 42, 6)
    svg.shaded(blob_d(50, 40, 34, 7, 17, 0.45), "#5fae44", "#3f8a3a", (-3, -3), 4)
    rnd = random.Random(5)
    dots = []
    for _ in range(16):
        x, y = rnd.uniform(22, 78), rnd.uniform(22, 44)
        dots.append(f'<circle cx="{x:.0f}" cy="{y:.0f}" r="{rnd.uniform(4, 6):.1f}"/>')
    svg.add(f'<g fill="#b66fc9" stroke="{OUTLINE}" stroke-width="2.5">{"".join(dots)}</g>')
    svg.write(out("heather"))


def stone_circle():
    svg = Svg(620, 320, "A ring of old standing stones on a green knoll, the hills' landmark.")
    shadow(svg, 310, 296, 290, 20, 0.18)
    svg.shaded("M20 300 C60 210 200 170 310 170 C420 170 560 210 600 300 Z", "#8fd66a", "#5fae44",
               (-8, -8), 6)
    stones = [(110, 250, 34, 96), (200, 216, 30, 104), (310, 200, 36, 116), (420, 216, 30, 104),
              (510, 250, 34, 96), (250, 286, 30, 90), (370, 286, 30, 90)]
    rnd = random.Random(3)
    for x, y, w, h in sorted(stones, key=lambda s: s[1]):
        tilt = rnd.uniform(-5, 5)
        d = (f"M{x - w / 2} {y} L{x - w / 2 + 4} {y - h + 14} C{x - w / 2 + 6} {y - h} {x + w / 2 - 6} "
             f"{y - h - 4} {x + w / 2 - 2} {y - h + 12} L{x + w / 2} {y} Z")
        svg.shaded(d, "#cfc8dc", "#8e86a3", (-6, -5), 6, transform=f"rotate({tilt:.1f} {x} {y})",
                   extra=f'<path d="M{x - 6} {y - h + 30} L{x + 2} {y - h + 50}" stroke="#8e86a3" '
                         f'stroke-width="3"/>')
        svg.shaded(blob_d(x - w * 0.2, y - 6, w * 0.35, 5, x, 0.5), "#5fae44", "#3f8a3a", (-2, -2),
                   3)
    # The capstone across the two tallest.
    svg.shaded("M180 108 L440 96 L444 124 L184 136 Z", "#cfc8dc", "#8e86a3", (-6, -5), 6)
    svg.write(out("stone_circle"))


def rock_arch():
    svg = Svg(660, 480, "A great arch of red sandstone over the canyon road, the canyon's landmark.")
    shadow(svg, 330, 460, 310, 18, 0.18)
    d = ("M40 460 L60 200 C70 120 130 60 220 40 C290 24 370 24 440 40 C530 60 590 120 600 200 "
         "L620 460 L470 460 L460 300 C450 230 400 190 330 190 C260 190 210 230 200 300 L190 460 Z")
    layers = "".join(f'<path d="M40 {y} L620 {y}" stroke="#b4644a" stroke-width="4" opacity="0.6"/>'
                     for y in (120, 200, 290, 380))
    svg.shaded(d, SANDSTONE[0], SANDSTONE[1], (-10, -8), 7, extra=layers)
    svg.add(f'<path d="M120 80 C180 48 260 38 330 38" stroke="{SANDSTONE[2]}" stroke-width="8" '
            f'fill="none" stroke-linecap="round" opacity="0.7"/>')
    for x, y in ((60, 460), (600, 460)):
        svg.shaded(f"M{x - 50} {y} C{x - 40} {y - 40} {x + 40} {y - 44} {x + 50} {y} Z", "#c98a6a",
                   "#9a5e48", (-4, -4), 5)
    svg.write(out("rock_arch"))


def temple():
    svg = Svg(620, 520, "An old stepped temple overgrown with vines, the jungle's landmark.")
    shadow(svg, 310, 500, 290, 18, 0.18)
    stone = ("#b8c29a", "#7e8a6a")
    steps = [(40, 580, 420, 490), (100, 520, 330, 420), (160, 460, 240, 330), (210, 410, 150, 240)]
    for left, right, top, bottom in steps:
        svg.shaded(f"M{left} {bottom} L{left + 20} {top} L{right - 20} {top} L{right} {bottom} Z",
                   *stone, (-8, -6), 6,
                   extra=f'<path d="M{left + 10} {(top + bottom) / 2} L{right - 10} '
                         f'{(top + bottom) / 2}" stroke="{stone[1]}" stroke-width="3"/>')
    # The shrine on top, its doorway glowing.
    svg.shaded("M240 150 L240 80 L380 80 L380 150 Z", *stone, (-6, -5), 6)
    svg.shaded("M224 86 L310 30 L396 86 Z", "#4fc23a", "#2a8a2e", (-6, -5), 6)
    svg.shaded("M290 150 L290 110 C290 96 330 96 330 110 L330 150 Z", "#ffe787", "#ffc62a", (-3, -3), 5)
    # The stair up the middle.
    svg.shaded("M270 490 L290 150 L330 150 L350 490 Z", "#d2dab6", stone[1], (-4, -3), 5,
               extra="".join(f'<path d="M{280 - (y - 150) * 0.0} {y} L{340} {y}" '
                             f'stroke="{stone[1]}" stroke-width="3"/>'
                             for y in range(180, 490, 30)))
    # Vines and leaves over the stone.
    vines = "M70 420 C90 450 80 470 96 490 M520 330 C500 370 520 400 506 440 M200 240 C186 280 200 300 184 330"
    svg.add(f'<path d="{vines}" stroke="{OUTLINE}" stroke-width="9" fill="none" '
            f'stroke-linecap="round"/><path d="{vines}" stroke="#3f8a3a" stroke-width="5" '
            f'fill="none" stroke-linecap="round"/>')
    for x, y, r in ((80, 424, 16), (516, 334, 18), (196, 244, 14), (420, 236, 16), (560, 440, 18)):
        svg.shaded(blob_d(x, y, r, 5, x, 0.7), "#5cb349", "#3f8f3c", (-3, -3), 4)
    svg.write(out("temple"))


def peaks(name="peaks", rock=("#b3bcd6", "#8590b0"), cap=SNOW, comment=None, lava=False):
    svg = Svg(1080, 460, comment or "Snowy mountain peaks above the pass.")
    svg.add('<defs><filter id="glow" x="-50%" y="-50%" width="200%" height="200%">'
            '<feGaussianBlur stdDeviation="8"/></filter></defs>')
    for left, apex, right, top in ((-60, 220, 520, 60), (380, 700, 1140, 20), (200, 470, 760, 130)):
        d = f"M{left} 460 L{apex - 40} {top + 30} Q{apex} {top - 10} {apex + 40} {top + 30} L{right} 460 Z"
        svg.shaded(d, *rock, (-12, -8), 7)
        if lava:
            svg.add(f'<path d="M{apex - 36} {top + 34} Q{apex} {top + 8} {apex + 36} {top + 34}" '
                    f'stroke="{GLOW}" stroke-width="22" fill="none" filter="url(#glow)"/>')
            # A lava stream winding down from the crater, thinning to a point.
            flow = (f"M{apex - 26} {top + 30} C{apex - 34} {top + 80} {apex + 6} {top + 110} "
                    f"{apex - 10} {top + 160} C{apex - 24} {top + 200} {apex - 40} {top + 230} "
                    f"{apex - 30} {top + 280} C{apex - 36} {top + 230} {apex - 6} {top + 200} "
                    f"{apex + 8} {top + 160} C{apex + 22} {top + 110} {apex - 8} {top + 80} "
                    f"{apex + 24} {top + 30} Z")
            svg.shaded(flow, "#ffb347", "#f0642a", (-3, -3), 5)
        else:
            c = (f"M{apex - 40} {top + 30} Q{apex} {top - 10} {apex + 40} {top + 30} L{apex + 90} "
                 f"{top + 110} L{apex + 50} {top + 96} L{apex + 20} {top + 124} L{apex - 10} {top + 100} "
                 f"L{apex - 44} {top + 128} L{apex - 90} {top + 110} Z")
            svg.shaded(c, *cap, (-5, -5), 6)
    svg.write(out(name))


def toadstool(name="toadstool", cap=("#f04438", "#b0222b"), spots="#fff8ea", glow=None):
    svg = Svg(140, 170, "A giant toadstool of the twilight wood.")
    shadow(svg, 70, 160, 44, 9)
    if glow:
        svg.add('<defs><filter id="glow" x="-50%" y="-50%" width="200%" height="200%">'
                '<feGaussianBlur stdDeviation="10"/></filter></defs>')
        svg.add(f'<ellipse cx="70" cy="60" rx="62" ry="40" fill="{glow}" opacity="0.55" '
                f'filter="url(#glow)"/>')
    svg.shaded("M56 156 C58 124 56 100 52 84 L88 84 C84 100 82 124 84 156 Z", "#fff8ea", "#e0d4c0",
               (-4, -2), 5)
    svg.shaded("M10 86 C10 40 40 16 70 16 C100 16 130 40 130 86 C110 96 30 96 10 86 Z", *cap,
               (-7, -6), 6)
    for x, y, r in ((44, 46, 9), (78, 34, 8), (104, 58, 9), (62, 70, 7), (28, 74, 6)):
        svg.add(f'<ellipse cx="{x}" cy="{y}" rx="{r}" ry="{r * 0.8}" fill="{spots}"/>')
    svg.write(out(name))


def crystals(name="crystals", colours=("#7ad8f0", "#3a9ac8", "#d8f6ff")):
    svg = Svg(110, 120, "A cluster of glowing crystals growing out of the rock.")
    shadow(svg, 55, 112, 44, 7)
    for cx, h, w, tilt in ((34, 62, 22, -14), (76, 70, 22, 12), (55, 100, 28, 0)):
        d = (f"M{cx - w / 2} 108 L{cx - w / 2} {108 - h * 0.7} L{cx} {108 - h} L{cx + w / 2} "
             f"{108 - h * 0.7} L{cx + w / 2} 108 Z")
        svg.shaded(d, colours[0], colours[1], (-4, -3), 5, transform=f"rotate({tilt} {cx} 108)",
                   extra=f'<path d="M{cx - w * 0.15} {108 - h * 0.75} L{cx - w * 0.15} {108 - h * 0.2}" '
                         f'stroke="{colours[2]}" stroke-width="4" stroke-linecap="round"/>')
    svg.shaded("M14 110 C18 96 40 94 55 98 C70 94 92 96 96 110 Z", "#8e86a3", "#5d5478", (-3, -3), 5)
    svg.write(out(name))


def lighthouse():
    svg = Svg(420, 560, "A striped lighthouse on its rocks, the coast's landmark.")
    svg.add('<defs><filter id="glow" x="-50%" y="-50%" width="200%" height="200%">'
            '<feGaussianBlur stdDeviation="12"/></filter></defs>')
    shadow(svg, 210, 540, 190, 16, 0.18)
    svg.shaded("M20 548 C30 480 110 450 210 450 C310 450 390 480 400 548 Z", "#bfb8cc", "#8e86a3",
               (-8, -8), 6)
    tower = "M150 470 L166 150 L254 150 L270 470 Z"
    svg.shaded(tower, "#fff8ea", "#d9cdb8", (-8, -5), 6,
               extra="".join(f'<path d="M120 {y} L300 {y - 10} L300 {y + 38} L120 {y + 48} Z" '
                             f'fill="#f04438" opacity="0.9"/>' for y in (200, 300, 400)))
    svg.add(f'<ellipse cx="210" cy="110" rx="90" ry="60" fill="#ffe787" opacity="0.7" '
            f'filter="url(#glow)"/>')
    svg.shaded("M156 150 L156 90 L264 90 L264 150 Z", "#ffe787", "#ffc62a", (-4, -4), 6,
               extra=f'<path d="M192 90 L192 150 M228 90 L228 150" stroke="{OUTLINE}" '
                     f'stroke-width="4"/>')
    svg.shaded("M140 96 L210 30 L280 96 Z", "#f04438", "#b0222b", (-6, -5), 6)
    svg.shaded("M140 160 L280 160 L280 146 L140 146 Z", "#5d4a80", "#3b2d52", (-2, -2), 5)
    svg.shaded("M190 470 L190 420 C190 404 230 404 230 420 L230 470 Z", *WOOD, (-3, -3), 5)
    svg.write(out("lighthouse"))


def mushroom_house():
    svg = Svg(520, 520, "A house in a giant toadstool, the twilight wood's landmark.")
    svg.add('<defs><filter id="glow" x="-50%" y="-50%" width="200%" height="200%">'
            '<feGaussianBlur stdDeviation="14"/></filter></defs>')
    shadow(svg, 260, 500, 200, 18, 0.18)
    svg.add('<ellipse cx="260" cy="180" rx="230" ry="120" fill="#ff9fd8" opacity="0.35" '
            'filter="url(#glow)"/>')
    svg.shaded("M150 500 C158 400 150 320 140 250 L380 250 C370 320 362 400 370 500 Z", "#fff8ea",
               "#e0d4c0", (-8, -4), 6)
    svg.shaded("M20 260 C20 110 130 40 260 40 C390 40 500 110 500 260 C420 292 100 292 20 260 Z",
               "#9d4fe2", "#6629a6", (-10, -8), 7)
    for x, y, r in ((120, 150, 26), (220, 96, 22), (330, 110, 26), (420, 190, 22), (200, 210, 20),
                    (320, 220, 18)):
        svg.add(f'<ellipse cx="{x}" cy="{y}" rx="{r}" ry="{r * 0.8}" fill="#ffe0f0"/>')
    svg.shaded("M230 500 L230 420 C230 396 290 396 290 420 L290 500 Z", *WOOD, (-4, -4), 5)
    for x in (180, 330):
        svg.shaded(circle_d(x, 350, 22), "#ffe787", "#ffc62a", (-3, -3), 5,
                   extra=f'<path d="M{x - 22} 350 L{x + 22} 350 M{x} 328 L{x} 372" '
                         f'stroke="{OUTLINE}" stroke-width="3"/>')
    svg.write(out("mushroom_house"))


def marsh_tower():
    svg = Svg(460, 540, "An old leaning watchtower on stilts over the bog, a green lantern "
                        "burning at its top: the marsh's landmark.")
    svg.add('<defs><filter id="glow" x="-50%" y="-50%" width="200%" height="200%">'
            '<feGaussianBlur stdDeviation="12"/></filter></defs>')
    svg.shaded("M30 530 C60 480 160 470 230 470 C300 470 400 480 430 530 Z", "#5a8a70", "#3f6a56",
               (-8, -6), 6)
    for x1, x2 in ((150, 170), (310, 290), (200, 206), (260, 256)):
        svg.add(f'<path d="M{x1} 520 L{x2} 330" stroke="{OUTLINE}" stroke-width="18" '
                f'stroke-linecap="round"/><path d="M{x1} 520 L{x2} 330" stroke="#7b5a4a" '
                f'stroke-width="10" stroke-linecap="round"/>')
    body = "M150 340 L170 120 L300 110 L316 340 Z"
    svg.shaded(body, "#aab09a", "#7e846e", (-8, -5), 6,
               extra="".join(f'<path d="M150 {y} L316 {y - 6}" stroke="#7e846e" stroke-width="4"/>'
                             for y in (170, 230, 290)))
    svg.shaded("M196 250 L196 210 C196 196 228 196 228 210 L228 250 Z", "#3b2d52", "#2b2135",
               (-2, -2), 4)
    svg.shaded("M140 126 L230 40 L330 118 Z", "#6e8a4e", "#4a6434", (-6, -5), 6)
    svg.add('<ellipse cx="236" cy="22" rx="54" ry="40" fill="#a8f0a0" opacity="0.8" '
            'filter="url(#glow)"/>')
    svg.shaded(circle_d(236, 24, 14), "#d8ffc8", "#7ad07a", (-3, -3), 5)
    for x, y in ((80, 500), (380, 496), (120, 520)):
        svg.add(f'<path d="M{x} {y} L{x - 6} {y - 60} M{x + 8} {y} L{x + 12} {y - 70} M{x - 8} {y} '
                f'L{x - 18} {y - 50}" stroke="{OUTLINE}" stroke-width="9" stroke-linecap="round"/>'
                f'<path d="M{x} {y} L{x - 6} {y - 60} M{x + 8} {y} L{x + 12} {y - 70} M{x - 8} {y} '
                f'L{x - 18} {y - 50}" stroke="#8a9a4a" stroke-width="4" stroke-linecap="round"/>')
    svg.write(out("marsh_tower"))


def crystal_spire():
    svg = Svg(560, 560, "A spire of giant crystals over the heights, the crystal land's landmark.")
    svg.add('<defs><filter id="glow" x="-50%" y="-50%" width="200%" height="200%">'
            '<feGaussianBlur stdDeviation="16"/></filter></defs>')
    shadow(svg, 280, 540, 240, 18, 0.18)
    svg.add('<ellipse cx="280" cy="260" rx="200" ry="220" fill="#9ae8ff" opacity="0.35" '
            'filter="url(#glow)"/>')
    svg.shaded("M40 548 C70 470 180 440 280 440 C380 440 490 470 520 548 Z", "#9a94b8", "#6e688e",
               (-8, -8), 6)
    for cx, h, w, tilt, c in ((170, 300, 70, -16, ("#cc9ef6", "#8a5ac8")),
                              (390, 320, 70, 14, ("#7ad8f0", "#3a9ac8")),
                              (280, 440, 100, 0, ("#a8ecff", "#4fb0d8")),
                              (220, 200, 50, -30, ("#7ad8f0", "#3a9ac8")),
                              (350, 180, 50, 28, ("#cc9ef6", "#8a5ac8"))):
        d = (f"M{cx - w / 2} 470 L{cx - w / 2} {470 - h * 0.75} L{cx} {470 - h} L{cx + w / 2} "
             f"{470 - h * 0.75} L{cx + w / 2} 470 Z")
        svg.shaded(d, *c, (-6, -4), 6, transform=f"rotate({tilt} {cx} 470)",
                   extra=f'<path d="M{cx - w * 0.18} {470 - h * 0.78} L{cx - w * 0.18} '
                         f'{470 - h * 0.15}" stroke="#ffffff" stroke-width="6" opacity="0.7" '
                         f'stroke-linecap="round"/>')
    svg.write(out("crystal_spire"))


def pyramid():
    svg = Svg(640, 460, "A stepped sandstone pyramid half buried in the dunes, the desert's landmark.")
    shadow(svg, 320, 444, 300, 16, 0.18)
    sand = ("#f2d49a", "#c8a266")
    for k, (left, right, top, bottom) in enumerate(((30, 610, 340, 440), (90, 550, 250, 344),
                                                     (150, 490, 160, 254), (210, 430, 80, 164))):
        svg.shaded(f"M{left} {bottom} L{left + 24} {top} L{right - 24} {top} L{right} {bottom} Z",
                   *sand, (-8, -6), 6,
                   extra=f'<path d="M{left + 14} {(top + bottom) / 2} L{right - 14} '
                         f'{(top + bottom) / 2}" stroke="{sand[1]}" stroke-width="3" opacity="0.7"/>')
    svg.shaded("M270 80 L290 30 L350 30 L370 80 Z", *sand, (-5, -4), 6)
    svg.shaded("M290 440 L290 380 C290 352 350 352 350 380 L350 440 Z", "#5d4a80", "#3b2d52",
               (-3, -3), 5)
    svg.shaded(circle_d(320, 200, 20), "#3fb8c8", "#23808e", (-3, -3), 5)
    # Sand drifted against its foot.
    svg.shaded("M0 452 C60 410 160 420 220 444 L0 460 Z", "#f6dca6", "#d8b47a", (-4, -4), 5)
    svg.shaded("M640 452 C580 404 470 420 420 446 L640 460 Z", "#f6dca6", "#d8b47a", (-4, -4), 5)
    svg.write(out("pyramid"))


def column():
    svg = Svg(90, 170, "A broken sandstone column of the buried ruins.")
    shadow(svg, 45, 160, 38, 7)
    svg.shaded("M12 160 L12 142 L78 142 L78 160 Z", "#f2d49a", "#c8a266", (-3, -3), 5)
    svg.shaded("M22 142 L22 40 L34 30 L46 44 L58 26 L68 38 L68 142 Z", "#f2d49a", "#c8a266",
               (-5, -3), 5, extra='<path d="M36 44 L36 140 M52 44 L52 140" stroke="#c8a266" '
                                  'stroke-width="4"/>')
    svg.shaded("M60 160 C62 148 76 146 84 152 L86 160 Z", "#e8c88c", "#b8945a", (-2, -2), 4)
    svg.write(out("column"))


def tombstone(name="tombstone", cross=False):
    svg = Svg(90, 110, "An old, leaning gravestone with moss.")
    shadow(svg, 45, 102, 36, 7)
    stone = ("#b8b4c8", "#7e7a92")
    if cross:
        d = "M38 100 L38 52 L18 52 L18 38 L38 38 L38 14 L52 14 L52 38 L72 38 L72 52 L52 52 L52 100 Z"
    else:
        d = "M16 100 L16 40 C16 14 74 14 74 40 L74 100 Z"
    svg.shaded(d, *stone, (-5, -4), 5, transform="rotate(-6 45 100)",
               extra='' if cross else '<path d="M32 46 L58 46 M32 58 L58 58 M32 70 L50 70" '
                                      'stroke="#7e7a92" stroke-width="4" stroke-linecap="round"/>')
    svg.shaded(blob_d(30, 98, 14, 5, 7, 0.5), "#5fae44", "#3f8a3a", (-2, -2), 3)
    svg.write(out(name))


def mausoleum():
    svg = Svg(560, 480, "A columned crypt glowing green inside, the graveyard's landmark.")
    svg.add('<defs><filter id="glow" x="-50%" y="-50%" width="200%" height="200%">'
            '<feGaussianBlur stdDeviation="14"/></filter></defs>')
    shadow(svg, 280, 462, 260, 16, 0.18)
    stone = ("#b8b4c8", "#7e7a92")
    svg.shaded("M40 470 L40 440 L520 440 L520 470 Z", *stone, (-5, -4), 6)
    svg.shaded("M80 440 L80 190 L480 190 L480 440 Z", *stone, (-8, -6), 6)
    svg.add('<ellipse cx="280" cy="360" rx="90" ry="80" fill="#a8f0c8" opacity="0.6" '
            'filter="url(#glow)"/>')
    svg.shaded("M220 440 L220 330 C220 290 340 290 340 330 L340 440 Z", "#3b2d52", "#2b2135",
               (-3, -3), 5, extra='<path d="M240 330 L240 440 M260 318 L260 440 M280 312 L280 440 '
                                  'M300 318 L300 440 M320 330 L320 440" stroke="#5d4a80" '
                                  'stroke-width="5"/>')
    for x in (110, 170, 390, 450):
        svg.shaded(f"M{x - 18} 440 L{x - 18} 210 L{x + 18} 210 L{x + 18} 440 Z", "#d2cee0",
                   stone[1], (-4, -3), 5)
    svg.shaded("M50 200 L280 70 L510 200 Z", *stone, (-8, -6), 6)
    svg.shaded(circle_d(280, 150, 26), "#a8f0c8", "#56b88a", (-3, -3), 5)
    svg.write(out("mausoleum"))


def bone_pile():
    svg = Svg(100, 64, "A little heap of old bones and a skull.")
    shadow(svg, 50, 58, 42, 6)
    bone = ("#efe6d2", "#bfb296")
    for x1, y1, x2, y2 in ((14, 50, 70, 40), (30, 36, 86, 54)):
        svg.add(f'<path d="M{x1} {y1} L{x2} {y2}" stroke="{OUTLINE}" stroke-width="14" '
                f'stroke-linecap="round"/><path d="M{x1} {y1} L{x2} {y2}" stroke="{bone[0]}" '
                f'stroke-width="7" stroke-linecap="round"/>')
    svg.shaded("M36 46 C30 20 70 16 70 40 L66 50 L40 52 Z", *bone, (-4, -3), 5,
               extra='<ellipse cx="48" cy="36" rx="6" ry="7" fill="#2b2135"/><ellipse cx="62" cy="36" '
                     'rx="5" ry="7" fill="#2b2135"/>')
    svg.write(out("bone_pile"))


def main():
    os.makedirs(ROOT, exist_ok=True)
    cactus()
    cactus_small()
    palm()
    fern()
    pine_snow()
    dead_tree()
    lava_rock()
    pumpkins()
    heather()
    stone_circle()
    rock_arch()
    temple()
    peaks()
    peaks("fire_mountain", rock=("#7a6a78", "#524658"), lava=True,
          comment="The fire mountain above the skeleton army's keep, lava running down its side.")
    castle("ice_fort", os.path.dirname(out("ice_fort")), "A fort of ice and snow in the high pass, the snowfields' landmark.",
           wall=("#eef6fb", "#b3cde3"), joint="#d3e4f0",
           roofs=(("#8fc6ff", "#3d8bfd"), ("#8fc6ff", "#3d8bfd"), ("#ffffff", "#b3cde3")),
           window="#8fc6ff", flag=("#3d8bfd", "#1f58c4"), gate=("#9fb6c8", "#6e869c"))
    castle("skeleton_keep", os.path.dirname(out("skeleton_keep")), "The skeleton army's keep of black stone, its windows burning.",
           wall=("#6e6478", "#4a4256"), joint="#5a5066",
           roofs=(("#b0222b", "#6e1820"), ("#b0222b", "#6e1820"), ("#7a3a8e", "#4a2258")),
           window=GLOW, flag=("#efe6d2", "#bfb296"), gate=("#564852", "#3b2d3e"))
    toadstool()
    toadstool("toadstool_glow", cap=("#5ac8d8", "#2f8aa0"), spots="#e0fbff", glow="#9ae8ff")
    crystals()
    crystals("crystals_violet", ("#cc9ef6", "#8a5ac8", "#f0e0ff"))
    lighthouse()
    mushroom_house()
    marsh_tower()
    crystal_spire()
    pyramid()
    column()
    tombstone()
    tombstone("tombstone_cross", cross=True)
    mausoleum()
    bone_pile()
    peaks("storm_peaks", rock=("#9aa2b4", "#6e7688"), cap=("#e6eaf2", "#b8c0ce"),
          comment="Grey storm peaks, snow on their tops, above the storm castle.")
    castle("storm_castle", os.path.dirname(out("storm_castle")),
           "A grey castle high in the storm peaks, the mountains' landmark.",
           wall=("#c4c8d4", "#8e94a8"), joint="#aab0c0",
           roofs=(("#4a5e8e", "#30406a"), ("#4a5e8e", "#30406a"), ("#3d8bfd", "#1f58c4")),
           window="#ffe787", flag=("#ffd45a", "#d89a1e"), gate=WOOD)
    peaks("citadel_mountain", rock=("#6a5a66", "#463a48"), lava=True,
          comment="The black fire mountain behind the skeleton army's citadel.")
    castle("citadel", os.path.dirname(out("citadel")),
           "The skeleton army's citadel of bone and black iron, its windows burning.",
           wall=("#e6dcc6", "#b4a68a"), joint="#cbbfa4",
           roofs=(("#564852", "#3b2d3e"), ("#564852", "#3b2d3e"), ("#b0222b", "#6e1820")),
           window=GLOW, flag=("#b0222b", "#6e1820"), gate=("#564852", "#3b2d3e"))


if __name__ == "__main__":
    main()
