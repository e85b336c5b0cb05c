#!/usr/bin/env python3
"""Writes the quest screen's pictures, content/art/quests/: one badge per quest task and a closed
and an open chest per quest chest (bronze, silver, gold and the weekly diamond). Run it again
after changing the look; the content build only reads the SVGs."""
import math
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "art", "quests")
OUTLINE = "#2b2135"

# Task number: (badge main, badge shade, glyph).
TASKS = {
    1: ("#ffc62a", "#d5870e", "star"),
    2: ("#c98a52", "#8a5a34", "chest"),
    3: ("#f04438", "#b0222b", "burst"),
    4: ("#9d4fe2", "#6629a6", "bomb"),
    5: ("#5d4a80", "#3b2d52", "mask"),
    6: ("#8e9fb8", "#5d6b80", "skull"),
    7: ("#9a7656", "#66493a", "planks"),
    8: ("#7d6b74", "#564852", "crown"),
    9: ("#4fc23a", "#2a8a2e", "flag"),
    10: ("#3d8bfd", "#1f58c4", "flag1"),
    11: ("#ff6fb4", "#cc3c86", "eye"),
    12: ("#e0935a", "#a65a2a", "key"),
    13: ("#72c152", "#5fae44", "house"),
    14: ("#c98a52", "#8a5a34", "box"),
}
CHESTS = {
    "bronze": ("#a86a3c", "#6c3f2b", "#e0935a"),
    "silver": ("#4f7fc6", "#2d4f8c", "#dfe7f0"),
    "gold": ("#c2413a", "#7e2227", "#ffd45a"),
    "diamond": ("#7a43c4", "#4b2487", "#9ff0ff"),
}


def star(cx, cy, r, fill):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append(f"{cx + rr * math.cos(a):.0f},{cy + rr * math.sin(a):.0f}")
    return (f'<polygon points="{" ".join(pts)}" fill="{fill}" stroke="{OUTLINE}" stroke-width="6" '
            f'stroke-linejoin="round"/>')


def glyph(kind):
    w = f'stroke="{OUTLINE}" stroke-width="6" stroke-linejoin="round" stroke-linecap="round"'
    if kind == "star":
        return star(80, 82, 46, "#fff6c0")
    if kind == "chest":
        return (f'<rect x="38" y="70" width="84" height="50" rx="8" fill="#ffd45a" {w}/>'
                f'<path d="M38 72 Q38 40 80 40 Q122 40 122 72 Z" fill="#e0935a" {w}/>'
                f'<rect x="72" y="66" width="16" height="20" rx="4" fill="#fff6c0" {w}/>')
    if kind == "burst":
        return "".join(f'<path d="M80 80 L{80 + 46 * math.cos(a):.0f} {80 + 46 * math.sin(a):.0f}" '
                       f'stroke="#fff6c0" stroke-width="12" stroke-linecap="round"/>'
                       for a in [i * math.pi / 4 for i in range(8)]) + star(80, 80, 22, "#ffd45a")
    if kind == "bomb":
        return (f'<circle cx="78" cy="90" r="36" fill="#3b2d52" {w}/>'
                f'<path d="M98 60 Q112 40 126 46" fill="none" {w}/>'
                f'<circle cx="128" cy="44" r="8" fill="#ffc62a"/>'
                f'<path d="M58 84 A22 22 0 0 1 78 68" stroke="#ff6fb4" stroke-width="7" fill="none"/>')
    if kind == "mask":
        return (f'<path d="M34 74 Q80 52 126 74 Q120 104 96 100 L80 90 L64 100 Q40 104 34 74 Z" '
                f'fill="#2b2135" stroke="#fff8ea" stroke-width="5"/>'
                f'<circle cx="62" cy="80" r="8" fill="#ffd45a"/><circle cx="98" cy="80" r="8" '
                f'fill="#ffd45a"/>')
    if kind == "skull":
        return (f'<path d="M44 78 Q44 38 80 38 Q116 38 116 78 Q116 96 102 100 L102 118 L58 118 '
                f'L58 100 Q44 96 44 78 Z" fill="#efe6d2" {w}/>'
                f'<circle cx="66" cy="80" r="11" fill="{OUTLINE}"/><circle cx="94" cy="80" r="11" '
                f'fill="{OUTLINE}"/><circle cx="66" cy="80" r="4" fill="#ff9a3c"/>'
                f'<circle cx="94" cy="80" r="4" fill="#ff9a3c"/>')
    if kind == "planks":
        return (f'<rect x="36" y="48" width="88" height="22" rx="5" fill="#e0b080" {w}/>'
                f'<rect x="36" y="90" width="88" height="22" rx="5" fill="#e0b080" {w}/>'
                f'<path d="M52 40 L108 120" stroke="#f04438" stroke-width="12" stroke-linecap="round"/>')
    if kind == "crown":
        return (f'<path d="M38 108 L42 56 L62 80 L80 48 L98 80 L118 56 L122 108 Z" fill="#ffd45a" {w}/>'
                f'<circle cx="80" cy="92" r="8" fill="#f04438" {w}/>')
    if kind in ("flag", "flag1"):
        extra = (f'<text x="86" y="84" font-family="Dosis" font-weight="800" font-size="34" '
                 f'fill="{OUTLINE}" text-anchor="middle">1</text>' if kind == "flag1" else "")
        return (f'<path d="M56 124 L56 36" {w} fill="none"/>'
                f'<path d="M56 40 L118 54 L56 92 Z" fill="#fff8ea" {w}/>' + extra)
    if kind == "eye":
        return (f'<path d="M32 80 Q80 36 128 80 Q80 124 32 80 Z" fill="#fff8ea" {w}/>'
                f'<circle cx="80" cy="80" r="18" fill="#3d8bfd" {w}/><circle cx="80" cy="80" r="7" '
                f'fill="{OUTLINE}"/>')
    if kind == "key":
        return (f'<circle cx="62" cy="66" r="22" fill="#ffd45a" {w}/><circle cx="62" cy="66" r="8" '
                f'fill="#e0935a"/><path d="M78 82 L118 122 M104 108 L96 116 M114 118 L106 126" '
                f'stroke="#ffd45a" stroke-width="12" stroke-linecap="round"/>')
    if kind == "house":
        return (f'<path d="M40 80 L80 44 L120 80" fill="none" {w}/>'
                f'<rect x="50" y="78" width="60" height="44" fill="#fff8ea" {w}/>'
                f'<rect x="72" y="96" width="16" height="26" fill="#9a6040"/>'
                f'<path d="M40 80 L80 44 L120 80 Z" fill="#f04438" {w}/>')
    if kind == "box":
        return (f'<rect x="42" y="44" width="76" height="76" rx="8" fill="#e0b080" {w}/>'
                f'<path d="M42 82 L118 82 M80 44 L80 120" stroke="#9a6040" stroke-width="6"/>')
    raise ValueError(kind)


