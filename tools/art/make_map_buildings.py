#!/usr/bin/env python3
"""Writes the bonus-box buildings of the world map into content/art/map/: building_N (repaired)
and building_N_ruin (as the skeleton army left it), N the building id of the level economy, all
on a 300 x 300 canvas standing on the same ground line. Run it again after changing the look
here; the content build only reads the SVGs."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from map_svg import OUTLINE, Svg, circle_d  # noqa: E402

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "art", "map")
GROUND = 272

WOOD = ("#9a6040", "#6c3f2b")
WOOD_LIGHT = ("#b97a52", "#7d4c32")
STONE = ("#cfc8dc", "#8e86a3")
PLASTER = ("#fff8ea", "#e9d3b0")
# The ruin's faded versions of the colours above.
FADED = {"#fff8ea": "#d9d0c4", "#e9d3b0": "#b3a58f", "#cfc8dc": "#aaa3b4", "#8e86a3": "#736b85",
         "#9a6040": "#7b5a4a", "#6c3f2b": "#553a30", "#b97a52": "#8c6a58", "#7d4c32": "#5e4438"}


# A ruin's colour that has no faded twin above is mixed this far towards this dusty grey.
DUST = (0x8c, 0x7f, 0x86)
DUST_SHARE = 0.45


def fade(colour, dusty):
    if colour in FADED or not dusty:
        return FADED.get(colour, colour)
    rgb = [int(colour[i:i + 2], 16) for i in (1, 3, 5)]
    mixed = [round(c + (d - c) * DUST_SHARE) for c, d in zip(rgb, DUST)]
    return "#" + "".join(f"{c:02x}" for c in mixed)


class Look:
    """Colours, faded when the building is a ruin. A chapter's `theme` maps the first chapters'
    colour pairs (a roof, the walls) to its own, so that one design can stand in another land."""

    def __init__(self, ruin, theme=None):
        self.ruin = ruin
        self.theme = theme or {}

    def pair(self, pair):
        """The chapter's version of a colour pair, unfaded."""
        return self.theme.get(tuple(pair), tuple(pair))

    def __call__(self, pair):
        themed = self.pair(pair)
        if not self.ruin:
            return themed
        return tuple(fade(c, themed != tuple(pair)) for c in themed)


def base(svg, look, w=230):
    svg.add(f'<ellipse cx="150" cy="{GROUND + 6}" rx="{w / 2 + 14}" ry="16" fill="{OUTLINE}" '
            f'opacity="0.22"/>')


def wall(svg, look, x, y, w, h, colors=PLASTER, timber=False):
    svg.shaded(f"M{x} {y} L{x + w} {y} L{x + w} {y + h} L{x} {y + h} Z", *look(colors), (-6, -4), 6,
               extra=(f'<path d="M{x} {y + h * 0.45} L{x + w} {y + h * 0.45} M{x + w * 0.33} {y} '
                      f'L{x + w * 0.33} {y + h} M{x + w * 0.66} {y} L{x + w * 0.66} {y + h}" '
                      f'stroke="{look(WOOD)[1]}" stroke-width="6"/>' if timber else ""))


def window(svg, look, x, y, w=30, h=32, round_top=True):
    if look.ruin:
        svg.add(f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="5" fill="#3b2d52" '
                f'stroke="{OUTLINE}" stroke-width="4"/>')
        svg.add(f'<path d="M{x - 4} {y + 4} L{x + w + 4} {y + h - 6} M{x - 4} {y + h - 4} '
                f'L{x + w + 4} {y + 6}" stroke="{OUTLINE}" stroke-width="10" stroke-linecap="round"/>'
                f'<path d="M{x - 4} {y + 4} L{x + w + 4} {y + h - 6} M{x - 4} {y + h - 4} '
                f'L{x + w + 4} {y + 6}" stroke="#8c6a58" stroke-width="5" stroke-linecap="round"/>')
        return
    top = f"A{w / 2} {w / 2} 0 0 1 {x + w} {y + w / 2}" if round_top else f"L{x + w} {y}"
    start = f"M{x} {y + w / 2}" if round_top else f"M{x} {y}"
    svg.shaded(f"{start} {top} L{x + w} {y + h} L{x} {y + h} Z", "#ffe787", "#ffc62a", (-3, -3), 4,
               extra=f'<path d="M{x + w / 2} {y} L{x + w / 2} {y + h} M{x} {y + h * 0.55} L{x + w} '
                     f'{y + h * 0.55}" stroke="{OUTLINE}" stroke-width="3"/>')
    svg.add(f'<path d="M{x - 4} {y + h + 2} L{x + w + 4} {y + h + 2}" stroke="{OUTLINE}" '
            f'stroke-width="8" stroke-linecap="round"/><path d="M{x - 2} {y + h + 2} L{x + w + 2} '
            f'{y + h + 2}" stroke="#ff9fb8" stroke-width="3" stroke-linecap="round"/>')


