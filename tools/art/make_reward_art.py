#!/usr/bin/env python3
"""Writes the reward art, content/art/rewards/: the chests of the chest popup (a back rig with the
lid and a front rig with the box, one pair per skin, and the shared light of its centre), the
reward icons that the reward sprite table names, the entry frames and the multiplier badge. The
chest clips are content/art/clips/chest_back.json, chest_front.json and chest_centre.json, also
written here. Run it again after changing the look; the content build only reads the SVGs."""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "art")
OUT = os.path.join(ROOT, "rewards")
CLIPS = os.path.join(ROOT, "clips")
OUTLINE = "#2b2135"

# Skin: (wood main, wood shade, band main, band shade, gem or none).
SKINS = {
    "score_chest": ("#b9773f", "#7f4a26", "#ffd45a", "#d89a1e", None),
    "lootbox_lvl1": ("#a86a3c", "#6c3f2b", "#e0935a", "#a65a2a", None),
    "lootbox_lvl2": ("#4f7fc6", "#2d4f8c", "#dfe7f0", "#8e9fb8", "#8fc6ff"),
    "lootbox_lvl3": ("#c2413a", "#7e2227", "#ffd45a", "#d89a1e", "#ff8d72"),
    "weekly_chest": ("#7a43c4", "#4b2487", "#9ff0ff", "#45a8c8", "#ffb3d9"),
}
TEAM = {
    "blue": ("#3d8bfd", "#1f58c4"), "red": ("#f04438", "#b0222b"),
    "green": ("#4fc23a", "#2a8a2e"), "purple": ("#9d4fe2", "#6629a6"),
    "yellow": ("#ffc62a", "#d5870e"), "pink": ("#ff6fb4", "#cc3c86"),
}
W, H = 640, 600
ORIGIN = "320 420"


def svg(width, height, body, comment, root_attrs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}"{root_attrs}>\n  <!-- {comment} -->\n{body}</svg>\n')


def write(name, text):
    with open(os.path.join(OUT, name), "w") as f:
        f.write(text)


def shaded_rect(x, y, w, h, r, main, shade, stroke=8):
    """A rounded box in two tones with the light from the top left."""
    return (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="{shade}"/>'
            f'<rect x="{x}" y="{y}" width="{w - 10}" height="{h - 10}" rx="{r}" fill="{main}"/>'
            f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="none" '
            f'stroke="{OUTLINE}" stroke-width="{stroke}" stroke-linejoin="round"/>')


def chest_back(skin):
    wood, wood_dark, band, band_dark, gem = SKINS[skin]
    inside = (f'<g id="inside" data-pivot="320 280"><rect x="118" y="200" width="404" height="100" '
              f'rx="14" fill="#3b2238" stroke="{OUTLINE}" stroke-width="8"/>'
              f'<rect x="138" y="214" width="364" height="30" rx="10" fill="#5a3350"/></g>')
    lid = [f'<g id="lid" data-pivot="320 286">',
           f'<path d="M104 286 L104 210 Q104 130 320 124 Q536 130 536 210 L536 286 Z" '
           f'fill="{wood_dark}"/>',
           f'<path d="M104 276 L104 206 Q104 132 320 126 Q526 132 526 204 L526 276 Z" fill="{wood}"/>',
           f'<path d="M150 170 Q320 142 490 170" stroke="#ffffff" stroke-width="8" opacity="0.35" '
           f'fill="none" stroke-linecap="round"/>']
    for x in (150, 450):
        lid.append(f'<path d="M{x} 138 L{x} 286 L{x + 40} 286 L{x + 40} 134 Z" fill="{band}" '
                   f'stroke="{OUTLINE}" stroke-width="6" stroke-linejoin="round"/>'
                   f'<path d="M{x + 28} 140 L{x + 28} 284" stroke="{band_dark}" stroke-width="8"/>')
    lid.append(f'<path d="M104 286 L104 210 Q104 130 320 124 Q536 130 536 210 L536 286 Z" '
               f'fill="none" stroke="{OUTLINE}" stroke-width="9" stroke-linejoin="round"/>')
    if gem:
        lid.append(f'<path d="M320 150 L344 180 L320 210 L296 180 Z" fill="{gem}" '
                   f'stroke="{OUTLINE}" stroke-width="6" stroke-linejoin="round"/>')
    lid.append('</g>')
    return svg(W, H, "  " + inside + "\n  " + "".join(lid) + "\n",
               f"The back of the {skin} chest: its open inside and its lid, which the opening "
               "clip flings back. Written by tools/art/make_reward_art.py.",
               f' data-origin="{ORIGIN}" data-clips="chest_back" data-bones=""')


