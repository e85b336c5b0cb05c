#!/usr/bin/env python3
"""Writes the painted chapter pages of the world map: for each chapter the ground pictures
(content/art/map_groundN/piece_K.svg, an atlas per chapter so that only the page shown is loaded;
painted at half size and shown twice as large, one per screen of 1920 reference pixels, the road
painted in) and the page layout content/map/ChapterPageN.json
(the level holders along that road, props, buildings, the gloom's zones, the doors).

One road curve per chapter drives both, so the buttons always sit on the painted road. Run it
again after changing a chapter here; the content build only reads what it writes."""
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from map_path import Curve  # noqa: E402
from map_svg import OUTLINE  # noqa: E402

HERE = os.path.dirname(__file__)
ART = os.path.join(HERE, "..", "..", "content", "art", "map")
PAGES = os.path.join(HERE, "..", "..", "content", "map")
WIDTH = 1080
SCREEN = 1920
ROAD = 104          # the road's width in reference pixels
BUTTON_CLEAR = 120  # how far props keep from a level button's centre


class Chapter:
    def __init__(self, cid, height, levels, road, buildings, water=None, fields=(), props=(),
                 palette=None, boss_last=True, previous_door=False, spread=(), density=60):
        self.id = cid
        self.height = height
        self.levels = levels
        self.road = road
        self.buildings = buildings    # (id, x, y, normal name)
        self.water = water            # list of (x, y) along a river, or None
        self.fields = fields          # (x, y, w, h) farmland patches
        self.props = props            # hand-placed (sprite, x, y, flip)
        self.palette = palette
        self.boss_last = boss_last
        self.previous_door = previous_door
        self.spread = spread          # (sprite, weight) for the scattered props
        self.density = density        # one scattered prop per this many pixels of height


def river_polygon(points, width):
    curve = Curve(points)
    left, right = [], []
    n = 80
    for i in range(n + 1):
        s = curve.length * i / n
        x, y = curve.at(s)
        x2, y2 = curve.at(min(curve.length, s + 4))
        dx, dy = x2 - x, y2 - y
        norm = math.hypot(dx, dy) or 1
        nx, ny = -dy / norm, dx / norm
        w = width * (0.85 + 0.15 * math.sin(i * 0.7))
        left.append((x + nx * w / 2, y + ny * w / 2))
        right.append((x - nx * w / 2, y - ny * w / 2))
    return curve, left + right[::-1]


def svg_points(points, height):
    return " ".join(f"{x:.1f} {height - y:.1f}" for x, y in points)