def door(svg, look, cx, w=44, h=62, colors=WOOD):
    x, y = cx - w / 2, GROUND - h
    if look.ruin:
        svg.add(f'<path d="M{x} {GROUND} L{x} {y + w / 2} A{w / 2} {w / 2} 0 0 1 {x + w} {y + w / 2} '
                f'L{x + w} {GROUND} Z" fill="#3b2d52" stroke="{OUTLINE}" stroke-width="5"/>')
        svg.shaded(f"M{x + 4} {GROUND} L{x - 10} {y + 24} L{x + 6} {y + 20} L{x + 22} {GROUND} Z",
                   *look(colors), (-2, -2), 4)
        return
    svg.shaded(f"M{x} {GROUND} L{x} {y + w / 2} A{w / 2} {w / 2} 0 0 1 {x + w} {y + w / 2} "
               f"L{x + w} {GROUND} Z", *colors, (-3, -3), 5,
               extra=f'<path d="M{cx} {y + 4} L{cx} {GROUND}" stroke="{colors[1]}" stroke-width="3"/>')
    svg.add(f'<circle cx="{cx + w * 0.3}" cy="{GROUND - h * 0.42}" r="3.5" fill="#ffd45a" '
            f'stroke="{OUTLINE}" stroke-width="2"/>')


def roof(svg, look, left, right, eave, apex_y, colors, apex_x=None, hip=0):
    """A pitched roof; a ruin's is broken open at the top, its rafters showing."""
    ax = (left + right) / 2 if apex_x is None else apex_x
    colors = look.pair(colors)
    if not look.ruin:
        d = (f"M{left} {eave} L{ax - hip} {apex_y} L{ax + hip} {apex_y} L{right} {eave} Z")
        rows = "".join(f'<path d="M{left + (ax - left) * t:.0f} {eave - (eave - apex_y) * t:.0f} '
                       f'L{right - (right - ax) * t:.0f} {eave - (eave - apex_y) * t:.0f}"/>'
                       for t in (0.33, 0.66))
        svg.shaded(d, colors[0], colors[1], (-7, -6), 6,
                   extra=f'<g stroke="{colors[1]}" stroke-width="4" opacity="0.7">{rows}</g>'
                         f'<path d="M{left + 16} {eave - 10} L{ax - 6} {apex_y + 14}" '
                         f'stroke="#ffffff" stroke-width="5" opacity="0.45" stroke-linecap="round"/>')
        return
    # Broken: the roof stops at a jagged edge part way up; rafters stick out of the hole.
    mid = eave - (eave - apex_y) * 0.5
    lx = left + (ax - left) * 0.5
    rx = right - (right - ax) * 0.5
    d = (f"M{left} {eave} L{lx:.0f} {mid:.0f} L{lx + 14:.0f} {mid + 14:.0f} L{lx + 30:.0f} "
         f"{mid - 6:.0f} L{ax:.0f} {mid + 22:.0f} L{rx - 26:.0f} {mid + 4:.0f} L{rx - 10:.0f} "
         f"{mid + 16:.0f} L{rx:.0f} {mid:.0f} L{right} {eave} Z")
    faded = ("#9b8890", "#6f5d68")
    svg.add(f'<path d="M{left + 10} {eave} L{ax} {apex_y + 10} L{right - 10} {eave} Z" '
            f'fill="#3b2d52" stroke="{OUTLINE}" stroke-width="5" stroke-linejoin="round"/>')
    for t in (0.28, 0.5, 0.72):
        x = left + (right - left) * t
        svg.add(f'<path d="M{x:.0f} {eave} L{ax + (x - ax) * 0.35:.0f} {apex_y + 20}" '
                f'stroke="{OUTLINE}" stroke-width="11" stroke-linecap="round"/><path '
                f'd="M{x:.0f} {eave} L{ax + (x - ax) * 0.35:.0f} {apex_y + 20}" stroke="#7b5a4a" '
                f'stroke-width="5" stroke-linecap="round"/>')
    svg.shaded(d, *faded, (-5, -5), 6)