def chest_front(skin):
    wood, wood_dark, band, band_dark, gem = SKINS[skin]
    body = [f'<g id="body" data-pivot="320 500">',
            '<ellipse cx="320" cy="506" rx="250" ry="26" fill="#2b2135" opacity="0.25"/>',
            shaded_rect(96, 276, 448, 224, 22, wood, wood_dark, 9),
            f'<path d="M112 356 L528 356 M112 428 L528 428" stroke="{wood_dark}" stroke-width="6"/>']
    for x in (150, 450):
        body.append(f'<rect x="{x}" y="276" width="40" height="224" fill="{band}" stroke="{OUTLINE}" '
                    f'stroke-width="6"/><path d="M{x + 28} 280 L{x + 28} 496" '
                    f'stroke="{band_dark}" stroke-width="8"/>')
    body.append(f'<rect x="96" y="276" width="448" height="24" fill="{band}" stroke="{OUTLINE}" '
                f'stroke-width="6"/>')
    body.append('</g>')
    lock = (f'<g id="lock" data-pivot="320 330" data-parent="body">'
            f'{shaded_rect(284, 292, 72, 84, 16, band, band_dark, 7)}'
            f'<circle cx="320" cy="326" r="11" fill="{OUTLINE}"/>'
            f'<path d="M320 330 L320 352" stroke="{OUTLINE}" stroke-width="9" stroke-linecap="round"/>'
            + '</g>')
    return svg(W, H, "  " + "".join(body) + "\n  " + lock + "\n",
               f"The front of the {skin} chest: the box with its bands and the lock that drops "
               "off as it opens. Written by tools/art/make_reward_art.py.",
               f' data-origin="{ORIGIN}" data-clips="chest_front" data-bones=""')


def chest_centre():
    rays = []
    for i in range(12):
        a = i * math.pi / 6
        a1, a2 = a - 0.11, a + 0.11
        x1, y1 = 320 + 300 * math.cos(a1), 260 + 300 * math.sin(a1)
        x2, y2 = 320 + 300 * math.cos(a2), 260 + 300 * math.sin(a2)
        rays.append(f'M320 260 L{x1:.0f} {y1:.0f} L{x2:.0f} {y2:.0f} Z')
    body = (f'  <defs><radialGradient id="rays_fade"><stop offset="0" stop-color="#fff6c0" '
            f'stop-opacity="1"/><stop offset="1" stop-color="#ffd45a" stop-opacity="0"/>'
            f'</radialGradient></defs>\n'
            f'  <g id="rays" data-pivot="320 260"><path d="{" ".join(rays)}" fill="url(#rays_fade)"/>'
            f'<circle cx="320" cy="260" r="90" fill="url(#rays_fade)"/></g>\n'
            f'  <g id="sparkles" data-pivot="320 260">' +
            "".join(f'<path d="M{x} {y - 22} L{x + 6} {y} L{x} {y + 22} L{x - 6} {y} Z M{x - 22} '
                    f'{y} L{x} {y - 6} L{x + 22} {y} L{x} {y + 6} Z" fill="#ffffff"/>'
                    for x, y in ((220, 200), (420, 170), (360, 110), (260, 120)))
            + '</g>\n')
    return svg(W, H, body, "The light that rises from an opening chest: turning rays and "
               "sparkles. Written by tools/art/make_reward_art.py.",
               f' data-origin="{ORIGIN}" data-clips="chest_centre" data-bones=""')


