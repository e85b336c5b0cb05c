#!/usr/bin/env python3
"""Writes the painted chapter pages of the world map: for each chapter the ground pictures
(content/art/map_groundN/piece_K.svg, an atlas per chapter so that only the page shown is loaded;
painted at half size and shown twice as large, one per screen of 1920 reference pixels, the road
painted in) and the page layout content/map/ChapterPageN.json
(the level holders along that road, props, buildings, the gloom's zones, the doors). From the
third chapter on the road is drawn from a few numbers (its sway and how often it turns), the
buildings stand by themselves beside the middle of their five levels, recoloured for the land in
the chapter's own atlas, and the land's scenery comes from content/art/map_lands.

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
from make_map_buildings import write_building  # noqa: E402

HERE = os.path.dirname(__file__)
ART = os.path.join(HERE, "..", "..", "content", "art", "map")
PAGES = os.path.join(HERE, "..", "..", "content", "map")
WIDTH = 1080
SCREEN = 1920
ROAD = 104          # the road's width in reference pixels
BUTTON_CLEAR = 120  # how far props keep from a level button's centre
# The building's star counter sits just above its 300 px picture, so that it covers no tower,
# steeple or windmill sail that reaches the picture's top (the counter is 64 px high).
COUNTER_Y = 182


class Chapter:
    def __init__(self, cid, height, levels, road, buildings, water=None, fields=(), props=(),
                 palette=None, boss_last=True, previous_door=False, spread=(), density=60,
                 designs=(), theme=None, features=(), name="", landforms=(), bridges=None,
                 next_door_drop=None, previous_door_at=(540, None), bosses=()):
        self.id = cid
        self.bosses = bosses          # positions of boss levels besides the last, from 0
        self.zones = levels  # gloom zones: one per level, the boss's too
        self.next_door_drop = next_door_drop or NEXT_DOOR_DROP
        self.previous_door_at = (previous_door_at[0], previous_door_at[1] or PREVIOUS_DOOR_Y)
        self.landforms = landforms    # (kind, step, (w range), (h range)) placed by themselves
        self.bridges = bridges        # a tint: a bridge where the road crosses each water
        self.name = name              # the land, for the pictures' comments
        self.designs = designs        # building designs in page order, when placed by themselves
        self.theme = theme            # the buildings' colours in this land
        self.features = features      # painted landforms: (kind, x, y, w, h)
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
        self.spread = spread          # (sprite, weight[, tint]) for the scattered props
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


WATER = ("#5aa8e8", "#7cc4ee", "#e6f5ee")  # deep, shallow, glints


def mesa(x, y, w, h, pal, rnd):
    """A flat-topped rock plateau, its layered face towards the viewer (SVG y down)."""
    main, shade, top_colour = pal["rock"]
    top, bottom = y - h / 2, y + h / 2
    lean = rnd.uniform(-0.04, 0.04) * w
    left = [(x - w / 2, bottom), (x - w * 0.44 + lean, top + h * 0.34),
            (x - w * 0.34 + lean, top + h * 0.2)]
    right = [(x + w * 0.32 + lean, top + h * 0.18), (x + w * 0.43 + lean, top + h * 0.3),
             (x + w / 2, bottom)]
    body = " ".join(f"{px:.0f} {py:.0f}" for px, py in left + right)
    lit = " ".join(f"{px:.0f} {py:.0f}" for px, py in left + [(x - w * 0.1, top + h * 0.22),
                                                              (x - w * 0.2, bottom)])
    cap = (f"M{x - w * 0.36 + lean:.0f} {top + h * 0.2:.0f} C{x - w * 0.3:.0f} {top:.0f} "
           f"{x + w * 0.3:.0f} {top - h * 0.02:.0f} {x + w * 0.34 + lean:.0f} {top + h * 0.18:.0f} "
           f"C{x + w * 0.2:.0f} {top + h * 0.28:.0f} {x - w * 0.2:.0f} {top + h * 0.3:.0f} "
           f"{x - w * 0.36 + lean:.0f} {top + h * 0.2:.0f} Z")
    stripes = "".join(
        f'<path d="M{x - w * (0.45 + 0.05 * t) + lean * (1 - t):.0f} {top + h * (0.34 + 0.66 * t):.0f} '
        f'L{x + w * (0.44 + 0.06 * t) + lean * (1 - t):.0f} {top + h * (0.32 + 0.68 * t):.0f}"/>'
        for t in (0.2, 0.45, 0.7))
    return (f'<g><path d="M{body} Z" fill="{shade}"/><path d="M{lit} Z" fill="{main}"/>'
            f'<g stroke="{shade}" stroke-width="6" opacity="0.7">{stripes}</g>'
            f'<path d="M{body} Z" fill="none" stroke="{OUTLINE}" stroke-width="8" '
            f'stroke-linejoin="round"/><path d="{cap}" fill="{top_colour}" stroke="{OUTLINE}" '
            f'stroke-width="7" stroke-linejoin="round"/></g>')


def drift(x, y, w, h, pal, rnd):
    """A soft snowdrift: a white mound over its blue shadow."""
    return (f'<g filter="url(#blur2)"><ellipse cx="{x:.0f}" cy="{y + h * 0.12:.0f}" rx="{w / 2:.0f}" '
            f'ry="{h / 2:.0f}" fill="{pal["drift"][1]}"/><ellipse cx="{x - w * 0.04:.0f}" '
            f'cy="{y:.0f}" rx="{w * 0.47:.0f}" ry="{h * 0.42:.0f}" fill="{pal["drift"][0]}"/></g>')


def crack(x, y, w, h, pal, rnd):
    """A glowing crack in the ash, lava showing through."""
    points = [(x - w / 2, y + rnd.uniform(-h, h) / 2)]
    for k in range(1, 6):
        points.append((x - w / 2 + w * k / 5, y + rnd.uniform(-h, h) / 2))
    d = "M" + " L".join(f"{px:.0f} {py:.0f}" for px, py in points)
    glow, core = pal["lava"]
    return (f'<g fill="none" stroke-linecap="round" stroke-linejoin="round"><path d="{d}" '
            f'stroke="{glow}" stroke-width="30" filter="url(#blur2)" opacity="0.8"/><path d="{d}" '
            f'stroke="{OUTLINE}" stroke-width="16"/><path d="{d}" stroke="{core}" '
            f'stroke-width="7"/></g>')


def knoll(x, y, w, h, pal, rnd):
    """A low grassy hill, lit from the top left."""
    main, shade = pal["knoll"]
    return (f'<g><ellipse cx="{x:.0f}" cy="{y:.0f}" rx="{w / 2:.0f}" ry="{h / 2:.0f}" '
            f'fill="{shade}"/><ellipse cx="{x - w * 0.05:.0f}" cy="{y - h * 0.08:.0f}" '
            f'rx="{w * 0.44:.0f}" ry="{h * 0.4:.0f}" fill="{main}"/><ellipse cx="{x:.0f}" '
            f'cy="{y:.0f}" rx="{w / 2:.0f}" ry="{h / 2:.0f}" fill="none" stroke="{OUTLINE}" '
            f'stroke-width="6" opacity="0.5"/></g>')


def dune(x, y, w, h, pal, rnd):
    """A sand dune: a lit slope up to its crest, its shaded lee below."""
    main, shade = pal["dune"]
    crest = y - h * 0.2
    return (f'<g filter="url(#blur2)"><path d="M{x - w / 2:.0f} {y + h / 2:.0f} Q{x - w * 0.1:.0f} '
            f'{crest - h * 0.5:.0f} {x + w * 0.2:.0f} {crest:.0f} Q{x + w * 0.35:.0f} {y:.0f} '
            f'{x + w / 2:.0f} {y + h / 2:.0f} Z" fill="{shade}"/><path d="M{x - w / 2:.0f} '
            f'{y + h / 2:.0f} Q{x - w * 0.1:.0f} {crest - h * 0.5:.0f} {x + w * 0.2:.0f} {crest:.0f} '
            f'Q{x:.0f} {y + h * 0.2:.0f} {x - w * 0.2:.0f} {y + h / 2:.0f} Z" fill="{main}"/></g>')


LANDFORMS = {"mesa": mesa, "drift": drift, "crack": crack, "knoll": knoll, "dune": dune}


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
    for kind, x, y, w, fh in ch.features:
        out.append(LANDFORMS[kind](x, h - y, w, fh, pal, rnd))
    # Water.
    if ch.water:
        for points, width in ch.water:
            curve, poly = river_polygon(points, width)
            _, bank = river_polygon(points, width + 60)
            deep, shallow, glint = pal.get("water", WATER)
            out.append(f'<path d="M{svg_points(bank, h)} Z" fill="{pal["bank"]}" '
                       f'filter="url(#blur2)"/>')
            out.append(f'<path d="M{svg_points(poly, h)} Z" fill="{deep}" stroke="{OUTLINE}" '
                       f'stroke-width="8" stroke-linejoin="round"/>')
            _, inner = river_polygon(points, width * 0.6)
            out.append(f'<path d="M{svg_points(inner, h)} Z" fill="{shallow}"/>')
            glints = []
            for i in range(1, 12):
                x, y = curve.at(curve.length * i / 12)
                glints.append(f'<path d="M{x - 24:.0f} {h - y:.0f} q12 -8 24 0 q12 8 24 0"/>')
            out.append(f'<g fill="none" stroke="{glint}" stroke-width="6" stroke-linecap="round" '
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
        if old.endswith(".svg") and old.startswith("piece_"):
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


def holders(ch, road_curve, gaps=()):
    """The level buttons evenly along the road, leaving out the stretches `gaps` ((arc length of
    the middle, length) each: a bridge)."""
    first = road_curve.nearest_s(ch.road_first_y)
    last = road_curve.nearest_s(ch.road_last_y)
    gaps = sorted((s - g / 2, g) for s, g in gaps if first < s < last)
    span = last - first - sum(g for _, g in gaps)
    out = []
    for p in range(ch.levels):
        s = first + span * p / (ch.levels - 1)
        for start, g in gaps:
            if s >= start:
                s += g
        x, y = road_curve.at(s)
        boss = (ch.boss_last and p == ch.levels - 1) or p in ch.bosses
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
         "bridge": (200, 300), "castle": (660, 520), "wall_stone": (300, 110),
         "building_1": (300, 300),
         "map_lands/cactus": (110, 170), "map_lands/cactus_small": (80, 80),
         "map_lands/palm": (200, 260), "map_lands/fern": (130, 90),
         "map_lands/pine_snow": (150, 250), "map_lands/dead_tree": (150, 200),
         "map_lands/lava_rock": (120, 86), "map_lands/pumpkins": (110, 74),
         "map_lands/heather": (100, 60), "map_ground2/stone_circle": (620, 320),
         "map_ground4/rock_arch": (660, 480), "map_ground5/temple": (620, 520),
         "map_ground6/peaks": (1080, 460), "map_ground7/fire_mountain": (1080, 460),
         "map_ground6/ice_fort": (660, 520), "map_ground7/skeleton_keep": (660, 520),
         "map_lands/toadstool": (140, 170), "map_lands/toadstool_glow": (140, 170),
         "map_lands/crystals": (110, 120), "map_lands/crystals_violet": (110, 120),
         "map_ground8/lighthouse": (420, 560), "map_ground9/mushroom_house": (520, 520),
         "map_ground10/marsh_tower": (460, 540), "map_ground11/crystal_spire": (560, 560),
         "map_lands/column": (90, 170), "map_lands/tombstone": (90, 110),
         "map_lands/tombstone_cross": (90, 110), "map_lands/bone_pile": (100, 64),
         "map_ground12/pyramid": (640, 460), "map_ground13/storm_peaks": (1080, 460),
         "map_ground13/storm_castle": (660, 520), "map_ground14/mausoleum": (560, 480),
         "map_ground15/citadel": (660, 520), "map_ground15/citadel_mountain": (1080, 460)}


def sprite_name(kind):
    """The first chapters' scenery is named without its atlas."""
    return kind if "/" in kind else f"map/{kind}"