def rubble(svg, look, cracks=True):
    if not look.ruin:
        return
    for x, y, r in ((62, GROUND - 4, 16), (84, GROUND + 2, 11), (232, GROUND - 2, 15),
                    (212, GROUND + 4, 10), (250, GROUND + 6, 8)):
        svg.shaded(f"M{x - r} {y + r * 0.5} L{x - r * 0.7} {y - r * 0.6} L{x + r * 0.4} {y - r} "
                   f"L{x + r} {y - r * 0.1} L{x + r * 0.8} {y + r * 0.5} Z", *look(STONE), (-3, -3), 4)
    svg.shaded(f"M40 {GROUND + 8} L120 {GROUND - 6} L124 {GROUND + 4} L44 {GROUND + 18} Z",
               *look(WOOD_LIGHT), (-2, -2), 4)
    if not cracks:
        return
    svg.add(f'<path d="M110 150 L120 170 L112 184 L124 200 M190 200 L182 214 L192 226" '
            f'stroke="{OUTLINE}" stroke-width="3.5" fill="none" stroke-linecap="round" '
            f'stroke-linejoin="round"/>')


def windmill(svg, look):
    base(svg, look, 160)
    tower = "M100 272 L116 110 L184 110 L200 272 Z"
    svg.shaded(tower, *look(PLASTER), (-7, -4), 6,
               extra=f'<path d="M104 230 L196 230 M109 180 L191 180 M113 140 L187 140" '
                     f'stroke="{look(PLASTER)[1]}" stroke-width="4"/>')
    window(svg, look, 136, 150, 28, 30)
    door(svg, look, 150, 40, 56)
    roof(svg, look, 100, 200, 116, 44, ("#f04438", "#b0222b"))
    if look.ruin:
        # One sail left, hanging; the others fell.
        svg.add(f'<path d="M150 92 L206 136" stroke="{OUTLINE}" stroke-width="12" '
                f'stroke-linecap="round"/><path d="M150 92 L206 136" stroke="#7b5a4a" '
                f'stroke-width="6" stroke-linecap="round"/>')
        svg.shaded("M178 122 L214 150 L200 168 L166 140 Z", "#b3a58f", "#8c7c66", (-2, -2), 4)
        svg.shaded("M60 262 L140 250 L142 262 L62 276 Z", "#8c6a58", "#5e4438", (-2, -2), 4)
    else:
        for k in range(4):
            a = math.radians(35 + 90 * k)
            ex, ey = 150 + 100 * math.cos(a), 96 + 100 * math.sin(a)
            px, py = -math.sin(a), math.cos(a)
            mx, my = 150 + 36 * math.cos(a), 96 + 36 * math.sin(a)
            svg.add(f'<path d="M150 96 L{ex:.0f} {ey:.0f}" stroke="{OUTLINE}" stroke-width="12" '
                    f'stroke-linecap="round"/><path d="M150 96 L{ex:.0f} {ey:.0f}" '
                    f'stroke="#9a6040" stroke-width="6" stroke-linecap="round"/>')
            svg.shaded(f"M{mx:.0f} {my:.0f} L{ex:.0f} {ey:.0f} L{ex + px * 30:.0f} "
                       f"{ey + py * 30:.0f} L{mx + px * 26:.0f} {my + py * 26:.0f} Z", "#fff8ea",
                       "#e9d3b0", (-2, -2), 4,
                       extra=f'<path d="M{(mx + ex) / 2:.0f} {(my + ey) / 2:.0f} '
                             f'L{(mx + ex) / 2 + px * 28:.0f} {(my + ey) / 2 + py * 28:.0f}" '
                             f'stroke="#c99a62" stroke-width="3"/>')
    svg.shaded(circle_d(150, 96, 13), "#ffd45a", "#d89a1e", (-2, -2), 5)
    rubble(svg, look)