def clips():
    lid_open = {"translate": [0, -120], "rotate": -10, "scale": [1.04, 0.7]}
    back = {"clips": {
        "opening": {"duration": 1.2, "tracks": {
            "lid": {"rotate": [[0, 0, "linear"], [0.12, -3, "inOutSine"], [0.24, 3, "inOutSine"],
                               [0.36, -3, "inOutSine"], [0.5, 0, "inOutSine"],
                               [0.75, lid_open["rotate"], "outBack"]],
                    "translate": [[0, 0, 0, "linear"], [0.5, 0, 6, "inQuad"],
                                  [0.75, 0, -150, "outQuad"], [1.0, 0, -120, "inOutSine"]],
                    "scale": [[0, 1, 1, "linear"], [0.5, 1, 1, "linear"],
                              [0.75, 1.04, 0.7, "outQuad"]]}}},
        "idle": {"duration": 2.0, "loop": True, "tracks": {
            "lid": {"rotate": [[0, -10, "linear"], [1.0, -12, "inOutSine"], [2.0, -10, "inOutSine"]],
                    "translate": [[0, 0, -120, "linear"], [1.0, 0, -128, "inOutSine"],
                                  [2.0, 0, -120, "inOutSine"]],
                    "scale": [[0, 1.04, 0.7, "linear"]]}}},
    }}
    front = {"clips": {
        "opening": {"duration": 1.2, "tracks": {
            "body": {"rotate": [[0, 0, "linear"], [0.12, -2, "inOutSine"], [0.24, 2, "inOutSine"],
                                [0.36, -2, "inOutSine"], [0.5, 0, "inOutSine"]],
                     "scale": [[0, 1, 1, "linear"], [0.5, 1.07, 0.92, "inQuad"],
                               [0.68, 0.95, 1.07, "outQuad"], [0.9, 1, 1, "outBack"]]},
            "lock": {"translate": [[0, 0, 0, "linear"], [0.55, 0, 0, "linear"],
                                   [0.95, 30, 120, "inQuad"]],
                     "rotate": [[0, 0, "linear"], [0.55, 0, "linear"], [0.95, 40, "inQuad"]],
                     "alpha": [[0, 1, "linear"], [0.7, 1, "linear"], [0.95, 0, "linear"]]}}},
        "idle": {"duration": 2.0, "loop": True, "tracks": {
            "body": {"scale": [[0, 1, 1, "linear"], [1.0, 1.015, 0.985, "inOutSine"],
                               [2.0, 1, 1, "inOutSine"]]},
            "lock": {"alpha": [[0, 0, "linear"]]}}},
    }}
    centre = {"clips": {}}
    for n in range(0, 7):
        centre["clips"][f"opening{n}"] = {"duration": 1.2, "tracks": {
            "rays": {"alpha": [[0, 0, "linear"], [0.6, 0, "linear"], [1.0, 1, "outQuad"]],
                     "scale": [[0, 0.2, 0.2, "linear"], [0.6, 0.2, 0.2, "linear"],
                               [1.2, 1 + 0.05 * n, 1 + 0.05 * n, "outBack"]]},
            "sparkles": {"alpha": [[0, 0, "linear"], [0.8, 0, "linear"], [1.2, 1, "outQuad"]],
                         "translate": [[0, 0, 60, "linear"], [0.8, 0, 60, "linear"],
                                       [1.2, 0, 0, "outQuad"]]}}}
        centre["clips"][f"idle{n}"] = {"duration": 12.0, "loop": True, "tracks": {
            "rays": {"rotate": [[0, 0, "linear"], [12.0, 360, "linear"]],
                     "scale": [[0, 1 + 0.05 * n, 1 + 0.05 * n, "linear"],
                               [6.0, 1.08 + 0.05 * n, 1.08 + 0.05 * n, "inOutSine"],
                               [12.0, 1 + 0.05 * n, 1 + 0.05 * n, "inOutSine"]]},
            "sparkles": {"alpha": [[0, 1, "linear"], [1.5, 0.3, "inOutSine"], [3.0, 1, "inOutSine"],
                                   [4.5, 0.3, "inOutSine"], [6.0, 1, "inOutSine"],
                                   [7.5, 0.3, "inOutSine"], [9.0, 1, "inOutSine"],
                                   [10.5, 0.3, "inOutSine"], [12.0, 1, "inOutSine"]]}}}
    for name, data in (("chest_back", back), ("chest_front", front), ("chest_centre", centre)):
        with open(os.path.join(CLIPS, name + ".json"), "w") as f:
            json.dump(data, f, indent=1)
            f.write("\n")


