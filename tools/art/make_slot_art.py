#!/usr/bin/env python3
"""Writes the slot machine's pictures: content/art/slots/<name>.svg (the machine's body, its
marquee of bulbs, the reel windows, the reel symbols, the HUD's slots buttons and the reward
flight's sparks) and the sprites.json with the 9-slice borders of the stretchable ones. Run it
again after changing a picture; the content build reads only the SVGs."""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "art",
                    "slots")
OUTLINE = "#2b2135"
GOLD, GOLD_DARK, GOLD_LIGHT = "#ffd45a", "#d89a1e", "#fff0b0"
RED, RED_DARK, RED_LIGHT = "#f04438", "#b0222b", "#ff8d72"
VIOLET, VIOLET_DARK, VIOLET_LIGHT = "#9d4fe2", "#6629a6", "#cc9ef6"
BLUE, BLUE_DARK, BLUE_LIGHT = "#3d8bfd", "#1f58c4", "#8fc6ff"
GREEN, GREEN_DARK, GREEN_LIGHT = "#4fc23a", "#2a8a2e", "#a2e66f"
TRACK, TRACK_DARK = "#5d4a80", "#3b2d52"


def svg(width, height, comment, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}">\n  <!-- {comment} -->\n'
            + (f"  <defs>{defs}</defs>\n" if defs else "") + body + "\n</svg>\n")


_CLIPS = 0


def two_tone(path, main, shade, width=8, shift=(-4, -5)):
    """The shape in its shade, the main colour shifted up-left and clipped to it, the outline."""
    global _CLIPS
    _CLIPS += 1
    cid = f"clip{_CLIPS}"
    return (f'<clipPath id="{cid}"><path d="{path}"/></clipPath>'
            f'<path d="{path}" fill="{shade}"/>'
            f'<g clip-path="url(#{cid})"><path d="{path}" fill="{main}" '
            f'transform="translate({shift[0]} {shift[1]})"/></g>'
            f'<path d="{path}" fill="none" stroke="{OUTLINE}" stroke-width="{width}" '
            f'stroke-linejoin="round"/>')


def circle_path(cx, cy, r):
    return (f"M{cx - r} {cy} A{r} {r} 0 1 0 {cx + r} {cy} A{r} {r} 0 1 0 {cx - r} {cy} Z")


def rounded(x, y, w, h, r):
    return (f"M{x + r} {y} H{x + w - r} Q{x + w} {y} {x + w} {y + r} V{y + h - r} "
            f"Q{x + w} {y + h} {x + w - r} {y + h} H{x + r} Q{x} {y + h} {x} {y + h - r} "
            f"V{y + r} Q{x} {y} {x + r} {y} Z")


def star_path(cx, cy, outer, inner, points=5, turn=-90):
    pts = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = math.radians(turn + i * 180 / points)
        pts.append(f"{cx + r * math.cos(a):.1f} {cy + r * math.sin(a):.1f}")
    return "M" + " L".join(pts) + " Z"


def shine(x1, y1, x2, y2, width=6):
    return (f'<path d="M{x1} {y1} Q{(x1 + x2) / 2 - 6} {(y1 + y2) / 2 - 6} {x2} {y2}" '
            f'stroke="#ffffff" stroke-width="{width}" stroke-linecap="round" fill="none" '
            f'opacity="0.85"/>')


def machine():
    # A cabinet of violet lacquer with a gold rim; its middle stretches (slice 110).
    body = two_tone(rounded(6, 6, 308, 368, 70), VIOLET, VIOLET_DARK, 10)
    body += (f'<path d="{rounded(26, 26, 268, 328, 54)}" fill="none" stroke="{GOLD_DARK}" '
             f'stroke-width="14"/>'
             f'<path d="{rounded(24, 22, 268, 328, 54)}" fill="none" stroke="{GOLD}" '
             f'stroke-width="8"/>')
    for x, y in ((46, 46), (274, 46), (46, 334), (274, 334)):
        body += two_tone(circle_path(x, y, 11), GOLD, GOLD_DARK, 5, (-2, -2))
    body += shine(60, 26, 150, 18, 7)
    return svg(320, 380, "The slot machine's cabinet: violet lacquer in a gold rim.", body)