def barn(svg, look):
    base(svg, look)
    red = look(("#e0523e", "#a8322a")) if not look.ruin else look.pair(("#a8766c", "#7d554e"))
    svg.shaded("M46 150 L254 150 L254 272 L46 272 Z", *red, (-6, -4), 6,
               extra="".join(f'<path d="M{x} 150 L{x} 272" stroke="{red[1]}" stroke-width="3"/>'
                             for x in range(66, 254, 22)))
    roof(svg, look, 30, 270, 156, 60, ("#8e6a54", "#5e4438"), hip=30)
    svg.shaded("M112 272 L112 188 L188 188 L188 272 Z", "#fff8ea" if not look.ruin else "#d9d0c4",
               "#e9d3b0", (-3, -3), 5,
               extra=f'<path d="M116 192 L184 268 M184 192 L116 268 M150 188 L150 272" '
                     f'stroke="{red[1]}" stroke-width="7"/>')
    window(svg, look, 136, 112, 28, 28)
    if not look.ruin:
        svg.shaded("M58 272 C58 246 80 236 94 236 C106 236 116 248 116 272 Z", "#ffd45a", "#d89a1e",
                   (-4, -4), 5)
    rubble(svg, look)


def lodge(svg, look):
    base(svg, look)
    logs = look(("#b97a52", "#7d4c32"))
    svg.shaded("M52 150 L248 150 L248 272 L52 272 Z", *logs, (-6, -4), 6,
               extra="".join(f'<path d="M52 {y} L248 {y}" stroke="{logs[1]}" stroke-width="5"/>'
                             for y in range(172, 272, 22)))
    for y in range(160, 272, 22):
        for x in (52, 248):
            svg.shaded(circle_d(x, y, 9), "#e9c48a", "#c99a62", (-1, -1), 3)
    roof(svg, look, 34, 266, 158, 68, ("#4fc23a", "#2a8a2e"))
    window(svg, look, 78, 182, 34, 34, round_top=False)
    window(svg, look, 188, 182, 34, 34, round_top=False)
    door(svg, look, 150, 44, 66)
    # The wood pile and the axe in a block.
    for i, (x, y) in enumerate(((250, 262), (272, 262), (261, 244))):
        svg.shaded(circle_d(x, y, 11), *look(WOOD_LIGHT), (-2, -2), 4,
                   extra=f'<circle cx="{x}" cy="{y}" r="4" fill="#e9c48a"/>')
    rubble(svg, look)


def bakery(svg, look):
    base(svg, look)
    svg.shaded("M198 96 L198 40 L232 40 L232 120 Z", *look(STONE), (-3, -3), 5)
    if not look.ruin:
        svg.add('<g opacity="0.75"><circle cx="218" cy="26" r="14" fill="#fff"/><circle cx="232" '
                'cy="8" r="10" fill="#fff"/></g>')
    wall(svg, look, 56, 150, 188, 122, timber=True)
    roof(svg, look, 38, 262, 156, 64, ("#ffc62a", "#d5870e"))
    window(svg, look, 74, 178, 34, 36)
    window(svg, look, 192, 178, 34, 36)
    door(svg, look, 150, 46, 70)
    # The sign: a loaf on a board.
    svg.add(f'<path d="M150 146 L150 132" stroke="{OUTLINE}" stroke-width="5"/>')
    svg.shaded("M116 104 L184 104 L184 134 L116 134 Z", *look(("#e9c48a", "#c99a62")), (-3, -3), 5)
    if not look.ruin:
        svg.shaded("M128 126 C128 110 172 110 172 126 Z", "#d89a1e", "#9a6040", (-2, -2), 4,
                   extra='<path d="M140 114 L144 124 M150 112 L154 124 M160 114 L164 124" '
                         'stroke="#ffd45a" stroke-width="3"/>')
    rubble(svg, look)


def smithy(svg, look):
    base(svg, look)
    svg.shaded("M54 136 L246 136 L246 272 L54 272 Z", *look(STONE), (-6, -4), 6,
               extra="".join(f'<path d="M54 {y} L246 {y}" stroke="{look(STONE)[1]}" '
                             f'stroke-width="3"/>' for y in range(164, 272, 28)))
    roof(svg, look, 36, 264, 142, 64, ("#6f6688", "#4a4360"))
    # The open forge, glowing when repaired.
    glow = ("#ff9a3c", "#d5561e") if not look.ruin else ("#3b2d52", "#2b2135")
    svg.shaded("M76 272 L76 200 C76 180 130 180 130 200 L130 272 Z", *glow, (-3, -3), 5)
    if not look.ruin:
        svg.add('<ellipse cx="103" cy="246" rx="18" ry="12" fill="#ffe787"/>')
    door(svg, look, 196, 44, 66)
    # The anvil out in front.
    svg.shaded("M118 262 L126 246 L108 240 L108 232 L176 232 C176 240 166 246 156 246 L162 262 Z",
               "#8e9fb8", "#5d6b84", (-2, -2), 5)
    rubble(svg, look)


