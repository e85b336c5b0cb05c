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


def panel_gloom():
    svg = Svg(PW, PH, "Comic, first chapter, panel 1: at dusk the skeleton army's gloom rolls over "
              "the hills towards the cats' castle.")
    clip_panel(svg)
    svg.defs.append('<linearGradient id="dusk" x1="0" y1="0" x2="0" y2="1"><stop offset="0" '
                    'stop-color="#5d4a80"/><stop offset="0.7" stop-color="#cc7fa8"/><stop '
                    'offset="1" stop-color="#ffb38a"/></linearGradient>')
    svg.defs.append('<filter id="fog" x="-20%" y="-20%" width="140%" height="140%">'
                    '<feGaussianBlur stdDeviation="16"/></filter>')
    svg.add('<g clip-path="url(#panel)">')
    svg.add(f'<rect width="{PW}" height="{PH}" fill="url(#dusk)"/>')
    # The castle, small and far on the left hill.
    hills(svg, "#5fae44", "#3f8a3a", 300, 1, 30)
    for x, top, roof in ((120, 190, "#3d8bfd"), (160, 160, "#9d4fe2"), (200, 190, "#f04438")):
        svg.add(f'<rect x="{x - 16}" y="{top}" width="32" height="{300 - top}" fill="#e8e1f0" '
                f'stroke="{OUTLINE}" stroke-width="5"/><path d="M{x - 22} {top + 2} L{x} {top - 40} '
                f'L{x + 22} {top + 2} Z" fill="{roof}" stroke="{OUTLINE}" stroke-width="5" '
                f'stroke-linejoin="round"/>')
    # The gloom: a wall of violet fog from the right, with skulls' ember eyes in it.
    rnd = random.Random(4)
    fog = [f'<ellipse cx="{rnd.uniform(420, 940):.0f}" cy="{rnd.uniform(60, 380):.0f}" '
           f'rx="{rnd.uniform(90, 160):.0f}" ry="{rnd.uniform(60, 110):.0f}"/>' for _ in range(18)]
    svg.add(f'<g filter="url(#fog)" fill="#2b2135" opacity="0.85">{"".join(fog)}</g>')
    svg.add(f'<g filter="url(#fog)" fill="#6629a6" opacity="0.5">{"".join(fog[::2])}</g>')
    hills(svg, "#3b2d52", "#2b2135", 330, 2, 50)
    for x, y, s in ((520, 250, 0.7), (640, 220, 0.9), (770, 260, 0.75), (860, 210, 0.6)):
        skull(svg, x, y, s)
    for i in range(6):
        x, y = rnd.uniform(460, 860), rnd.uniform(90, 180)
        svg.add(f'<circle cx="{x - 7:.0f}" cy="{y:.0f}" r="4" fill="#ff9a3c"/><circle '
                f'cx="{x + 7:.0f}" cy="{y:.0f}" r="4" fill="#ff9a3c"/>')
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
    # The three, small and seen from behind: backs, ears and tails.
    for cx, cy, s, team in ((430, 320, 1.0, "#4fc23a"), (500, 290, 1.1, "#3d8bfd"),
                            (560, 320, 0.95, "#9d4fe2")):
        svg.add(f'<g transform="translate({cx} {cy}) scale({s})">')
        svg.shaded("M-26 40 C-26 10 26 10 26 40 Z", team, OUTLINE, (-3, -3), 5)
        svg.shaded(circle_d(0, 0, 24), "#f6f1f7", "#cdbfdc", (-3, -3), 5)
        for sx in (-1, 1):
            svg.shaded(f"M{sx * 22} -6 L{sx * 18} -34 L{sx * 4} -20 Z", "#f6f1f7", "#cdbfdc",
                       (-2, -2), 4)
        svg.add(f'<path d="M20 34 C40 30 44 10 36 0" fill="none" stroke="{OUTLINE}" '
                f'stroke-width="11" stroke-linecap="round"/><path d="M20 34 C40 30 44 10 36 0" '
                f'fill="none" stroke="#f6f1f7" stroke-width="5" stroke-linecap="round"/></g>')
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
    for cx, cy, team in ((360, 320, "#4fc23a"), (440, 300, "#3d8bfd"), (520, 322, "#9d4fe2")):
        svg.shaded(f"M{cx - 28} {cy + 34} C{cx - 28} {cy - 18} {cx + 28} {cy - 18} {cx + 28} "
                   f"{cy + 34} Z", team, OUTLINE, (-3, -3), 5)
        cat_face(svg, cx, cy - 40, 0.55, "#f6f1f7", "#cdbfdc")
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
    svg.add('<g transform="translate(0 70)">')
    for x, top, roof in ((380, 90, "#3d8bfd"), (440, 50, "#9d4fe2"), (500, 90, "#f04438")):
        svg.add(f'<rect x="{x - 24}" y="{top}" width="48" height="{200 - top}" fill="#b7abc9" '
                f'stroke="{OUTLINE}" stroke-width="5"/><path d="M{x - 32} {top + 2} L{x} {top - 50} '
                f'L{x + 32} {top + 2} Z" fill="{roof}" stroke="{OUTLINE}" stroke-width="5" '
                f'stroke-linejoin="round"/>')
    svg.add(f'<path d="M440 0 L440 -20" stroke="{OUTLINE}" stroke-width="5"/>'
            f'<path d="M440 -2 L440 -40 M442 -38 L470 -34 L458 -28 L468 -20 L442 -22" '
            f'stroke="{OUTLINE}" stroke-width="4" fill="#564852"/></g>')
    hills(svg, "#5fae44", "#3f8a3a", 250, 16, 20)
    for i, x in enumerate((60, 150, 740, 830)):
        pine(svg, x, 330, 1.3, "#3f9a5a", "#2a6e45")
    for cx, team in ((380, "#4fc23a"), (440, "#3d8bfd"), (500, "#9d4fe2")):
        svg.add(f'<g transform="translate({cx} 350)">')
        svg.shaded("M-30 60 C-30 20 30 20 30 60 Z", team, OUTLINE, (-3, -3), 5)
        svg.shaded(circle_d(0, 8, 28), "#f6f1f7", "#cdbfdc", (-3, -3), 5)
        for sx in (-1, 1):
            svg.shaded(f"M{sx * 26} 0 L{sx * 22} -30 L{sx * 6} -16 Z", "#f6f1f7", "#cdbfdc",
                       (-2, -2), 4)
        svg.add('</g>')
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
    comics = {"Pages": [{"LevelId": level_id, "Background": "comics/page", "W": 1000, "H": 1440,
                         "Parts": parts}]}
    with open(os.path.join(PAGES, f"ChapterComics{chapter}.json"), "w") as out:
        out.write(json.dumps(comics, indent=2) + "\n")


def main():
    os.makedirs(ROOT, exist_ok=True)
    page_back().write(os.path.join(ROOT, "page.svg"))
    write_chapter(0, 0, [panel_gloom(), panel_cats(), panel_road()])
    write_chapter(1, 1001, [panel_arrival(), panel_watch(), panel_castle()])


if __name__ == "__main__":
    main()