def prop(kind, x, y, flip=False, tint=None):
    return {"Sprite": sprite_name(kind), "X": round(x), "Y": round(y),
            **({"Flip": True} if flip else {}), **({"Color": tint} if tint else {})}


def scatter(ch, road_curve, levels, taken):
    """Props scattered over the free ground, away from the road, buttons, buildings and water."""
    rnd = random.Random(ch.id * 13 + 5)
    kinds = [(k[0], k[2] if len(k) > 2 else None) for k in ch.spread for _ in range(k[1])]
    out = []
    water_curves = [Curve(points) for points, _ in (ch.water or [])]
    tries = 0
    while tries < 6000 and len(out) < ch.height / ch.density:
        tries += 1
        kind, tint = rnd.choice(kinds)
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
        out.append(prop(kind, x, y, rnd.random() < 0.5, tint))
        taken.append((x, y, radius * 0.9))
    return out


def corruption(ch, levels):
    """One gloom zone per level after the first, a band around it; zone k clears at k / zones. The
    last zone, the boss's, reaches the page's top."""
    zones, particles = [], []
    count = ch.zones
    for k in range(1, count):
        y = levels[k]["Y"]
        below = levels[k - 1]["Y"]
        above = levels[k + 1]["Y"] if k + 1 < count else ch.height
        # Neighbouring sheets overlap by about their fading edge, so the gloom reads as one cover.
        gap_below = y - below
        gap_above = above - y
        bottom = y - gap_below / 2 - gap_below * 0.22
        top = y + gap_above / 2 + gap_above * 0.22 if k + 1 < count else ch.height
        # Rounded down: the page clears a zone once the opened share reaches its value, so a value
        # rounded up would keep the zone over its level one step too long.
        cutout = math.floor(k / count * 10000) / 10000
        # A cut zone: its picture is the gloom itself, which fades away once the zone is cleared.
        zones.append({"Cutout": cutout, "X": WIDTH // 2, "Y": round((top + bottom) / 2),
                      "W": WIDTH, "H": round(top - bottom), "Normal": f"map/gloom_{'abc'[k % 3]}"})
        particles.append({"Cutout": cutout, "X": WIDTH // 2, "Y": round(y), "W": 900,
                          "H": round((top - bottom) * 0.6), "Sprite": "map/gloom_wisp"})
    return zones, particles