def watchtower(svg, look):
    base(svg, look, 150)
    legs = look(WOOD)
    for x1, x2 in ((96, 112), (204, 188)):
        svg.add(f'<path d="M{x1} 272 L{x2} 110" stroke="{OUTLINE}" stroke-width="18" '
                f'stroke-linecap="round"/><path d="M{x1} 272 L{x2} 110" stroke="{legs[0]}" '
                f'stroke-width="10" stroke-linecap="round"/>')
    svg.add(f'<path d="M102 220 L198 170 M198 220 L102 170" stroke="{OUTLINE}" stroke-width="12" '
            f'stroke-linecap="round"/><path d="M102 220 L198 170 M198 220 L102 170" '
            f'stroke="{legs[1]}" stroke-width="6" stroke-linecap="round"/>')
    if look.ruin:
        svg.shaded("M94 118 L206 118 L206 140 L94 140 Z", *look(WOOD_LIGHT), (-3, -3), 5)
        svg.add(f'<path d="M110 118 L104 86 M150 118 L154 78 M190 118 L196 96" stroke="{OUTLINE}" '
                f'stroke-width="10" stroke-linecap="round"/><path d="M110 118 L104 86 M150 118 '
                f'L154 78 M190 118 L196 96" stroke="#7b5a4a" stroke-width="5" '
                f'stroke-linecap="round"/>')
    else:
        svg.shaded("M90 80 L210 80 L210 140 L90 140 Z", *WOOD_LIGHT, (-4, -4), 5,
                   extra="".join(f'<path d="M{x} 80 L{x} 140" stroke="{WOOD_LIGHT[1]}" '
                                 f'stroke-width="3"/>' for x in range(110, 210, 20)))
        roof(svg, look, 76, 224, 86, 24, ("#3d8bfd", "#1f58c4"))
        svg.add(f'<path d="M150 24 L150 -6" stroke="{OUTLINE}" stroke-width="6"/>')
        svg.shaded("M152 -6 L190 2 L152 14 Z", "#ffc62a", "#d5870e", (-2, -2), 4)
    rubble(svg, look, cracks=False)


def chapel(svg, look):
    base(svg, look)
    wall(svg, look, 64, 150, 172, 122, STONE)
    svg.shaded("M120 150 L120 70 L180 70 L180 150 Z", *look(STONE), (-5, -4), 6)
    roof(svg, look, 40, 260, 156, 90, ("#9d4fe2", "#6629a6"))
    if look.ruin:
        svg.add(f'<path d="M124 70 L134 52 L146 66 L160 48 L176 70" stroke="{OUTLINE}" '
                f'stroke-width="5" fill="#aaa3b4" stroke-linejoin="round"/>')
    else:
        roof(svg, look, 110, 190, 76, 10, ("#9d4fe2", "#6629a6"))
        svg.shaded("M138 98 C138 84 162 84 162 98 L164 112 L136 112 Z", "#ffd45a", "#d89a1e",
                   (-2, -2), 4)
    window(svg, look, 84, 186, 30, 40)
    window(svg, look, 186, 186, 30, 40)
    svg.shaded(circle_d(150, 176, 14), "#8fc6ff" if not look.ruin else "#3b2d52", "#3d8bfd"
               if not look.ruin else "#2b2135", (-2, -2), 5)
    door(svg, look, 150, 40, 62)
    rubble(svg, look)


BUILDINGS = {1: ("windmill", windmill), 2: ("barn", barn), 3: ("woodcutter's lodge", lodge),
             4: ("bakery", bakery), 5: ("smithy", smithy), 6: ("watchtower", watchtower),
             7: ("chapel", chapel)}


def write_building(folder, name, design, title, theme=None):
    """The repaired picture `name` and its ruin `name`_ruin of one design (a key of BUILDINGS);
    `title` opens the pictures' comment."""
    what, draw = BUILDINGS[design]
    for ruin in (False, True):
        state = "as the skeleton army left it" if ruin else "repaired"
        svg = Svg(300, 300, f"{title}, the {what}, {state}.")
        draw(svg, Look(ruin, theme))
        svg.write(os.path.join(folder, f"{name}{'_ruin' if ruin else ''}.svg"))


def main():
    for bid in BUILDINGS:
        write_building(ROOT, f"building_{bid}", bid, f"Building {bid} of the map")


if __name__ == "__main__":
    main()