def lights():
    body = two_tone(rounded(8, 20, 924, 140, 60), RED, RED_DARK, 10)
    body += f'<path d="{rounded(30, 40, 880, 100, 44)}" fill="{RED_DARK}" opacity="0.55"/>'
    for i in range(16):
        x = 62 + i * 54.5
        for y in (30, 150):
            body += (f'<circle cx="{x:.1f}" cy="{y}" r="13" fill="{OUTLINE}"/>'
                     f'<circle cx="{x:.1f}" cy="{y}" r="9" fill="{GOLD if i % 2 else GOLD_LIGHT}"/>'
                     f'<circle cx="{x - 3:.1f}" cy="{y - 3}" r="3" fill="#ffffff"/>')
    return svg(940, 180, "The marquee over the reels: a red sign lined with bulbs.", body)


def reels_back():
    # The dark frame the reels turn in; slice 60.
    body = two_tone(rounded(6, 6, 188, 188, 40), GOLD, GOLD_DARK, 10, (-3, -3))
    body += f'<path d="{rounded(22, 22, 156, 156, 28)}" fill="{TRACK_DARK}" stroke="{OUTLINE}" stroke-width="6"/>'
    return svg(200, 200, "The gold frame of the reels with its dark well.", body)


def reel_window():
    defs = ('<linearGradient id="drum" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#cdbfdc"/><stop offset="0.5" stop-color="#fff8ea"/>'
            '<stop offset="1" stop-color="#cdbfdc"/></linearGradient>')
    body = f'<rect x="0" y="0" width="236" height="470" rx="26" fill="url(#drum)"/>'
    return svg(236, 470, "One reel's drum: ivory, shaded towards its edges.", body, defs)


def reels_shade():
    defs = ('<linearGradient id="shade" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{TRACK_DARK}" stop-opacity="0.85"/>'
            f'<stop offset="0.22" stop-color="{TRACK_DARK}" stop-opacity="0"/>'
            f'<stop offset="0.78" stop-color="{TRACK_DARK}" stop-opacity="0"/>'
            f'<stop offset="1" stop-color="{TRACK_DARK}" stop-opacity="0.85"/></linearGradient>')
    body = (f'<rect x="0" y="0" width="236" height="470" rx="26" fill="url(#shade)"/>'
            f'<rect x="3" y="3" width="230" height="464" rx="24" fill="none" '
            f'stroke="{OUTLINE}" stroke-width="6"/>'
            f'<path d="M4 235 H232" stroke="{RED}" stroke-width="4" opacity="0.5"/>')
    return svg(236, 470, "The drum's shadow over a reel, with the payline.", body, defs)


def payline():
    path = "M10 10 L62 45 L10 80 Q22 45 10 10 Z"
    return svg(70, 90, "The payline's pointer beside the reels.", two_tone(path, RED, RED_DARK, 7))


def symbol_coin():
    body = two_tone(circle_path(64, 66, 50), GOLD, GOLD_DARK, 9)
    body += (f'<circle cx="64" cy="66" r="32" fill="{GOLD_DARK}"/>'
             f'<circle cx="62" cy="63" r="31" fill="#ffe27a"/>')
    body += '<g fill="#d5870e">' + "".join(
        f'<ellipse cx="{x}" cy="{y}" rx="{rx}" ry="{ry}"/>'
        for x, y, rx, ry in ((63, 74, 12, 10), (47, 60, 5.5, 6.5), (56, 51, 5.5, 6.5),
                             (70, 51, 5.5, 6.5), (79, 60, 5.5, 6.5))) + "</g>"
    body += shine(32, 48, 58, 24)
    return svg(128, 128, "A fat gold coin stamped with a paw.", body)


def symbol_energy():
    bolt = "M76 8 L26 70 L56 70 L44 120 L104 48 L72 48 L88 8 Z"
    body = two_tone(bolt, "#7fe0ff", "#1f9bd6", 9)
    body += shine(74, 18, 50, 52, 5)
    return svg(128, 128, "A bright lightning bolt: energy.", body)