def svg(size, body, comment):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
            f'viewBox="0 0 {size} {size}">\n  <!-- {comment} -->\n  {body}\n</svg>\n')


def chest(main, shade, band, opened):
    w = f'stroke="{OUTLINE}" stroke-width="8" stroke-linejoin="round"'
    body = (f'<rect x="28" y="86" width="144" height="84" rx="12" fill="{shade}" {w}/>'
            f'<rect x="32" y="90" width="132" height="74" rx="10" fill="{main}"/>'
            f'<rect x="56" y="86" width="16" height="84" fill="{band}" {w}/>'
            f'<rect x="128" y="86" width="16" height="84" fill="{band}" {w}/>')
    if opened:
        lid = (f'<rect x="34" y="74" width="132" height="18" rx="6" fill="#3b2238" {w}/>'
               f'<path d="M30 76 L40 22 Q100 4 160 22 L170 76 Z" fill="{main}" {w}/>'
               f'<path d="M86 40 L100 18 L114 40 Z M100 56 L92 70 L108 70 Z" fill="#fff6c0"/>')
    else:
        lid = (f'<path d="M28 90 L28 70 Q28 36 100 34 Q172 36 172 70 L172 90 Z" fill="{main}" {w}/>'
               f'<rect x="86" y="78" width="28" height="32" rx="6" fill="{band}" {w}/>')
    return body + lid


def main():
    os.makedirs(OUT, exist_ok=True)
    for number, (m, s, kind) in TASKS.items():
        body = (f'<circle cx="80" cy="80" r="70" fill="{s}" stroke="{OUTLINE}" stroke-width="8"/>'
                f'<circle cx="76" cy="76" r="60" fill="{m}"/>' + glyph(kind))
        with open(os.path.join(OUT, f"task_{number}.svg"), "w") as f:
            f.write(svg(160, body, f"The badge of quest task {number}."))
    for name, (m, s, band) in CHESTS.items():
        for opened in (False, True):
            state = "open" if opened else "closed"
            with open(os.path.join(OUT, f"chest_{name}_{state}.svg"), "w") as f:
                f.write(svg(200, chest(m, s, band, opened), f"The {name} quest chest, {state}."))


if __name__ == "__main__":
    main()