def paint_ground(ch, road_curve):
    """The whole page's ground as SVG elements (page coordinates flipped to y down)."""
    h = ch.height
    pal = ch.palette
    rnd = random.Random(ch.id * 7 + 1)
    out = []
    stops = "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in pal["ground"])
    out.append(f'<defs><linearGradient id="ground" x1="0" y1="1" x2="0" y2="0">{stops}'
               f'</linearGradient><filter id="blur" x="-20%" y="-20%" width="140%" height="140%">'
               f'<feGaussianBlur stdDeviation="18"/></filter>'
               f'<filter id="blur2" x="-20%" y="-20%" width="140%" height="140%">'
               f'<feGaussianBlur stdDeviation="6"/></filter></defs>')
    out.append(f'<rect x="0" y="0" width="{WIDTH}" height="{h}" fill="url(#ground)"/>')
    # Soft patches of lighter and darker grass.
    patches = []
    for i in range(int(h / 140)):
        x = rnd.uniform(-60, WIDTH + 60)
        y = rnd.uniform(0, h)
        color = rnd.choice(pal["patches"])
        patches.append(f'<ellipse cx="{x:.0f}" cy="{h - y:.0f}" rx="{rnd.uniform(120, 260):.0f}" '
                       f'ry="{rnd.uniform(60, 130):.0f}" fill="{color}" opacity="0.55"/>')
    out.append(f'<g filter="url(#blur)">{"".join(patches)}</g>')
    # Farmland: striped fields with a dark outline.
    for (x, y, w, fh, crop) in ch.fields:
        colors = {"wheat": ("#ffd45a", "#d89a1e"), "soil": ("#c99a62", "#9a6040"),
                  "green": ("#a2e66f", "#72c152")}[crop]
        sy = h - y - fh / 2
        out.append(f'<rect x="{x - w / 2:.0f}" y="{sy:.0f}" width="{w}" height="{fh}" rx="26" '
                   f'fill="{colors[0]}" stroke="{OUTLINE}" stroke-width="8"/>')
        rows = "".join(f'<path d="M{x - w / 2 + 18:.0f} {sy + r:.0f} L{x + w / 2 - 18:.0f} '
                       f'{sy + r:.0f}"/>' for r in range(24, int(fh) - 10, 26))
        out.append(f'<g stroke="{colors[1]}" stroke-width="8" stroke-linecap="round">{rows}</g>')
    # Water.
    if ch.water:
        for points, width in ch.water:
            curve, poly = river_polygon(points, width)
            _, bank = river_polygon(points, width + 60)
            out.append(f'<path d="M{svg_points(bank, h)} Z" fill="{pal["bank"]}" '
                       f'filter="url(#blur2)"/>')
            out.append(f'<path d="M{svg_points(poly, h)} Z" fill="#5aa8e8" stroke="{OUTLINE}" '
                       f'stroke-width="8" stroke-linejoin="round"/>')
            _, inner = river_polygon(points, width * 0.6)
            out.append(f'<path d="M{svg_points(inner, h)} Z" fill="#7cc4ee"/>')
            glints = []
            for i in range(1, 12):
                x, y = curve.at(curve.length * i / 12)
                glints.append(f'<path d="M{x - 24:.0f} {h - y:.0f} q12 -8 24 0 q12 8 24 0"/>')
            out.append(f'<g fill="none" stroke="#e6f5ee" stroke-width="6" stroke-linecap="round" '
                       f'opacity="0.8">{"".join(glints)}</g>')
    # The road: outline, sand, a lighter middle, pebbles along the edges.
    pts = svg_points(road_curve.points, h)
    out.append(f'<path d="M{pts}" fill="none" stroke="{OUTLINE}" stroke-width="{ROAD + 16}" '
               f'stroke-linecap="round" stroke-linejoin="round" opacity="0.9"/>')
    out.append(f'<path d="M{pts}" fill="none" stroke="{pal["road"][1]}" stroke-width="{ROAD}" '
               f'stroke-linecap="round" stroke-linejoin="round"/>')
    out.append(f'<path d="M{pts}" fill="none" stroke="{pal["road"][0]}" stroke-width="{ROAD - 30}" '
               f'stroke-linecap="round" stroke-linejoin="round" transform="translate(-5 -5)"/>')
    pebbles = []
    s = 30.0
    while s < road_curve.length:
        x, y = road_curve.at(s)
        x2, y2 = road_curve.at(s + 4)
        norm = math.hypot(x2 - x, y2 - y) or 1
        nx, ny = -(y2 - y) / norm, (x2 - x) / norm
        side = rnd.choice((-1, 1))
        off = rnd.uniform(18, 36) * side
        pebbles.append(f'<ellipse cx="{x + nx * off:.0f}" cy="{h - (y + ny * off):.0f}" '
                       f'rx="{rnd.uniform(5, 9):.0f}" ry="{rnd.uniform(3, 6):.0f}"/>')
        s += rnd.uniform(40, 80)
    out.append(f'<g fill="{pal["road"][2]}">{"".join(pebbles)}</g>')
    return out