def symbol_moves():
    # A boot with a wing: more moves.
    boot = "M40 20 H74 V78 L104 88 Q112 92 110 104 L108 112 H34 Q28 112 30 104 Z"
    wing = "M74 34 Q104 22 118 30 Q104 40 112 46 Q96 50 104 58 Q88 60 74 56 Z"
    body = two_tone(wing, "#ffffff", "#cdbfdc", 7)
    body += two_tone(boot, "#9a6040", "#6c3f2b", 8)
    body += (f'<path d="M34 100 H108" stroke="{OUTLINE}" stroke-width="6"/>'
             f'<rect x="36" y="18" width="42" height="14" rx="6" fill="{GOLD}" '
             f'stroke="{OUTLINE}" stroke-width="6"/>')
    body += shine(46, 40, 48, 70, 5)
    return svg(128, 128, "A winged boot: extra moves.", body)


def symbol_booster():
    shield = "M64 8 L112 26 Q112 84 64 120 Q16 84 16 26 Z"
    body = two_tone(shield, BLUE, BLUE_DARK, 9)
    body += two_tone(star_path(64, 62, 30, 13), GOLD, GOLD_DARK, 6, (-2, -3))
    body += shine(30, 34, 56, 20, 5)
    return svg(128, 128, "A blue shield with a gold star: a booster.", body)


def symbol_jackpot():
    body = two_tone(star_path(64, 68, 58, 28), GOLD, GOLD_DARK, 9)
    body += two_tone(circle_path(64, 68, 20), RED, RED_DARK, 6, (-2, -2))
    body += (f'<path d="M56 68 h16 M64 60 v16" stroke="#ffffff" stroke-width="5" '
             f'stroke-linecap="round"/>')
    body += shine(42, 40, 60, 20, 5)
    return svg(128, 128, "A big gold star with a ruby: the jackpot.", body)


def symbol_wild():
    body = two_tone(rounded(10, 22, 108, 84, 26), VIOLET, VIOLET_DARK, 9)
    body += (f'<text x="64" y="78" font-family="Dosis" font-weight="800" font-size="44" '
             f'text-anchor="middle" fill="{OUTLINE}" stroke="{OUTLINE}" stroke-width="10" '
             f'stroke-linejoin="round">WILD</text>'
             f'<text x="64" y="78" font-family="Dosis" font-weight="800" font-size="44" '
             f'text-anchor="middle" fill="{GOLD}">WILD</text>')
    body += two_tone(star_path(104, 24, 16, 7), GOLD_LIGHT, GOLD, 5, (-1, -1))
    body += shine(24, 40, 46, 30, 5)
    return svg(128, 128, "A violet plate that reads WILD: it matches anything.", body)


def spark():
    defs = ('<radialGradient id="g"><stop offset="0" stop-color="#ffffff"/>'
            '<stop offset="0.45" stop-color="#fff0b0" stop-opacity="0.9"/>'
            '<stop offset="1" stop-color="#ffd45a" stop-opacity="0"/></radialGradient>')
    body = (f'<circle cx="32" cy="32" r="30" fill="url(#g)"/>'
            f'<path d="{star_path(32, 32, 26, 6, 4, -90)}" fill="#ffffff"/>')
    return svg(64, 64, "A twinkle of light.", body, defs)


def glow():
    defs = ('<radialGradient id="g"><stop offset="0" stop-color="#fff6c8" stop-opacity="0.95"/>'
            '<stop offset="0.5" stop-color="#ffd45a" stop-opacity="0.45"/>'
            '<stop offset="1" stop-color="#ffd45a" stop-opacity="0"/></radialGradient>')
    return svg(128, 128, "A soft golden glow.", '<circle cx="64" cy="64" r="63" fill="url(#g)"/>', defs)


