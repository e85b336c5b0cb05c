#!/usr/bin/env python3
"""Writes the medal track's art, content/art/pvp_track/: the gauge's track, fills and bottom cap,
the threshold medallions (silver, and gold with a crown for the last node), the node cards in
beige and green (plain and crowned), the shine that sweeps a card and the claim sparkles; and the
medal icon of the widget kit, content/art/ui/icons/medal.svg, that texts inline as TextSprites_6.
Run it again after changing the look; the content build only reads the SVGs."""
import json
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "art")
OUT = os.path.join(ROOT, "pvp_track")
ICONS = os.path.join(ROOT, "ui", "icons")
OUTLINE = "#2b2135"


def svg(width, height, body, comment):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}">\n  <!-- {comment} -->\n{body}</svg>\n')


def write(folder, name, text):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "w") as f:
        f.write(text)


def shaded_rect(x, y, w, h, r, main, shade, stroke=6):
    """A rounded box in two tones with the light from the top left."""
    return (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="{shade}"/>'
            f'<rect x="{x}" y="{y}" width="{w - 8}" height="{h - 8}" rx="{r}" fill="{main}"/>'
            f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="none" '
            f'stroke="{OUTLINE}" stroke-width="{stroke}" stroke-linejoin="round"/>')


def medal(cx, cy, r, stroke):
    """A gold medal on a red and blue ribbon."""
    return (f'<path d="M{cx - r * 0.7} {cy - r * 1.9} L{cx - r * 0.1} {cy - r * 0.4} '
            f'L{cx - r * 0.9} {cy - r * 0.1} L{cx - r * 1.3} {cy - r * 1.5} Z" fill="#3d8bfd" '
            f'stroke="{OUTLINE}" stroke-width="{stroke * 0.7}" stroke-linejoin="round"/>'
            f'<path d="M{cx + r * 0.7} {cy - r * 1.9} L{cx + r * 0.1} {cy - r * 0.4} '
            f'L{cx + r * 0.9} {cy - r * 0.1} L{cx + r * 1.3} {cy - r * 1.5} Z" fill="#f04438" '
            f'stroke="{OUTLINE}" stroke-width="{stroke * 0.7}" stroke-linejoin="round"/>'
            f'<circle cx="{cx}" cy="{cy + r * 0.35}" r="{r}" fill="#d89a1e"/>'
            f'<circle cx="{cx - r * 0.08}" cy="{cy + r * 0.27}" r="{r * 0.88}" fill="#ffd45a"/>'
            f'<circle cx="{cx}" cy="{cy + r * 0.35}" r="{r}" fill="none" stroke="{OUTLINE}" '
            f'stroke-width="{stroke}"/>'
            f'<path d="M{cx} {cy - r * 0.25} L{cx + r * 0.18} {cy + r * 0.15} L{cx + r * 0.6} '
            f'{cy + r * 0.18} L{cx + r * 0.28} {cy + r * 0.45} L{cx + r * 0.38} {cy + r * 0.88} '
            f'L{cx} {cy + r * 0.64} L{cx - r * 0.38} {cy + r * 0.88} L{cx - r * 0.28} '
            f'{cy + r * 0.45} L{cx - r * 0.6} {cy + r * 0.18} L{cx - r * 0.18} {cy + r * 0.15} Z" '
            f'fill="#fff3b0" stroke="#d89a1e" stroke-width="{stroke * 0.4}" '
            f'stroke-linejoin="round"/>')