# The doors stand clear of the map's HUD: the next chapter's below the top bar, the way back above
# the bottom tabs, which cover the page's lowest 170 pixels when it is scrolled to its foot. The
# top bar's counters and the energy timer under them reach 170 pixels down and the next door's
# arch is 280 high, so it stands at least 310 below the top (the first two chapters' 320, where
# their roads end; the others 340).
NEXT_DOOR_DROP = 340      # from the page's top to the next door's centre
PREVIOUS_DOOR_Y = 280
BUILDING_CLEAR = 240      # from a building's centre to the nearest level button
BUILDING_ROAD = 200       # ... and to the road
# The building's rewards hint stands on it, where its reached chest shows; the hint's middle keeps
# this far from every level button, so that neither covers the other.
HINT_ABOVE = 30
HINT_CLEAR = 170
# The rewards hint as the map draws it: its middle above the building's by the counter's height,
# the arrow's room and half its own, and its size.
HINT_RISE = COUNTER_Y + 32 + 24 + 65
HINT_SIZE = (260, 130)
# The map HUD's column of feature buttons (quests down to the offer and its timer) at the screen's
# left edge, as left, top, right and bottom in reference pixels from the screen's top left corner,
# with a margin. At the page's scroll limits the page cannot be moved to free a hint under it.
HUD_COLUMN = (20, 195, 150, 1125)


def hint_under_hud(ch, x, y, foot=True):
    """Whether the rewards hint of a building at (x, y) lies under the map HUD's button column
    while the page rests at its top or (with `foot`) its bottom scroll limit, where a chapter's
    first levels are shown."""
    w, h = HINT_SIZE
    left, top, right, bottom = HUD_COLUMN
    rests = [ch.height - (y + HINT_RISE)] + ([SCREEN - (y + HINT_RISE)] if foot else [])
    for hy in rests:  # the hint's middle, from the screen's top
        if x - w / 2 < right and x + w / 2 > left and hy - h / 2 < bottom and hy + h / 2 > top:
            return True
    return False


def next_door_y(ch):
    return ch.height - ch.next_door_drop


def make_road(ch):
    """A road that sways across the page `sway` pixels either side of the middle, crossing it
    about every `turn` / 2 pixels of height, from below the page's foot up to the next door."""
    rnd = random.Random(ch.id * 31 + 7)
    sway, turn = ch.road
    top = next_door_y(ch) - 20
    points = [(540, -60), (540 + rnd.uniform(-40, 40), 160)]
    y, side = 160, rnd.choice((-1, 1))
    while y + turn * 0.5 < top - 420:
        # Each swing lingers a while on its side before it crosses back, as the first chapters'.
        y += turn * rnd.uniform(0.3, 0.4)
        side = -side
        x = 540 + side * sway * rnd.uniform(0.85, 1.0)
        points.append((x, y))
        y += turn * rnd.uniform(0.15, 0.22)
        points.append((x + side * rnd.uniform(-25, 15), y))
    points += [(540 + side * -0.4 * sway, top - 300), (540, top)]
    return points