def trail():
    defs = ('<linearGradient id="t" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#ffffff" stop-opacity="0.9"/>'
            '<stop offset="1" stop-color="#ffd45a" stop-opacity="0"/></linearGradient>')
    body = '<path d="M8 10 Q32 -4 56 10 L36 140 Q32 146 28 140 Z" fill="url(#t)"/>'
    return svg(64, 150, "The streak behind a flying reward.", body, defs)


def badge():
    body = two_tone(rounded(8, 8, 284, 104, 48), RED, RED_DARK, 9)
    body += (f'<path d="{rounded(20, 18, 260, 84, 38)}" fill="none" stroke="{GOLD}" '
             f'stroke-width="5"/>')
    body += shine(46, 26, 130, 18, 5)
    return svg(300, 120, "The red ribbon badge of a reward multiplier.", body)


def plus():
    path = "M22 4 H42 V22 H60 V42 H42 V60 H22 V42 H4 V22 H22 Z"
    return svg(64, 64, "A plus: buy more.", two_tone(path, "#ffffff", "#cdbfdc", 7, (-2, -2)))


def close():
    path = ("M16 4 L40 28 L64 4 L76 16 L52 40 L76 64 L64 76 L40 52 L16 76 L4 64 L28 40 L4 16 Z")
    return svg(80, 80, "A cross: close the slot machine.", two_tone(path, "#ffffff", "#cdbfdc", 7, (-2, -2)))


def slot_icon(main, shade, comment):
    cabinet = rounded(14, 22, 84, 86, 18)
    body = two_tone(cabinet, main, shade, 8)
    body += (f'<rect x="24" y="42" width="64" height="34" rx="8" fill="#fff8ea" '
             f'stroke="{OUTLINE}" stroke-width="6"/>'
             f'<path d="M45 44 V74 M67 44 V74" stroke="{OUTLINE}" stroke-width="4"/>'
             f'<circle cx="35" cy="59" r="6" fill="{RED}"/>'
             f'<circle cx="56" cy="59" r="6" fill="{GOLD_DARK}"/>'
             f'<circle cx="77" cy="59" r="6" fill="{RED}"/>'
             f'<rect x="30" y="10" width="52" height="22" rx="10" fill="{RED}" '
             f'stroke="{OUTLINE}" stroke-width="6"/>'
             f'<path d="M98 60 Q114 60 114 44 V30" stroke="{OUTLINE}" stroke-width="12" '
             f'fill="none" stroke-linecap="round"/>'
             f'<path d="M98 60 Q114 60 114 44 V30" stroke="#dfe7f0" stroke-width="5" '
             f'fill="none" stroke-linecap="round"/>'
             f'<circle cx="114" cy="24" r="10" fill="{RED}" stroke="{OUTLINE}" stroke-width="6"/>')
    return svg(128, 128, comment, body)


PICTURES = {
    "machine": machine, "lights": lights, "reels_back": reels_back, "reel_window": reel_window,
    "reels_shade": reels_shade, "payline": payline, "symbol_coin": symbol_coin,
    "symbol_energy": symbol_energy, "symbol_moves": symbol_moves,
    "symbol_booster": symbol_booster, "symbol_jackpot": symbol_jackpot,
    "symbol_wild": symbol_wild, "spark": spark, "glow": glow, "trail": trail, "badge": badge,
    "plus": plus, "close": close,
    "button_icon": lambda: slot_icon(VIOLET, VIOLET_DARK, "A little slot machine: open it."),
    "button_off": lambda: slot_icon("#b8b0c4", "#8a8298",
                                    "The slot machine's button while it cannot open."),
}

SLICES = {"machine": {"slice": [110, 110, 110, 110]}, "reels_back": {"slice": [60, 60, 60, 60]},
          "badge": {"slice": [50, 50, 50, 50]}}


def main():
    os.makedirs(ROOT, exist_ok=True)
    global _CLIPS
    for name, draw in PICTURES.items():
        _CLIPS = 0
        with open(os.path.join(ROOT, name + ".svg"), "w") as out:
            out.write(draw())
    with open(os.path.join(ROOT, "sprites.json"), "w") as out:
        json.dump(SLICES, out, indent=1)
        out.write("\n")


if __name__ == "__main__":
    main()