def gauge():
    back = shaded_rect(4, 4, 48, 112, 22, "#5d4a80", "#3b2d52")
    write(OUT, "gauge_back.svg", svg(56, 120, back, "The track of a node's gauge segment."))
    fill = ('<defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="0">'
            '<stop offset="0" stop-color="#ffe787"/><stop offset="0.55" stop-color="#ffc62a"/>'
            '<stop offset="1" stop-color="#d5870e"/></linearGradient></defs>'
            '<rect x="0" y="0" width="40" height="200" fill="url(#g)"/>'
            '<rect x="6" y="0" width="8" height="200" fill="#ffffff" opacity="0.45"/>')
    write(OUT, "gauge_fill.svg", svg(40, 200, fill, "The medals in a node: gold, lit from the left."))
    ghost = ('<rect x="0" y="0" width="40" height="200" fill="#fff3c4" opacity="0.55"/>'
             '<rect x="6" y="0" width="8" height="200" fill="#ffffff" opacity="0.35"/>')
    write(OUT, "gauge_ghost.svg", svg(40, 200, ghost,
                                      "The most medals reached: a pale fill behind the gold."))
    end = (f'<circle cx="45" cy="45" r="38" fill="#3b2d52"/><circle cx="42" cy="42" r="32" '
           f'fill="#5d4a80"/><circle cx="45" cy="45" r="38" fill="none" stroke="{OUTLINE}" '
           f'stroke-width="6"/>' + medal(45, 40, 17, 4))
    write(OUT, "gauge_end.svg", svg(90, 90, end, "The foot of the track: where medals start."))


def markers():
    silver = (f'<circle cx="75" cy="75" r="66" fill="#8e9fb8"/>'
              f'<circle cx="71" cy="71" r="60" fill="#dfe7f0"/>'
              f'<circle cx="75" cy="75" r="50" fill="#5d4a80"/>'
              f'<circle cx="73" cy="73" r="45" fill="#6f5b94"/>'
              f'<circle cx="75" cy="75" r="66" fill="none" stroke="{OUTLINE}" stroke-width="7"/>'
              f'<circle cx="75" cy="75" r="50" fill="none" stroke="{OUTLINE}" stroke-width="5"/>'
              f'<path d="M40 44 Q75 20 110 44" stroke="#ffffff" stroke-width="6" opacity="0.5" '
              f'fill="none" stroke-linecap="round"/>')
    write(OUT, "marker.svg", svg(150, 150, silver, "A threshold of the track: a silver medallion."))
    crown = (f'<path d="M52 46 L60 14 L78 34 L90 6 L102 34 L120 14 L128 46 Z" fill="#d89a1e" '
             f'stroke="{OUTLINE}" stroke-width="6" stroke-linejoin="round"/>'
             f'<path d="M58 42 L64 22 L78 38 L90 14 L102 38 L116 22 L122 42 Z" fill="#ffd45a"/>'
             f'<circle cx="90" cy="30" r="6" fill="#f04438" stroke="{OUTLINE}" stroke-width="3"/>'
             f'<circle cx="90" cy="100" r="74" fill="#d89a1e"/>'
             f'<circle cx="86" cy="96" r="68" fill="#ffd45a"/>'
             f'<circle cx="90" cy="100" r="56" fill="#5d4a80"/>'
             f'<circle cx="88" cy="98" r="51" fill="#6f5b94"/>'
             f'<circle cx="90" cy="100" r="74" fill="none" stroke="{OUTLINE}" stroke-width="7"/>'
             f'<circle cx="90" cy="100" r="56" fill="none" stroke="{OUTLINE}" stroke-width="5"/>')
    write(OUT, "marker_top.svg", svg(180, 180, crown,
                                     "The last threshold: a gold medallion with a crown."))


def cards():
    looks = {
        "card_beige": ("#fff8ea", "#f6e6c8", "#e9c48a", "#c99a62"),
        "card_green": ("#c9f2a8", "#8fd66a", "#5fae44", "#2a8a2e"),
    }
    for name, (main, shade, frame, frame_dark) in looks.items():
        body = (f'<rect x="4" y="8" width="192" height="120" rx="30" fill="{frame_dark}"/>'
                f'<rect x="4" y="4" width="186" height="116" rx="30" fill="{frame}"/>'
                f'<rect x="16" y="16" width="168" height="96" rx="20" fill="{shade}"/>'
                f'<rect x="16" y="16" width="160" height="88" rx="20" fill="{main}"/>'
                f'<rect x="4" y="4" width="192" height="124" rx="30" fill="none" '
                f'stroke="{OUTLINE}" stroke-width="6"/>')
        write(OUT, f"{name}.svg", svg(200, 132, body, "A node's card, 9-sliced."))
        top = body + (f'<path d="M70 8 L82 -2 L100 6 L118 -2 L130 8" fill="none" '
                      f'stroke="#d89a1e" stroke-width="6" stroke-linecap="round"/>'
                      f'<rect x="10" y="10" width="180" height="112" rx="26" fill="none" '
                      f'stroke="#ffd45a" stroke-width="5"/>')
        write(OUT, f"card_top_{name[5:]}.svg",
              svg(200, 132, top, "The last node's card: gold trim, 9-sliced."))