def write_ground(ch, road_curve):
    body = paint_ground(ch, road_curve)
    atlas = f"map_ground{ch.id}"
    folder = os.path.join(ART, "..", atlas)
    os.makedirs(folder, exist_ok=True)
    for old in os.listdir(folder):
        if old.endswith(".svg"):
            os.remove(os.path.join(folder, old))
    pieces = []
    for k in range(ch.height // SCREEN):
        top = ch.height - (k + 1) * SCREEN  # SVG y of the piece's top
        name = f"piece_{k + 1}"
        text = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH // 2}" height="{SCREEN // 2}" '
                f'viewBox="0 {top} {WIDTH} {SCREEN}">\n'
                f'  <!-- Chapter {ch.id + 1}\'s ground, screen {k + 1} from the bottom, painted at half '
                f'size (it is shown twice as large). Written by tools/art/make_chapter_pages.py. -->\n'
                + "\n".join(body) + "\n</svg>\n")
        with open(os.path.join(folder, name + ".svg"), "w") as out:
            out.write(text)
        pieces.append({"Sprite": f"{atlas}/{name}", "X": WIDTH // 2, "Y": k * SCREEN + SCREEN // 2,
                       "W": WIDTH, "H": SCREEN})
    return pieces


def holders(ch, road_curve):
    first = road_curve.nearest_s(ch.road_first_y)
    last = road_curve.nearest_s(ch.road_last_y)
    out = []
    for p in range(ch.levels):
        x, y = road_curve.at(first + (last - first) * p / (ch.levels - 1))
        boss = ch.boss_last and p == ch.levels - 1
        out.append({"Holder": f"ButtonHolder{p}{'Boss' if boss else ''}", "X": round(x),
                    "Y": round(y)})
    return out


SIZES = {"tree_oak": (190, 230), "tree_apple": (190, 230), "tree_autumn": (190, 230),
         "tree_pine": (150, 250), "tree_pine_dark": (150, 250), "bush": (140, 90),
         "bush_flowers": (140, 90), "rock": (120, 86), "rock_small": (64, 46),
         "flowers_pink": (100, 60), "flowers_white": (100, 60), "flowers_yellow": (100, 60),
         "grass_tuft": (70, 44), "mushrooms": (80, 66), "fence": (210, 84), "haystack": (130, 120),
         "stump": (90, 66), "reeds": (80, 100), "lily": (90, 50), "cottage_red": (200, 190),
         "cottage_blue": (200, 190), "well": (120, 140), "signpost": (110, 130),
         "bridge": (200, 300), "castle": (660, 520), "wall_stone": (300, 110)}


def scatter(ch, road_curve, levels, taken):
    """Props scattered over the free ground, away from the road, buttons, buildings and water."""
    rnd = random.Random(ch.id * 13 + 5)
    kinds = [k for k, w in ch.spread for _ in range(w)]
    out = []
    water_curves = [Curve(points) for points, _ in (ch.water or [])]
    tries = 0
    while tries < 6000 and len(out) < ch.height / ch.density:
        tries += 1
        kind = rnd.choice(kinds)
        w, h = SIZES[kind]
        x = rnd.uniform(20, WIDTH - 20)
        y = rnd.uniform(40, ch.height - 40)
        radius = max(w, h) * 0.45
        if road_curve.distance(x, y - h * 0.3) < ROAD / 2 + radius + 10:
            continue
        if any(math.dist((x, y), (l["X"], l["Y"])) < BUTTON_CLEAR + radius for l in levels):
            continue
        if any(math.dist((x, y), (tx, ty)) < tr + radius * 0.8 for tx, ty, tr in taken):
            continue
        if any(c.distance(x, y) < 110 + radius * 0.6 for c in water_curves):
            continue
        out.append({"Sprite": f"map/{kind}", "X": round(x), "Y": round(y),
                    **({"Flip": True} if rnd.random() < 0.5 else {})})
        taken.append((x, y, radius * 0.9))
    return out


def corruption(ch, levels):
    """One gloom zone per level after the first, a band around it; zone k clears at k / levels."""
    zones, particles = [], []
    for k in range(1, ch.levels):
        y = levels[k]["Y"]
        below = levels[k - 1]["Y"]
        above = levels[k + 1]["Y"] if k + 1 < ch.levels else ch.height
        # Neighbouring sheets overlap by about their fading edge, so the gloom reads as one cover.
        gap_below = y - below
        gap_above = above - y
        bottom = y - gap_below / 2 - gap_below * 0.22
        top = y + gap_above / 2 + gap_above * 0.22 if k + 1 < ch.levels else ch.height
        cutout = round(k / ch.levels, 4)
        # A cut zone: its picture is the gloom itself, which fades away once the zone is cleared.
        zones.append({"Cutout": cutout, "X": WIDTH // 2, "Y": round((top + bottom) / 2),
                      "W": WIDTH, "H": round(top - bottom), "Normal": f"map/gloom_{'abc'[k % 3]}"})
        particles.append({"Cutout": cutout, "X": WIDTH // 2, "Y": round(y), "W": 900,
                          "H": round((top - bottom) * 0.6), "Sprite": "map/gloom_wisp"})
    return zones, particles