def place_buildings(ch, levels, road_curve, first_box):
    """Each building beside the middle level of its five, on the side with more room."""
    out = []
    for k in range(ch.levels // 5):
        middle = levels[5 * k + 2]
        spots = []
        # Further off only where nearer is taken (the top one's hint clear of the map's buttons).
        for dy in (0, 70, -70, 140, -140, 210, -210, 280, -280, 350, -350, 420, -420):
            for x in (215, 865):
                y = middle["Y"] + dy
                near = min(math.dist((x, y), (l["X"], l["Y"])) for l in levels)
                road = road_curve.distance(x, y)
                clear = all(math.dist((x, y), (b["X"], b["Y"])) > 330 for b in out)
                clear = clear and all(Curve(points).distance(x, y) > width / 2 + 140
                                      for points, width in (ch.water or []))
                hint = min(math.dist((x, y + HINT_ABOVE), (l["X"], l["Y"])) for l in levels)
                clear = clear and hint >= HINT_CLEAR and not hint_under_hud(ch, x, y)
                if near >= BUILDING_CLEAR and road >= BUILDING_ROAD and clear:
                    spots.append((abs(dy), -road, x, y))
        if not spots:
            raise SystemExit(f"chapter {ch.id}: no room for building {k + 1}")
        _, _, x, y = min(spots)
        bid = first_box + k
        # The pictures are named by the building's number counted from 1, as a player counts.
        out.append({"Id": bid, "X": x, "Y": round(y), "W": 300, "H": 300,
                    "Normal": f"map_ground{ch.id}/building_{bid + 1}",
                    "Corrupted": f"map_ground{ch.id}/building_{bid + 1}_ruin",
                    "StarCounter": {"X": 0, "Y": COUNTER_Y}})
    return out


def bridge_room(width):
    """The road's length that a bridge over water this wide keeps free of level buttons, beyond
    the water itself."""
    return 230


def add_landforms(ch, road_curve, levels, buildings, water_curves):
    """Fields and plateaus beside the road every `step` pixels, on its roomier side; drifts,
    cracks and knolls anywhere (the road is painted over them)."""
    rnd = random.Random(ch.id * 17 + 3)
    fields, features = list(ch.fields), list(ch.features)
    for kind, step, (w0, w1), (h0, h1) in ch.landforms:
        y = 500 + rnd.uniform(0, step / 2)
        while y < ch.height - 700:
            w, h = rnd.uniform(w0, w1), rnd.uniform(h0, h1)
            if kind in ("mesa", "wheat", "soil", "green"):
                best = None
                for x in (w / 2 - 20, WIDTH - w / 2 + 20, w / 2 + 40, WIDTH - w / 2 - 40):
                    half = max(w, h) / 2
                    ok = (road_curve.distance(x, y) > half + ROAD / 2 + 30
                          and all(math.dist((x, y), (l["X"], l["Y"])) > half + 100 for l in levels)
                          and all(math.dist((x, y), (b["X"], b["Y"])) > half + 170
                                  for b in buildings)
                          and all(c.distance(x, y) > half + width / 2 + 20
                                  for c, width in water_curves))
                    if ok:
                        best = x
                        break
                if best is not None:
                    if kind == "mesa":
                        features.append((kind, round(best), round(y), round(w), round(h)))
                    else:
                        fields.append((round(best), round(y), round(w), round(h), kind))
            else:
                features.append((kind, round(rnd.uniform(60, WIDTH - 60)), round(y), round(w),
                                 round(h)))
            y += step * rnd.uniform(0.8, 1.2)
    ch.fields, ch.features = fields, features


def first_box_of(chapter):
    """The first bonus box of a chapter: from the level economy when its levels are there, else
    by the rule the economy keeps (two, five, six and seven buildings, then ten a chapter, counted
    from box 0; a level of no building has box -1)."""
    with open(os.path.join(HERE, "..", "..", "content", "economy", "LevelEconomy.json")) as f:
        rows = json.load(f)["_data"]
    boxes = [r["_boxId"] for r in rows if r["_chapterId"] == chapter and r.get("_boxId", -1) >= 0]
    if boxes:
        return min(boxes)
    return 20 + (chapter - 4) * 10 if chapter >= 4 else (0, 2, 7, 13)[chapter]


def page(ch):
    if isinstance(ch.road, tuple):
        ch.road = make_road(ch)
    road_curve = Curve(ch.road)
    crossings = []
    if ch.bridges:
        for points, width in ch.water:
            river = Curve(points)
            i = min(range(len(road_curve.points)), key=lambda i: river.distance(*road_curve.points[i]))
            crossings.append((road_curve.lengths[i], width + bridge_room(width)))
    levels = holders(ch, road_curve, crossings)
    taken = []
    buildings = []
    if ch.buildings is None:
        buildings = place_buildings(ch, levels, road_curve, first_box_of(ch.id))
        folder = os.path.join(ART, "..", f"map_ground{ch.id}")
        os.makedirs(folder, exist_ok=True)
        for old in os.listdir(folder):
            if old.startswith("building_"):
                os.remove(os.path.join(folder, old))
        for k, b in enumerate(buildings):
            write_building(folder, f"building_{b['Id'] + 1}", ch.designs[k % len(ch.designs)],
                           f"Building {b['Id'] + 1} of chapter {ch.id + 1}'s map ({ch.name})",
                           ch.theme)
    else:
        for bid, x, y, art in ch.buildings:
            buildings.append({"Id": bid, "X": x, "Y": y, "W": 300, "H": 300,
                              "Normal": f"map/{art}", "Corrupted": f"map/{art}_ruin",
                              "StarCounter": {"X": 0, "Y": COUNTER_Y}})
    water_curves = [(Curve(points), width) for points, width in (ch.water or [])]
    for b in buildings:
        x, y = b["X"], b["Y"]
        near = min(math.dist((x, y), (l["X"], l["Y"])) for l in levels)
        if near < BUILDING_CLEAR or road_curve.distance(x, y) < BUILDING_ROAD:
            raise SystemExit(f"chapter {ch.id}: building {b['Id']} stands on the road or a button")
        if any(c.distance(x, y) < width / 2 + 130 for c, width in water_curves):
            raise SystemExit(f"chapter {ch.id}: building {b['Id']} stands in the water")
        if hint_under_hud(ch, x, y):
            raise SystemExit(f"chapter {ch.id}: building {b['Id']}'s rewards hint lies under the "
                             "map's buttons at the page's top or foot")
        taken.append((x, y, 170))
    if ch.landforms:
        add_landforms(ch, road_curve, levels, buildings, water_curves)
    background = write_ground(ch, road_curve)
    bridge_sizes = {}
    if ch.bridges:
        for c, width in water_curves:
            # The bridge stands where the road comes nearest the water's middle line.
            x, y = min(road_curve.points, key=lambda p: c.distance(*p))
            tint = [ch.bridges] if isinstance(ch.bridges, str) else []
            ch.props = list(ch.props) + [("bridge", round(x), round(y), False, *tint)]
            bridge_sizes[round(x), round(y)] = (round((width + 150) * 2 / 3), width + 150)
    props = []
    for sprite, x, y, flip, *tint in ch.props:
        props.append(prop(sprite, x, y, flip, tint[0] if tint else None))
        if sprite == "bridge" and (x, y) in bridge_sizes:
            props[-1]["W"], props[-1]["H"] = bridge_sizes[x, y]
        w, h = SIZES[sprite]
        taken.append((x, y, max(w, h) * 0.5))
    for x, y, w, h, _ in ch.fields:
        taken.append((x, y, max(w, h) / 2))
    for kind, x, y, w, h in ch.features:
        if kind == "mesa":
            taken.append((x, y, max(w, h) * 0.45))
        elif kind == "crack":
            # Nothing stands in the lava: the crack's length is kept free of props.
            for k in range(5):
                taken.append((x - w / 2 + w * k / 4, y, h / 2 + 10))
    door_y = next_door_y(ch)
    taken.append((WIDTH / 2, door_y, 240))
    if ch.previous_door:
        taken.append((*ch.previous_door_at, 170))
    props += scatter(ch, road_curve, levels, taken)
    props.sort(key=lambda p: -p["Y"])  # further up the page is further back
    zones, particles = corruption(ch, levels)
    doors = {"Next": {"Id": ch.id + 1, "X": WIDTH // 2, "Y": door_y, "Sprite": "map/door_next",
                      "AvatarHolder": {"X": 0, "Y": -30}, "AvatarSize": 0.8}}
    if ch.previous_door:
        doors["Previous"] = {"Id": ch.id - 1, "X": ch.previous_door_at[0],
                             "Y": ch.previous_door_at[1], "Sprite": "map/door_previous"}
    layout = {"Id": ch.id, "Height": ch.height, "CorruptZones": ch.zones,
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
    0, 3840, 11,
    road=[(540, -60), (560, 200), (780, 470), (800, 760), (560, 1000), (290, 1220), (270, 1520),
          (500, 1760), (560, 1960), (720, 2200), (790, 2500), (600, 2800), (330, 3060),
          (380, 3330), (540, 3560)],
    buildings=[(0, 300, 600, "building_1"), (1, 820, 3060, "building_2")],
    water=[([(-80, 1930), (300, 1990), (560, 1900), (820, 1960), (1160, 1880)], 150)],
    fields=[(860, 1250, 300, 200, "wheat"), (880, 1480, 260, 150, "soil"),
            (190, 2330, 280, 190, "green"), (200, 2560, 250, 140, "wheat")],
    props=[("cottage_red", 190, 150, False), ("cottage_blue", 880, 190, True),
           ("well", 350, 330, False), ("signpost", 690, 330, False), ("bridge", 560, 1905, False),
           ("haystack", 700, 1180, False), ("fence", 860, 1110, False), ("reeds", 140, 2010, False),
           ("reeds", 900, 2030, True), ("lily", 330, 1930, False), ("lily", 860, 1900, True),
           ("wall_stone", 190, 3490, False), ("wall_stone", 890, 3490, True),
           ("tree_pine", 60, 3700, False), ("tree_pine", 1020, 3700, True)],
    palette=MEADOW, next_door_drop=320, bosses=(4, 9),
    spread=[("tree_oak", 5), ("tree_apple", 2), ("bush", 3), ("bush_flowers", 2),
            ("flowers_pink", 3), ("flowers_white", 3), ("flowers_yellow", 3), ("rock", 1),
            ("rock_small", 2), ("grass_tuft", 4), ("mushrooms", 1), ("stump", 1)])
# The boss (level 11) stops well short of the door, whose picture would else cover half of it.
CHAPTER_0.road_first_y, CHAPTER_0.road_last_y = 330, 3250

CHAPTER_1 = Chapter(
    1, 7680, 25,
    road=[(540, 60), (540, 260), (760, 520), (780, 820), (520, 1060), (280, 1320), (300, 1640),
          (560, 1860), (790, 2120), (780, 2460), (520, 2700), (280, 2960), (300, 3300),
          (560, 3540), (780, 3820), (760, 4160), (500, 4400), (270, 4660), (290, 5000),
          (540, 5240), (780, 5500), (780, 5840), (540, 6080), (320, 6340), (330, 6680),
          (540, 6920), (560, 7160), (540, 7420)],
    buildings=[(2, 300, 700, "building_3"), (3, 230, 2330, "building_4"),
               (4, 200, 3700, "building_5"), (5, 830, 4480, "building_6"),
               (6, 820, 6500, "building_7")],
    water=[([(-80, 5060), (420, 4990), (760, 5060), (1160, 4980)], 170)],
    props=[("castle", 540, 7410, False), ("signpost", 820, 190, True),
           ("reeds", 160, 5120, False), ("reeds", 940, 5110, True), ("lily", 660, 5020, False)],
    palette=FOREST, previous_door=True, density=42, next_door_drop=320,
    previous_door_at=(440, 290),
    spread=[("tree_pine", 8), ("tree_pine_dark", 7), ("tree_oak", 3), ("tree_autumn", 2),
            ("bush", 3), ("mushrooms", 2), ("stump", 2), ("rock", 2), ("rock_small", 2),
            ("flowers_white", 2), ("grass_tuft", 3)])
CHAPTER_1.road_first_y, CHAPTER_1.road_last_y = 400, 7000


# The later lands. Each keeps the game's calm, saturated look: a ground of its own colour, the
# road in a tone that reads on it, and the buildings' roofs and walls in the land's materials.
HILLS = {"ground": [(0, "#86cf6a"), (0.5, "#77c05e"), (1, "#8ccf70")],
         "patches": ["#a2e66f", "#6aaf55", "#a58cc0", "#5fae44"],
         "road": ("#efe9de", "#cfc4b4", "#9a8e86"), "bank": "#c9c09a",
         "knoll": ("#8fd66a", "#6aaf55")}
HARVEST = {"ground": [(0, "#c8c56a"), (0.5, "#bdb95e"), (1, "#cfc676")],
           "patches": ["#ddd07e", "#a8a24e", "#d8a850", "#9fb05a"],
           "road": ("#f6e6c8", "#e0b27a", "#b08660"), "bank": "#cdb886"}
CANYON = {"ground": [(0, "#e2a878"), (0.5, "#d8986c"), (1, "#e6b082")],
          "patches": ["#ecbc8e", "#c98862", "#f2c89e", "#ba7a52"],
          "road": ("#fbe8cc", "#ecc898", "#b48a66"), "bank": "#c9966e",
          "water": ("#3f9fb0", "#6cc2c8", "#e6f5ee"), "rock": ("#e8a27a", "#b4644a", "#f6c8a2")}
JUNGLE = {"ground": [(0, "#4fa85a"), (0.5, "#45a050"), (1, "#58b062")],
          "patches": ["#3a8a48", "#66b86c", "#2f7a45", "#7cc27a"],
          "road": ("#f2e4bc", "#d9c48a", "#a88a5a"), "bank": "#8aa86a",
          "water": ("#2f9aa0", "#56bab2", "#d8f0e6")}
SNOWFIELDS = {"ground": [(0, "#e4eef6"), (0.5, "#d8e5f0"), (1, "#eaf2f8")],
              "patches": ["#ffffff", "#c8d8ea", "#f4f8fc", "#bccde2"],
              "road": ("#e8dccc", "#c8b49c", "#9a8670"), "bank": "#c2d2e4",
              "water": ("#8cc4ea", "#c4e4f6", "#ffffff"), "drift": ("#ffffff", "#b8cce2")}
ASHLANDS = {"ground": [(0, "#a09290"), (0.5, "#928484"), (1, "#a89a94")],
            "patches": ["#84787a", "#b4a8a2", "#746a6e", "#c2aaa2"],
            "road": ("#e0d2c6", "#bca89a", "#8a786e"), "bank": "#5e5058",
            "water": ("#f0642a", "#ffb347", "#ffe787"), "lava": ("#ff7a2a", "#ffd45a")}


COAST = {"ground": [(0, "#eedba8"), (0.5, "#e6d09a"), (1, "#f0deae")],
         "patches": ["#f6e8bc", "#d8c088", "#fff2cc", "#cdb47c"],
         "road": ("#e4c08e", "#c89a64", "#8a6a48"), "bank": "#f6ecd0",
         "water": ("#3f9fd0", "#6cc4e8", "#ffffff")}
TWILIGHT = {"ground": [(0, "#5e9a8a"), (0.5, "#58907e"), (1, "#66a28e")],
            "patches": ["#4a7e74", "#7ab09a", "#8a78b8", "#52887a"],
            "road": ("#f0e6d8", "#d4c4b0", "#9a8a84"), "bank": "#7a9a8a",
            "knoll": ("#74ae98", "#4e8676")}
MARSH = {"ground": [(0, "#8ea46c"), (0.5, "#849a62"), (1, "#94aa72")],
         "patches": ["#768c52", "#a2b47e", "#6a8a5a", "#9aa070"],
         "road": ("#eadcb8", "#c8b48a", "#8e7e60"), "bank": "#6e7e4e",
         "water": ("#4a8a72", "#6eaa8a", "#d8eed8")}
CRYSTAL = {"ground": [(0, "#aeaacc"), (0.5, "#a4a0c2"), (1, "#b4b0d2")],
           "patches": ["#c4c0e0", "#9490b8", "#b8d4ec", "#a098c8"],
           "road": ("#f6f2fa", "#d6d0e6", "#9a94b4"), "bank": "#c8c4e0",
           "rock": ("#bcb8dc", "#7e78a8", "#dcd8f2")}


DUNES = {"ground": [(0, "#f0d49a"), (0.5, "#e8c88a"), (1, "#f2d8a2")],
         "patches": ["#f6e0b0", "#dcb878", "#fae8c0", "#d4ae70"],
         "road": ("#fff4dc", "#e8d0a4", "#b89a6c"), "bank": "#b8c87a",
         "water": ("#3fa8b8", "#6cccd0", "#e6f5ee"), "dune": ("#f8e2b4", "#d8b47a")}
STORM = {"ground": [(0, "#8ea496"), (0.5, "#84988c"), (1, "#94aa9c")],
         "patches": ["#7a8c82", "#a4b4aa", "#6e7e76", "#b0bcc4"],
         "road": ("#e6e2da", "#c4beb2", "#8a847a"), "bank": "#a8b0b4",
         "water": ("#5a8ab8", "#84acd0", "#e6eef6"), "knoll": ("#9aae9e", "#74887a")}
GRAVEYARD = {"ground": [(0, "#6e8a7c"), (0.5, "#647e72"), (1, "#74907e")],
             "patches": ["#5a7466", "#84a090", "#7a7ea8", "#52685c"],
             "road": ("#dcd6e4", "#b4acc4", "#7e7892"), "bank": "#56706a",
             "knoll": ("#7c9a88", "#587464")}
CITADEL = {"ground": [(0, "#8e7e84"), (0.5, "#84747a"), (1, "#94848a")],
           "patches": ["#74646c", "#a4949a", "#6a5a62", "#b4a0a0"],
           "road": ("#e6dcc6", "#c4b498", "#8a7a66"), "bank": "#54464e",
           "water": ("#f0642a", "#ffb347", "#ffe787"), "lava": ("#ff7a2a", "#ffd45a")}


def theme(**pairs):
    """A land's building colours: a name of the first chapters' pairs, and its own pair."""
    first = {"windmill_roof": ("#f04438", "#b0222b"), "barn_walls": ("#e0523e", "#a8322a"),
             "barn_ruin": ("#a8766c", "#7d554e"), "barn_roof": ("#8e6a54", "#5e4438"),
             "lodge_roof": ("#4fc23a", "#2a8a2e"), "bakery_roof": ("#ffc62a", "#d5870e"),
             "smithy_roof": ("#6f6688", "#4a4360"), "tower_roof": ("#3d8bfd", "#1f58c4"),
             "chapel_roof": ("#9d4fe2", "#6629a6"), "plaster": ("#fff8ea", "#e9d3b0"),
             "stone": ("#cfc8dc", "#8e86a3"), "logs": ("#b97a52", "#7d4c32")}
    return {first[name]: pair for name, pair in pairs.items()}


def lands():
    """Chapters 3 to 8 (ids 2 to 7): highlands, harvest, red canyon, jungle, snowy pass, ash."""
    out = []
    h = 9600
    ch = Chapter(
        2, h, 30, road=(250, 1500), buildings=None, name="the highlands",
        water=[([(-80, 3380), (320, 3460), (700, 3360), (1160, 3440)], 170),
               ([(-80, 7020), (360, 6940), (760, 7040), (1160, 6960)], 140)],
        props=[("map_ground2/stone_circle", 540, h - 250, False), ("wall_stone", 160, h - 470, False),
               ("wall_stone", 920, h - 470, True), ("reeds", 120, 3480, False),
               ("reeds", 960, 3420, True), ("reeds", 150, 7060, False)],
        palette=HILLS, previous_door=True, density=48, bridges=True,
        landforms=[("knoll", 520, (360, 520), (200, 280))],
        designs=(5, 3, 7, 1, 6, 4),
        theme=theme(windmill_roof=("#6f86a8", "#4a5d80"), lodge_roof=("#b66fc9", "#7f449a"),
                    chapel_roof=("#3aa6a0", "#257a74"), tower_roof=("#4a9a6a", "#2f6e4a"),
                    smithy_roof=("#5a6e8e", "#3c4c68")),
        spread=[("tree_pine", 3), ("tree_oak", 3), ("map_lands/heather", 6), ("rock", 3),
                ("rock_small", 3), ("grass_tuft", 4), ("flowers_white", 2), ("bush", 2)])
    ch.road_first_y, ch.road_last_y = 480, h - 760
    out.append(ch)
    h = 11520
    ch = Chapter(
        3, h, 35, road=(270, 1700), buildings=None, name="the harvest fields",
        water=[([(-80, 5800), (300, 5720), (720, 5820), (1160, 5740)], 130)],
        props=[("building_1", 170, h - 300, False), ("building_1", 910, h - 300, True),
               ("haystack", 330, h - 520, False), ("haystack", 760, h - 540, True),
               ("map_lands/pumpkins", 300, h - 380, False)],
        palette=HARVEST, previous_door=True, density=52, bridges=True,
        landforms=[("wheat", 700, (240, 320), (150, 210)), ("soil", 1300, (220, 300), (140, 180)),
                   ("green", 1900, (220, 280), (140, 190))],
        designs=(2, 4, 3, 6, 5, 7),
        theme=theme(lodge_roof=("#c8553a", "#8e3424"), chapel_roof=("#a83a4a", "#742430"),
                    tower_roof=("#e8a030", "#b07212"), smithy_roof=("#8e6a54", "#5e4438"),
                    barn_roof=("#d8a850", "#a8782c")),
        spread=[("tree_autumn", 6), ("tree_apple", 2), ("haystack", 3), ("map_lands/pumpkins", 3),
                ("fence", 2), ("bush", 2), ("flowers_yellow", 3), ("stump", 1),
                ("grass_tuft", 3)])
    ch.road_first_y, ch.road_last_y = 480, h - 760
    out.append(ch)
    h = 13440
    ch = Chapter(
        4, h, 50, road=(240, 1250), buildings=None, name="the red canyon",
        water=[([(-80, 6800), (300, 6880), (700, 6780), (1160, 6860)], 120)],
        props=[("map_ground4/rock_arch", 540, h - 270, False)],
        palette=CANYON, previous_door=True, density=58, bridges=True,
        landforms=[("mesa", 620, (300, 380), (200, 250))],
        designs=(4, 6, 2, 7, 3, 5, 1),
        theme=theme(plaster=("#f4d2a2", "#d49e6a"), stone=("#e2a67e", "#b06a4c"),
                    windmill_roof=("#d8643a", "#9e3e22"), barn_walls=("#c9784a", "#96522e"),
                    barn_roof=("#a8683e", "#744426"), lodge_roof=("#e0a050", "#a8702c"),
                    bakery_roof=("#e86a3a", "#b04422"), chapel_roof=("#2fb3a8", "#1f7d76"),
                    tower_roof=("#c9503a", "#8e3424"), smithy_roof=("#8e5a44", "#5e3a2c")),
        spread=[("map_lands/cactus", 4), ("map_lands/cactus_small", 4), ("rock", 3, "#f4b494"),
                ("rock_small", 3, "#f4b494"), ("map_lands/dead_tree", 1, "#e0a080"),
                ("grass_tuft", 3, "#f0d890"), ("stump", 1)])
    ch.road_first_y, ch.road_last_y = 480, h - 760
    out.append(ch)
    ch = Chapter(
        5, h, 50, road=(230, 1450), buildings=None, name="the jungle",
        water=[([(-80, 3900), (360, 3820), (740, 3940), (1160, 3860)], 160),
               ([(-80, 9300), (320, 9380), (760, 9280), (1160, 9360)], 150)],
        props=[("map_ground5/temple", 540, h - 250, False), ("map_lands/palm", 170, h - 420, False),
               ("map_lands/palm", 910, h - 430, True)],
        palette=JUNGLE, previous_door=True, density=40, bridges=True,
        designs=(3, 7, 1, 5, 2, 6, 4),
        theme=theme(windmill_roof=("#7cc24a", "#4f8a2e"), lodge_roof=("#e2c070", "#b08a40"),
                    bakery_roof=("#62b86a", "#3c8a4a"), chapel_roof=("#f07aa8", "#b84a78"),
                    tower_roof=("#3aa6a0", "#257a74"), barn_roof=("#c8a060", "#96702e"),
                    barn_walls=("#d87a3a", "#a05224"), smithy_roof=("#5c8a5a", "#3c6040")),
        spread=[("map_lands/palm", 5), ("map_lands/fern", 5), ("tree_oak", 3, "#a6dca6"),
                ("bush_flowers", 3), ("bush", 2, "#a6dca6"), ("mushrooms", 1), ("reeds", 1)])
    ch.road_first_y, ch.road_last_y = 480, h - 760
    out.append(ch)
    ch = Chapter(
        6, h, 50, road=(260, 1150), buildings=None, name="the snowy pass",
        water=[([(-80, 7500), (340, 7420), (720, 7540), (1160, 7460)], 180)],
        props=[("map_ground6/peaks", 540, h - 230, False), ("map_ground6/ice_fort", 540, h - 300, False)],
        palette=SNOWFIELDS, previous_door=True, density=55, bridges="#e4ecf6",
        landforms=[("drift", 300, (260, 420), (90, 150))],
        designs=(6, 2, 5, 3, 7, 4, 1),
        theme=theme(plaster=("#f4f8fc", "#cfdbe8"), stone=("#dfe8f2", "#9fb0c8"),
                    windmill_roof=("#c8463a", "#8e2a26"), lodge_roof=("#5a7ab8", "#3a5288"),
                    bakery_roof=("#e8eef6", "#b8c8dc"), chapel_roof=("#6aa8d8", "#3f78a8"),
                    tower_roof=("#9d4fe2", "#6629a6"), barn_roof=("#e8eef6", "#b8c8dc")),
        spread=[("map_lands/pine_snow", 7), ("rock", 3, "#eef4ff"), ("rock_small", 3, "#eef4ff"),
                ("stump", 1, "#e0e6f0"), ("tree_pine_dark", 1)])
    ch.road_first_y, ch.road_last_y = 480, h - 760
    out.append(ch)
    ch = Chapter(
        7, h, 50, road=(250, 1350), buildings=None, name="the ash plain",
        water=[([(-80, 4600), (320, 4680), (740, 4560), (1160, 4640)], 120),
               ([(-80, 10100), (360, 10020), (760, 10120), (1160, 10040)], 110)],
        props=[("map_ground7/fire_mountain", 540, h - 200, False),
               ("map_ground7/skeleton_keep", 540, h - 300, False)],
        palette=ASHLANDS, previous_door=True, density=60, bridges="#9a8a90",
        landforms=[("crack", 700, (220, 340), (60, 110))],
        designs=(5, 7, 2, 4, 6, 1, 3),
        theme=theme(plaster=("#dccfc6", "#ab9c94"), stone=("#9a90a2", "#6a6276"),
                    windmill_roof=("#b83a2e", "#7e2420"), barn_walls=("#8e5a50", "#643c36"),
                    lodge_roof=("#5a4e64", "#3b3346"), bakery_roof=("#d86a2a", "#9e4418"),
                    chapel_roof=("#7a3a8e", "#52246a"), tower_roof=("#c85a2e", "#8e3a1c"),
                    smithy_roof=("#4a4360", "#2f2a40")),
        spread=[("map_lands/dead_tree", 4), ("map_lands/lava_rock", 4), ("rock", 3, "#9a8e98"),
                ("rock_small", 3, "#9a8e98"), ("stump", 1, "#9a8e98"),
                ("grass_tuft", 1, "#b0a090")])
    ch.road_first_y, ch.road_last_y = 480, h - 760
    out.append(ch)
    return out + later_lands()


def later_lands():
    """Chapters 9 to 12 (ids 8 to 11): the coast, the twilight wood, the marsh, the crystal
    heights. Their levels come later; each page holds fifty."""
    out = []
    h = 13440
    ch = Chapter(
        8, h, 50, road=(240, 1300), buildings=None, name="the coast",
        water=[([(-80, 3200), (340, 3120), (720, 3240), (1160, 3160)], 200),
               ([(-80, 7600), (320, 7680), (760, 7560), (1160, 7640)], 180),
               ([(-80, 11000), (360, 10920), (740, 11040), (1160, 10960)], 160)],
        props=[("map_ground8/lighthouse", 540, h - 250, False)],
        palette=COAST, previous_door=True, density=55, bridges=True,
        designs=(7, 4, 1, 6, 2, 5, 3),
        theme=theme(plaster=("#fbfdff", "#d4e0ec"), windmill_roof=("#3aa6c8", "#22789a"),
                    lodge_roof=("#4a8ad0", "#2c5e9e"), bakery_roof=("#f07a5a", "#b84e34"),
                    chapel_roof=("#3ac0b0", "#238a7e"), tower_roof=("#e04a3a", "#a42c24"),
                    barn_walls=("#5a9ad8", "#3a6ea8"), barn_roof=("#e8e0d0", "#b8ac98"),
                    smithy_roof=("#4a6e8e", "#30506a")),
        spread=[("map_lands/palm", 5), ("rock", 3), ("rock_small", 4),
                ("grass_tuft", 4, "#f0e8a0"), ("reeds", 1), ("flowers_white", 1)])
    ch.road_first_y, ch.road_last_y = 480, h - 760
    out.append(ch)
    ch = Chapter(
        9, h, 50, road=(250, 1500), buildings=None, name="the twilight wood",
        water=[([(-80, 6900), (340, 6820), (720, 6940), (1160, 6860)], 130)],
        props=[("map_ground9/mushroom_house", 540, h - 250, False)],
        palette=TWILIGHT, previous_door=True, density=44, bridges=True,
        landforms=[("knoll", 600, (300, 460), (180, 260))],
        designs=(1, 7, 3, 5, 2, 4, 6),
        theme=theme(windmill_roof=("#e0443a", "#a42a26"), lodge_roof=("#9d6fe2", "#6a44aa"),
                    bakery_roof=("#ff8fc4", "#c85a90"), chapel_roof=("#3ab0c0", "#23808e"),
                    tower_roof=("#f08a3a", "#b45a1e"), barn_walls=("#8a6ac8", "#5e4498"),
                    smithy_roof=("#5a4e8a", "#3a3266")),
        spread=[("map_lands/toadstool", 3), ("map_lands/toadstool_glow", 3), ("mushrooms", 4),
                ("map_lands/fern", 3), ("tree_oak", 3, "#c8b8f0"), ("tree_pine_dark", 3),
                ("bush", 2, "#c8b8f0"), ("flowers_pink", 2)])
    ch.road_first_y, ch.road_last_y = 480, h - 760
    out.append(ch)
    ch = Chapter(
        10, h, 50, road=(230, 1200), buildings=None, name="the marsh",
        water=[([(-80, 2600), (360, 2680), (720, 2560), (1160, 2640)], 150),
               ([(-80, 5900), (340, 5820), (760, 5940), (1160, 5860)], 140),
               ([(-80, 9300), (320, 9380), (740, 9260), (1160, 9340)], 150)],
        props=[("map_ground10/marsh_tower", 540, h - 250, False)],
        palette=MARSH, previous_door=True, density=46, bridges="#b8b098",
        designs=(6, 3, 5, 1, 7, 2, 4),
        theme=theme(windmill_roof=("#7a9a4a", "#52702e"), lodge_roof=("#c8b070", "#98803e"),
                    bakery_roof=("#a88a4a", "#7a6030"), chapel_roof=("#5a7a6a", "#3c5648"),
                    tower_roof=("#8a6a4a", "#60482e"), stone=("#b4baa2", "#848a72"),
                    barn_walls=("#8a7a52", "#625436")),
        spread=[("reeds", 5), ("lily", 2), ("map_lands/dead_tree", 3, "#b8c0a0"), ("stump", 2),
                ("map_lands/fern", 3), ("bush", 3, "#c8d4a8"), ("mushrooms", 1),
                ("grass_tuft", 4)])
    ch.road_first_y, ch.road_last_y = 480, h - 760
    out.append(ch)
    ch = Chapter(
        11, h, 50, road=(250, 1350), buildings=None, name="the crystal heights",
        props=[("map_ground11/crystal_spire", 540, h - 240, False)],
        palette=CRYSTAL, previous_door=True, density=52,
        landforms=[("mesa", 650, (280, 360), (190, 240))],
        designs=(2, 5, 7, 3, 6, 1, 4),
        theme=theme(plaster=("#f4f2fc", "#cfcce4"), stone=("#c8c4e0", "#8e8ab0"),
                    windmill_roof=("#7ad0f0", "#3a98c0"), lodge_roof=("#9d88e2", "#6a56b0"),
                    bakery_roof=("#f0a0d8", "#b86aa4"), chapel_roof=("#5ac8d8", "#2f94a4"),
                    tower_roof=("#8a7ae0", "#5a4cb0"), barn_walls=("#8a98d0", "#5e6aa4"),
                    smithy_roof=("#6a6494", "#48426e")),
        spread=[("map_lands/crystals", 4), ("map_lands/crystals_violet", 3), ("rock", 3, "#d8d4f4"),
                ("rock_small", 4, "#d8d4f4"), ("map_lands/pine_snow", 2)])
    ch.road_first_y, ch.road_last_y = 480, h - 760
    out.append(ch)
    return out + last_lands()


def last_lands():
    """Chapters 13 to 16 (ids 12 to 15): the golden dunes, the storm peaks, the haunted graveyard
    and the skeleton army's citadel. Their levels come later; each page holds fifty."""
    out = []
    h = 13440
    ch = Chapter(
        12, h, 50, road=(250, 1400), buildings=None, name="the golden dunes",
        water=[([(-80, 6700), (340, 6620), (720, 6740), (1160, 6660)], 150)],
        props=[("map_ground12/pyramid", 540, h - 260, False)],
        palette=DUNES, previous_door=True, density=62, bridges=True,
        landforms=[("dune", 420, (380, 560), (120, 180))],
        designs=(3, 6, 4, 1, 7, 5, 2),
        theme=theme(plaster=("#f6dcaa", "#d4ae74"), stone=("#ecc898", "#bc9462"),
                    windmill_roof=("#3fb8c8", "#23808e"), lodge_roof=("#e07a3a", "#a8521e"),
                    bakery_roof=("#f0b040", "#b47c1e"), chapel_roof=("#3f8ad0", "#2a5e9e"),
                    tower_roof=("#c8503a", "#8e3424"), barn_walls=("#d8905a", "#a86234"),
                    smithy_roof=("#9a6a4a", "#6a442e")),
        spread=[("map_lands/column", 3), ("map_lands/palm", 2), ("map_lands/cactus_small", 3),
                ("rock", 3, "#fad8a8"), ("rock_small", 4, "#fad8a8"), ("grass_tuft", 2, "#f4e09a"),
                ("map_lands/bone_pile", 1)])
    ch.road_first_y, ch.road_last_y = 480, h - 760
    out.append(ch)
    ch = Chapter(
        13, h, 50, road=(260, 1150), buildings=None, name="the storm peaks",
        water=[([(-80, 4400), (340, 4320), (720, 4440), (1160, 4360)], 120),
               ([(-80, 9200), (340, 9280), (760, 9160), (1160, 9240)], 120)],
        props=[("map_ground13/storm_peaks", 540, h - 230, False),
               ("map_ground13/storm_castle", 540, h - 300, False)],
        palette=STORM, previous_door=True, density=50, bridges=True,
        landforms=[("knoll", 560, (320, 480), (180, 260))],
        designs=(4, 1, 6, 3, 5, 7, 2),
        theme=theme(stone=("#b8bcc8", "#848a9c"), windmill_roof=("#4a5e8e", "#30406a"),
                    lodge_roof=("#6e7e6a", "#4a5a48"), bakery_roof=("#c8a040", "#94721e"),
                    chapel_roof=("#5a6ea8", "#3c4c80"), tower_roof=("#8a4a6a", "#603048"),
                    smithy_roof=("#4a4e60", "#30344a")),
        spread=[("tree_pine_dark", 5), ("map_lands/pine_snow", 2), ("rock", 4, "#d4dae6"),
                ("rock_small", 4, "#d4dae6"), ("map_lands/dead_tree", 1), ("grass_tuft", 3),
                ("stump", 1)])
    ch.road_first_y, ch.road_last_y = 480, h - 760
    out.append(ch)
    ch = Chapter(
        14, h, 50, road=(240, 1350), buildings=None, name="the haunted graveyard",
        props=[("map_ground14/mausoleum", 540, h - 260, False)],
        palette=GRAVEYARD, previous_door=True, density=46,
        landforms=[("knoll", 600, (300, 440), (170, 240))],
        designs=(7, 2, 5, 4, 1, 6, 3),
        theme=theme(plaster=("#d4d0dc", "#a8a2b8"), stone=("#b0acc0", "#7e7a92"),
                    windmill_roof=("#5a4e7a", "#3a3256"), lodge_roof=("#4e6a5e", "#34483e"),
                    bakery_roof=("#8a5a7a", "#603c54"), chapel_roof=("#3a4a6a", "#26324a"),
                    tower_roof=("#6a5a8e", "#483c66"), barn_walls=("#7a6a8a", "#54486a"),
                    smithy_roof=("#3e3a52", "#2a2638")),
        spread=[("map_lands/tombstone", 4), ("map_lands/tombstone_cross", 3),
                ("map_lands/dead_tree", 3, "#c8c4e0"), ("mushrooms", 2), ("fence", 1, "#8a8498"),
                ("map_lands/toadstool_glow", 1), ("grass_tuft", 3, "#a8c0b4"),
                ("bush", 2, "#a8b8c8")])
    ch.road_first_y, ch.road_last_y = 480, h - 760
    out.append(ch)
    ch = Chapter(
        15, h, 50, road=(260, 1250), buildings=None, name="the citadel", bosses=(0,),
        water=[([(-80, 3600), (320, 3680), (740, 3560), (1160, 3640)], 110),
               ([(-80, 7400), (360, 7320), (760, 7420), (1160, 7340)], 110),
               ([(-80, 11000), (340, 11080), (720, 10960), (1160, 11040)], 100)],
        props=[("map_ground15/citadel_mountain", 540, h - 190, False),
               ("map_ground15/citadel", 540, h - 300, False)],
        palette=CITADEL, previous_door=True, density=56, bridges="#9a8a90",
        landforms=[("crack", 600, (220, 340), (60, 110))],
        designs=(2, 6, 3, 7, 4, 1, 5),
        theme=theme(plaster=("#d2c4bc", "#a29088"), stone=("#8e8094", "#60566a"),
                    windmill_roof=("#8e2a2a", "#5e1a1c"), barn_walls=("#6e4e50", "#4a3436"),
                    lodge_roof=("#4a3e52", "#2e2638"), bakery_roof=("#b8502a", "#7e3418"),
                    chapel_roof=("#5a2a6a", "#3a1a48"), tower_roof=("#a8422e", "#72281a"),
                    smithy_roof=("#3a3448", "#24202e")),
        spread=[("map_lands/dead_tree", 3), ("map_lands/lava_rock", 4), ("map_lands/bone_pile", 3),
                ("rock", 3, "#8e828c"), ("rock_small", 3, "#8e828c"), ("stump", 1, "#8e828c")])
    ch.road_first_y, ch.road_last_y = 480, h - 760
    out.append(ch)
    return out


def main():
    """Writes the chapters named by number, else all but the first: the first chapter's page has
    hand-placed changes on top of what this writes, so it is written only when asked for."""
    only = {int(a) for a in sys.argv[1:]}
    for ch in [CHAPTER_0, CHAPTER_1] + lands():
        if ch.id in only or (not only and ch.id != 0):
            page(ch)


if __name__ == "__main__":
    main()