def effects():
    shine = ('<defs><linearGradient id="s" x1="0" y1="0" x2="1" y2="0">'
             '<stop offset="0" stop-color="#ffffff" stop-opacity="0"/>'
             '<stop offset="0.5" stop-color="#ffffff" stop-opacity="0.75"/>'
             '<stop offset="1" stop-color="#ffffff" stop-opacity="0"/></linearGradient></defs>'
             '<path d="M30 0 L90 0 L60 230 L0 230 Z" fill="url(#s)"/>')
    write(OUT, "shine.svg", svg(90, 230, shine, "The gleam that sweeps a card that opened."))
    stars = []
    for x, y, r in ((40, 40, 18), (250, 50, 14), (270, 160, 20), (30, 150, 12), (150, 20, 10),
                    (150, 185, 12)):
        stars.append(f'<path d="M{x} {y - r} Q{x + r * 0.2} {y - r * 0.2} {x + r} {y} '
                     f'Q{x + r * 0.2} {y + r * 0.2} {x} {y + r} Q{x - r * 0.2} {y + r * 0.2} '
                     f'{x - r} {y} Q{x - r * 0.2} {y - r * 0.2} {x} {y - r} Z" fill="#fff3b0" '
                     f'stroke="#ffd45a" stroke-width="3"/>')
    write(OUT, "sparkles.svg", svg(300, 200, "".join(stars),
                                   "Sparkles around the claim button."))


def chest():
    body = (f'<path d="M24 86 L24 62 Q24 28 95 26 Q166 28 166 62 L166 86 Z" fill="#7e2227"/>'
            f'<path d="M24 80 L24 60 Q24 32 95 30 Q160 32 160 58 L160 80 Z" fill="#c2413a"/>'
            f'<rect x="18" y="82" width="154" height="86" rx="12" fill="#7e2227"/>'
            f'<rect x="18" y="82" width="148" height="80" rx="12" fill="#c2413a"/>'
            f'<rect x="18" y="82" width="154" height="86" rx="12" fill="none" stroke="{OUTLINE}" '
            f'stroke-width="7"/>'
            f'<path d="M24 86 L24 62 Q24 28 95 26 Q166 28 166 62 L166 86 Z" fill="none" '
            f'stroke="{OUTLINE}" stroke-width="7" stroke-linejoin="round"/>'
            f'<rect x="80" y="26" width="30" height="142" fill="#ffd45a" stroke="{OUTLINE}" '
            f'stroke-width="5"/>'
            f'<rect x="18" y="78" width="154" height="16" fill="#ffd45a" stroke="{OUTLINE}" '
            f'stroke-width="5"/>'
            f'<rect x="76" y="90" width="38" height="40" rx="8" fill="#d89a1e" stroke="{OUTLINE}" '
            f'stroke-width="5"/><circle cx="95" cy="106" r="6" fill="{OUTLINE}"/>'
            f'<path d="M40 52 Q60 40 80 38" stroke="#ffffff" stroke-width="6" opacity="0.4" '
            f'fill="none" stroke-linecap="round"/>')
    write(OUT, "chest.svg", svg(190, 190, body, "The big reward of a node: a chest."))


def medal_icon():
    write(ICONS, "medal.svg", svg(96, 96, medal(48, 44, 28, 7),
                                  "A PVP medal, for counters and inline in texts."))


if __name__ == "__main__":
    gauge()
    markers()
    cards()
    effects()
    chest()
    medal_icon()
    with open(os.path.join(OUT, "sprites.json"), "w") as f:
        json.dump({"gauge_back": {"slice": [24, 26, 24, 26]},
                   "card_beige": {"slice": [40, 40, 40, 40]},
                   "card_green": {"slice": [40, 40, 40, 40]},
                   "card_top_beige": {"slice": [40, 40, 40, 40]},
                   "card_top_green": {"slice": [40, 40, 40, 40]}}, f, indent=1)
        f.write("\n")