def page(ch):
    road_curve = Curve(ch.road)
    background = write_ground(ch, road_curve)
    levels = holders(ch, road_curve)
    taken = []
    buildings = []
    for bid, x, y, art in ch.buildings:
        near = min(math.dist((x, y), (l["X"], l["Y"])) for l in levels)
        if near < 240 or road_curve.distance(x, y) < 200:
            raise SystemExit(f"chapter {ch.id}: building {bid} stands on the road or a button")
        buildings.append({"Id": bid, "X": x, "Y": y, "W": 300, "H": 300,
                          "Normal": f"map/{art}", "Corrupted": f"map/{art}_ruin",
                          "StarCounter": {"X": 0, "Y": 150}})
        taken.append((x, y, 170))
    props = []
    for sprite, x, y, flip in ch.props:
        props.append({"Sprite": f"map/{sprite}", "X": x, "Y": y, **({"Flip": True} if flip else {})})
        w, h = SIZES[sprite]
        taken.append((x, y, max(w, h) * 0.5))
    for x, y, w, h, _ in ch.fields:
        taken.append((x, y, max(w, h) / 2))
    door_y = ch.height - 250
    taken.append((WIDTH / 2, door_y, 240))
    if ch.previous_door:
        taken.append((WIDTH / 2, 110, 170))
    props += scatter(ch, road_curve, levels, taken)
    props.sort(key=lambda p: -p["Y"])  # further up the page is further back
    zones, particles = corruption(ch, levels)
    doors = {"Next": {"Id": ch.id + 1, "X": WIDTH // 2, "Y": door_y, "Sprite": "map/door_next",
                      "AvatarHolder": {"X": 0, "Y": -30}, "AvatarSize": 0.8}}
    if ch.previous_door:
        doors["Previous"] = {"Id": ch.id - 1, "X": WIDTH // 2, "Y": 110,
                             "Sprite": "map/door_previous"}
    layout = {"Id": ch.id, "Height": ch.height, "CorruptZones": ch.levels,
              "Background": background, "Props": props, "Levels": levels,
              "Buildings": buildings, "Corruption": zones, "Particles": particles, "Doors": doors}
    os.makedirs(PAGES, exist_ok=True)
    with open(os.path.join(PAGES, f"ChapterPage{ch.id}.json"), "w") as out:
        out.write(dumps(layout) + "\n")


def dumps(layout):
    """Indented JSON with each small object on one line, so the file reads as a table."""
    lines = ["{"]
    items = list(layout.items())
    for i, (key, value) in enumerate(items):
        comma = "," if i + 1 < len(items) else ""
        if isinstance(value, list):
            lines.append(f'  "{key}": [')
            for j, entry in enumerate(value):
                lines.append("    " + json.dumps(entry) + ("," if j + 1 < len(value) else ""))
            lines.append("  ]" + comma)
        elif isinstance(value, dict):
            lines.append(f'  "{key}": {{')
            sub = list(value.items())
            for j, (k2, v2) in enumerate(sub):
                lines.append(f'    "{k2}": ' + json.dumps(v2) + ("," if j + 1 < len(sub) else ""))
            lines.append("  }" + comma)
        else:
            lines.append(f'  "{key}": ' + json.dumps(value) + comma)
    lines.append("}")
    return "\n".join(lines)


MEADOW = {"ground": [(0, "#8fd66a"), (0.5, "#7ccb5c"), (1, "#6fbf55")],
          "patches": ["#a2e66f", "#72c152", "#5fae44", "#b4ea84"],
          "road": ("#f6e6c8", "#e9c48a", "#c99a62"), "bank": "#d9c38e"}
