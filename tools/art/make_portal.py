#!/usr/bin/env python3
"""Writes the chapter transition's portal, content/art/portal/portal.svg, in an atlas of its own so
that it is loaded only while a transition shows: a rig of a violet veil, a swirl with its glow and
two banks of magic cloud, made for a screen 1182 high (the popup scales it to the window). Its
clips are content/art/clips/portal.json. Run it again after changing the look here; the content
build only reads the SVG."""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from map_svg import OUTLINE  # noqa: E402

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "art", "portal")
W, H = 1080, 1182
CX, CY = W / 2, H / 2


def cloud_bank(top, seed):
    """Puffs along one edge, each two-toned with an outline; `top` is the bank on the upper edge."""
    rnd = random.Random(seed)
    puffs = []
    x = -60
    while x < W + 60:
        r = rnd.uniform(80, 120)
        y = (rnd.uniform(170, 230) if top else H - rnd.uniform(170, 230))
        puffs.append((x, y, r))
        x += r * 1.25
    edge = 0 if top else H
    body = "".join(f'<circle cx="{x:.0f}" cy="{y:.0f}" r="{r:.0f}"/>' for x, y, r in puffs)
    band = (f'<rect x="-20" y="{-20 if top else H - 200}" width="{W + 40}" height="220"/>')
    lit = "".join(f'<circle cx="{x - 10:.0f}" cy="{y - 12:.0f}" r="{r * 0.82:.0f}"/>'
                  for x, y, r in puffs)
    return (f'<g fill="{OUTLINE}" stroke="{OUTLINE}" stroke-width="12">{body}{band}</g>'
            f'<g fill="#9d7fd8">{body}{band}</g><g fill="#d9c6fa" opacity="0.9">{lit}</g>'
            f'<g fill="#ffffff" opacity="0.5">' +
            "".join(f'<circle cx="{x - 30:.0f}" cy="{y - 40:.0f}" r="{r * 0.22:.0f}"/>'
                    for x, y, r in puffs) + '</g>')


def swirl():
    arms = []
    for k in range(5):
        pts = []
        for i in range(60):
            t = i / 59
            a = t * 5.0 + k * 2 * math.pi / 5
            r = 20 + t * 420
            pts.append(f"{CX + r * math.cos(a):.1f} {CY + r * math.sin(a):.1f}")
        arms.append("M" + " L".join(pts))
    d = " ".join(arms)
    stars = []
    rnd = random.Random(3)
    for i in range(16):
        a = rnd.uniform(0, 2 * math.pi)
        r = rnd.uniform(80, 420)
        x, y, s = CX + r * math.cos(a), CY + r * math.sin(a), rnd.uniform(6, 12)
        stars.append(f'<path d="M{x:.0f} {y - s * 2:.0f} L{x + s * 0.5:.0f} {y:.0f} L{x:.0f} '
                     f'{y + s * 2:.0f} L{x - s * 0.5:.0f} {y:.0f} Z M{x - s * 2:.0f} {y:.0f} '
                     f'L{x:.0f} {y - s * 0.5:.0f} L{x + s * 2:.0f} {y:.0f} L{x:.0f} '
                     f'{y + s * 0.5:.0f} Z"/>')
    return (f'<path d="{d}" fill="none" stroke="#cc9ef6" stroke-width="34" stroke-linecap="round" '
            f'opacity="0.55"/><path d="{d}" fill="none" stroke="#ffffff" stroke-width="12" '
            f'stroke-linecap="round" opacity="0.7"/><g fill="#fff6c0">{"".join(stars)}</g>')


def main():
    svg = f'''<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}"
     data-origin="{CX:.0f} {CY:.0f}" data-clips="portal" data-bones="">
  <!-- The portal that covers the map while it moves to another chapter: a violet veil with a
       swirl and its glow, and magic clouds that sweep in over the top and the bottom. Written by
       tools/art/make_portal.py; its clips are content/art/clips/portal.json. -->
  <defs>
    <radialGradient id="veil_fill" cx="0.5" cy="0.5" r="0.75">
      <stop offset="0" stop-color="#9d4fe2"/>
      <stop offset="0.45" stop-color="#6629a6"/>
      <stop offset="1" stop-color="#2b2135"/>
    </radialGradient>
    <radialGradient id="glow_fill">
      <stop offset="0" stop-color="#ffffff" stop-opacity="1"/>
      <stop offset="0.35" stop-color="#f3e6ff" stop-opacity="0.85"/>
      <stop offset="1" stop-color="#cc9ef6" stop-opacity="0"/>
    </radialGradient>
  </defs>
  <g id="veil" data-pivot="{CX:.0f} {CY:.0f}"><rect x="0" y="0" width="{W}" height="{H}" fill="url(#veil_fill)"/></g>
  <g id="swirl" data-pivot="{CX:.0f} {CY:.0f}">{swirl()}</g>
  <g id="glow" data-pivot="{CX:.0f} {CY:.0f}"><circle cx="{CX:.0f}" cy="{CY:.0f}" r="230" fill="url(#glow_fill)"/></g>
  <g id="cloud_top" data-pivot="{CX:.0f} 100">{cloud_bank(True, 5)}</g>
  <g id="cloud_bottom" data-pivot="{CX:.0f} {H - 100}">{cloud_bank(False, 6)}</g>
</svg>
'''
    with open(os.path.join(ROOT, "portal.svg"), "w") as out:
        out.write(svg)


if __name__ == "__main__":
    main()