def icon(name, body, comment, size=160):
    write(name + ".svg", svg(size, size, "  " + body + "\n", comment))


def icons():
    icon("chest_light", '<defs><radialGradient id="g"><stop offset="0" stop-color="#fff6c0" '
         'stop-opacity="0.9"/><stop offset="0.5" stop-color="#ffd45a" stop-opacity="0.35"/>'
         '<stop offset="1" stop-color="#ffd45a" stop-opacity="0"/></radialGradient></defs>'
         '<circle cx="256" cy="256" r="256" fill="url(#g)"/>',
         "The warm light behind an open chest.", 512)
    for frame, (main, shade) in (("frame_wood", ("#c98a52", "#8a5a34")),
                                 ("frame_silver", ("#dfe7f0", "#8e9fb8"))):
        icon(frame, f'<rect x="10" y="10" width="200" height="200" rx="34" fill="{shade}"/>'
             f'<rect x="10" y="10" width="192" height="192" rx="34" fill="{main}"/>'
             f'<rect x="34" y="34" width="152" height="152" rx="22" fill="#fff8ea" '
             f'stroke="{OUTLINE}" stroke-width="6"/>'
             f'<rect x="10" y="10" width="200" height="200" rx="34" fill="none" stroke="{OUTLINE}" '
             f'stroke-width="8"/>', "The frame of a booster reward; silver for an advanced one.",
             220)
    burst = " ".join(f"{120 + (100 if i % 2 == 0 else 78) * math.cos(i * math.pi / 10):.0f},"
                     f"{80 + (70 if i % 2 == 0 else 54) * math.sin(i * math.pi / 10):.0f}"
                     for i in range(20))
    icon("multiplier_badge", f'<polygon points="{burst}" fill="#f04438" stroke="{OUTLINE}" '
         f'stroke-width="7" stroke-linejoin="round"/>',
         "The burst behind a multiplier such as 2X.", 240)
    icon("moves", f'<circle cx="80" cy="80" r="62" fill="#2a8a2e" stroke="{OUTLINE}" stroke-width="8"/>'
         f'<circle cx="76" cy="76" r="52" fill="#4fc23a"/>'
         f'<path d="M50 92 Q52 50 96 52 L92 38 L120 62 L90 84 L94 70 Q66 70 66 96 Z" fill="#ffffff" '
         f'stroke="{OUTLINE}" stroke-width="6" stroke-linejoin="round"/>',
         "Extra moves: a green badge with a turning arrow.")
    icon("color_bomb", f'<circle cx="80" cy="90" r="56" fill="#3b2d52" stroke="{OUTLINE}" stroke-width="8"/>'
         f'<path d="M46 70 A40 40 0 0 1 80 50" stroke="#f04438" stroke-width="10" fill="none"/>'
         f'<path d="M58 110 A40 40 0 0 0 112 104" stroke="#3d8bfd" stroke-width="10" fill="none"/>'
         f'<path d="M104 62 A40 40 0 0 1 118 88" stroke="#4fc23a" stroke-width="10" fill="none"/>'
         f'<path d="M104 40 Q120 20 134 30" stroke="{OUTLINE}" stroke-width="8" fill="none"/>'
         f'<circle cx="136" cy="28" r="10" fill="#ffc62a"/>',
         "A charge of the colour bomb: a round bomb with rainbow stripes and a lit fuse.")
    icon("piggy_tier", f'<ellipse cx="80" cy="88" rx="58" ry="46" fill="#cc3c86" stroke="{OUTLINE}" '
         f'stroke-width="8"/><ellipse cx="76" cy="84" rx="50" ry="38" fill="#ff9fb8"/>'
         f'<ellipse cx="126" cy="90" rx="14" ry="12" fill="#ff6fb4" stroke="{OUTLINE}" stroke-width="6"/>'
         f'<circle cx="98" cy="72" r="6" fill="{OUTLINE}"/><path d="M56 46 L64 28 L76 46" '
         f'fill="#ff9fb8" stroke="{OUTLINE}" stroke-width="6" stroke-linejoin="round"/>'
         f'<rect x="60" y="40" width="34" height="8" rx="4" fill="{OUTLINE}"/>'
         f'<path d="M60 130 L60 140 M104 130 L104 140" stroke="{OUTLINE}" stroke-width="12" '
         f'stroke-linecap="round"/>', "A tier of the piggy bank: a pink piggy with its slot.")
    icon("medal", f'<path d="M50 12 L80 70 L110 12" fill="#3d8bfd" stroke="{OUTLINE}" stroke-width="7" '
         f'stroke-linejoin="round"/><circle cx="80" cy="100" r="46" fill="#d89a1e" stroke="{OUTLINE}" '
         f'stroke-width="8"/><circle cx="76" cy="96" r="36" fill="#ffd45a"/>'
         f'<path d="M80 76 L87 92 L104 93 L91 104 L95 120 L80 111 L65 120 L69 104 L56 93 L73 92 Z" '
         f'fill="#fff6c0" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>',
         "PVP medals: a gold medal on a blue ribbon.")
    for colour, (main, shade) in TEAM.items():
        badge = (f'<circle cx="80" cy="80" r="66" fill="{shade}" stroke="{OUTLINE}" stroke-width="8"/>'
                 f'<circle cx="76" cy="76" r="56" fill="{main}"/>')
        icon(f"backup_attack_{colour}", badge +
             f'<path d="M44 112 L100 46 M60 118 L52 110 M116 112 L60 46 M100 118 L108 110" '
             f'stroke="#dfe7f0" stroke-width="12" stroke-linecap="round"/>'
             f'<path d="M44 112 L100 46 M116 112 L60 46" stroke="{OUTLINE}" stroke-width="3"/>',
             "Backup attack in this colour: two crossed swords.")
        icon(f"splash_attack_{colour}", badge +
             "".join(f'<path d="M80 80 L{80 + 50 * math.cos(a):.0f} {80 + 50 * math.sin(a):.0f}" '
                     f'stroke="#fff6c0" stroke-width="12" stroke-linecap="round"/>'
                     for a in [i * math.pi / 4 for i in range(8)]) +
             f'<circle cx="80" cy="80" r="20" fill="#ffffff" stroke="{OUTLINE}" stroke-width="6"/>',
             "Splash attack in this colour: a burst.")
        icon(f"boosted_attack_{colour}", badge +
             f'<path d="M80 30 L112 70 L92 70 L92 124 L68 124 L68 70 L48 70 Z" fill="#ffd45a" '
             f'stroke="{OUTLINE}" stroke-width="7" stroke-linejoin="round"/>',
             "Boosted attack in this colour: an arrow pointing up.")


def main():
    os.makedirs(OUT, exist_ok=True)
    for skin in SKINS:
        write(f"{skin}_back.svg", chest_back(skin))
        write(f"{skin}_front.svg", chest_front(skin))
    write("chest_centre.svg", chest_centre())
    clips()
    icons()


if __name__ == "__main__":
    main()