FOREST = {"ground": [(0, "#72c152"), (0.45, "#5fae44"), (0.8, "#5aa548"), (1, "#7ccb5c")],
          "patches": ["#4f9a3a", "#3f8a3a", "#8fd66a", "#5fae44"],
          "road": ("#f6e6c8", "#e9c48a", "#b08660"), "bank": "#cdb886"}

CHAPTER_0 = Chapter(
    0, 3840, 10,
    road=[(540, -60), (560, 200), (780, 470), (800, 760), (560, 1000), (290, 1220), (270, 1520),
          (500, 1760), (560, 1960), (720, 2200), (790, 2500), (600, 2800), (330, 3060),
          (380, 3330), (540, 3560)],
    buildings=[(1, 240, 760, "building_1"), (2, 820, 3060, "building_2")],
    water=[([(-80, 1930), (300, 1990), (560, 1900), (820, 1960), (1160, 1880)], 150)],
    fields=[(860, 1250, 300, 200, "wheat"), (880, 1480, 260, 150, "soil"),
            (190, 2330, 280, 190, "green"), (200, 2560, 250, 140, "wheat")],
    props=[("cottage_red", 190, 150, False), ("cottage_blue", 880, 190, True),
           ("well", 350, 330, False), ("signpost", 690, 330, False), ("bridge", 560, 1905, False),
           ("haystack", 700, 1180, False), ("fence", 860, 1110, False), ("reeds", 140, 2010, False),
           ("reeds", 900, 2030, True), ("lily", 330, 1930, False), ("lily", 860, 1900, True),
           ("wall_stone", 190, 3560, False), ("wall_stone", 890, 3560, True),
           ("tree_pine", 60, 3700, False), ("tree_pine", 1020, 3700, True)],
    palette=MEADOW,
    spread=[("tree_oak", 5), ("tree_apple", 2), ("bush", 3), ("bush_flowers", 2),
            ("flowers_pink", 3), ("flowers_white", 3), ("flowers_yellow", 3), ("rock", 1),
            ("rock_small", 2), ("grass_tuft", 4), ("mushrooms", 1), ("stump", 1)])
CHAPTER_0.road_first_y, CHAPTER_0.road_last_y = 330, 3300

CHAPTER_1 = Chapter(
    1, 7680, 25,
    road=[(540, 60), (540, 260), (760, 520), (780, 820), (520, 1060), (280, 1320), (300, 1640),
          (560, 1860), (790, 2120), (780, 2460), (520, 2700), (280, 2960), (300, 3300),
          (560, 3540), (780, 3820), (760, 4160), (500, 4400), (270, 4660), (290, 5000),
          (540, 5240), (780, 5500), (780, 5840), (540, 6080), (320, 6340), (330, 6680),
          (540, 6920), (560, 7160), (540, 7420)],
    buildings=[(3, 240, 700, "building_3"), (4, 230, 2330, "building_4"),
               (5, 200, 3700, "building_5"), (6, 830, 4480, "building_6"),
               (7, 820, 6500, "building_7")],
    water=[([(-80, 5060), (420, 4990), (760, 5060), (1160, 4980)], 170)],
    props=[("castle", 540, 7410, False), ("signpost", 820, 190, True),
           ("reeds", 160, 5120, False), ("reeds", 940, 5110, True), ("lily", 660, 5020, False)],
    palette=FOREST, previous_door=True, density=42,
    spread=[("tree_pine", 8), ("tree_pine_dark", 7), ("tree_oak", 3), ("tree_autumn", 2),
            ("bush", 3), ("mushrooms", 2), ("stump", 2), ("rock", 2), ("rock_small", 2),
            ("flowers_white", 2), ("grass_tuft", 3)])
CHAPTER_1.road_first_y, CHAPTER_1.road_last_y = 400, 7000


def main():
    for ch in (CHAPTER_0, CHAPTER_1):
        page(ch)


if __name__ == "__main__":
    main()
