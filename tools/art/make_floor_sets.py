#!/usr/bin/env python3
"""Writes the joining sets of board walls and gaps: sixteen SVGs each, one per combination of open
sides, into content/art/floor/wall/ and content/art/floor/gap/. Run it again after changing the
look here; the content build only reads the SVGs it writes."""
import os
import sys

CELL = 140
INSET = 9          # how far a closed side stands back from the cell's edge
OUTLINE = "#2b2135"
LEFT, RIGHT, UP, DOWN = 1, 2, 4, 8
NAMES = {0: "closed", LEFT: "openLeft", RIGHT: "openRight", LEFT | RIGHT: "openLeftRight",
         UP: "openUp", UP | LEFT: "openUpLeft", UP | RIGHT: "openUpRight",
         UP | LEFT | RIGHT: "closedDown", DOWN: "openDown", DOWN | LEFT: "openDownLeft",
         DOWN | RIGHT: "openDownRight", DOWN | LEFT | RIGHT: "closedUp", UP | DOWN: "openUpDown",
         UP | DOWN | LEFT: "closedRight", UP | DOWN | RIGHT: "closedLeft",
         UP | DOWN | LEFT | RIGHT: "open"}


def box(open_sides, inset, overhang=12):
    """The rectangle a piece fills: closed sides stand back, open ones run past the cell."""
    x0 = -overhang if open_sides & LEFT else inset
    x1 = CELL + overhang if open_sides & RIGHT else CELL - inset
    y0 = -overhang if open_sides & UP else inset
    y1 = CELL + overhang if open_sides & DOWN else CELL - inset
    return x0, y0, x1 - x0, y1 - y0


def rect(b, cls, rx=0, extra=""):
    x, y, w, h = b
    return f'<rect class="{cls}" x="{x}" y="{y}" width="{w}" height="{h}" rx="{rx}" {extra}/>'


def wall(open_sides):
    # A raised block of pale stone: its lit top face, its darker front below where the bottom
    # side is closed, stone joints, outlined along the closed sides only.
    outer = box(open_sides, INSET)
    front = 22 if not open_sides & DOWN else 0
    top = (outer[0], outer[1], outer[2], outer[3] - front)
    joints = []
    for row, y in enumerate(range(0, CELL, 35)):
        joints.append(f'M{-12} {y + 34} L{CELL + 12} {y + 34}')
        for x in range(-35 + (row % 2) * 35, CELL + 35, 70):
            joints.append(f'M{x} {y} L{x} {y + 34}')
    parts = [
        rect(outer, "stone-shade", 18),
        f'<g clip-path="url(#top)">{rect(top, "stone", 18)}'
                f'<path d="{" ".join(joints)}" fill="none" stroke="#a59cb8" stroke-width="3" '
        f'stroke-linecap="round"/></g>',
    ]
    if front:
        parts.append(f'<path d="M{outer[0]} {top[1] + top[3]} L{outer[0] + outer[2]} '
                     f'{top[1] + top[3]}" fill="none" stroke="{OUTLINE}" stroke-width="3"/>')
        parts.append(f'<path d="M{outer[0] + 20} {top[1] + top[3] + 11} L{outer[0] + outer[2] - 20} '
                     f'{top[1] + top[3] + 11}" fill="none" stroke="#5f567a" stroke-width="3" '
                     f'stroke-linecap="round" opacity="0.6"/>')
    if not open_sides & UP:
        parts.append(f'<path d="M{outer[0] + 16} {outer[1] + 8} L{outer[0] + outer[2] - 16} '
                     f'{outer[1] + 8}" fill="none" stroke="#ffffff" stroke-width="4" '
                     f'stroke-linecap="round" opacity="0.5"/>')
    parts.append(rect(outer, "ink", 18))
    defs = f'<clipPath id="top">{rect(top, "", 18)}</clipPath>'
    return defs, "\n  ".join(parts)


def gap(open_sides):
    # A hole in the board: darkness with the earth's cut face showing under each closed upper
    # edge, a grass lip around the closed sides.
    hole = box(open_sides, INSET)
    parts = [rect(hole, "deep", 16)]
    if not open_sides & UP:
        x, y, w, _ = hole
        parts.append(f'<g clip-path="url(#hole)"><rect class="earth" x="{x}" y="{y}" width="{w}" '
                     f'height="30"/><rect class="earth-shade" x="{x}" y="{y + 22}" width="{w}" '
                     f'height="10"/><path d="M{x + 24} {y + 10} l6 6 M{x + w - 40} {y + 14} l8 4" '
                     f'fill="none" stroke="#6c4a36" stroke-width="3" stroke-linecap="round"/></g>')
    parts.append(f'<g clip-path="url(#hole)"><ellipse cx="70" cy="96" rx="40" ry="18" '
                 f'fill="#4a3d63" opacity="0.55"/></g>')
    parts.append(rect(hole, "ink", 16))
    defs = f'<clipPath id="hole">{rect(hole, "", 16)}</clipPath>'
    return defs, "\n  ".join(parts)


STYLE = f"""<style>
    .ink {{ fill: none; stroke: {OUTLINE}; stroke-width: 5; stroke-linejoin: round; }}
    .stone {{ fill: #d9d3e6; }}
    .stone-shade {{ fill: #8f86a3; }}
    .stone-light {{ fill: #f1edf7; }}
    .deep {{ fill: #2f2540; }}
    .earth {{ fill: #9a6a4a; }}
    .earth-shade {{ fill: #6c4a36; }}
  </style>"""


def snake(name):
    """openUpLeft -> open_up_left: sprite names are lower case."""
    return "".join("_" + c.lower() if c.isupper() else c for c in name)


def write(folder, kind, draw):
    os.makedirs(folder, exist_ok=True)
    for sides, name in NAMES.items():
        defs, body = draw(sides)
        with open(os.path.join(folder, snake(name) + ".svg"), "w") as out:
            out.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{CELL}" height="{CELL}" '
                      f'viewBox="0 0 {CELL} {CELL}">\n  <!-- Board {kind}, open sides: {name}. '
                      f'Written by tools/art/make_floor_sets.py. -->\n  {STYLE}\n  <defs>{defs}'
                      f'<clipPath id="cell"><rect width="{CELL}" height="{CELL}"/></clipPath></defs>\n'
                                            f'  <g clip-path="url(#cell)">\n  {body}\n  </g>\n</svg>\n')


if __name__ == "__main__":
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(__file__), "..", "..", "content", "art", "floor")
    write(os.path.join(root, "wall"), "wall", wall)
    write(os.path.join(root, "gap"), "gap", gap)
