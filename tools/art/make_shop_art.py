#!/usr/bin/env python3
"""Writes the shop's pack pictures, content/art/shop/: piles of coins, bolts of energy, a gift
box for the starter pack and a supply crate for the battlegrounds. Run it again after changing
the look; the content build only reads the SVGs."""
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "art", "shop")
OUTLINE = "#2b2135"
SIZE = 256


def coin(cx, cy, r):
    """A gold coin stamped with a paw, as the coin icon draws it, at centre (cx, cy)."""
    s = r / 43.0

    def c(x, y, rr, fill):
        return f'<circle cx="{cx + (x - 48) * s:.1f}" cy="{cy + (y - 50) * s:.1f}" r="{rr * s:.1f}" fill="{fill}"/>'

    def e(x, y, rx, ry):
        return f'<ellipse cx="{cx + (x - 48) * s:.1f}" cy="{cy + (y - 50) * s:.1f}" rx="{rx * s:.1f}" ry="{ry * s:.1f}"/>'

    parts = [c(48, 50, 43, OUTLINE), c(48, 50, 37, "#d5870e"), c(46, 46, 36, "#ffc62a"),
             c(48, 49, 26, "#eea418"), c(47, 48, 25, "#ffd85a"), '<g fill="#d5870e">',
             e(48, 56, 10, 8.5), e(35, 45, 4.5, 5.5), e(43, 38, 4.5, 5.5), e(53, 38, 4.5, 5.5),
             e(61, 45, 4.5, 5.5), "</g>"]
    return "\n".join(parts)


def bolt(cx, cy, h, rotate=0):
    """The energy bolt of the energy icon, `h` tall, centred on (cx, cy)."""
    s = h / 96.0
    t = f'transform="translate({cx - 48 * s:.1f} {cy - 48 * s:.1f}) scale({s:.3f}) rotate({rotate} 48 48)"'
    return f'''<g {t}>
<path d="M58 4 L18 54 L42 54 L32 92 L80 36 L54 36 L66 4 Z" fill="{OUTLINE}" stroke="{OUTLINE}" stroke-width="8" stroke-linejoin="round"/>
<path d="M57 9 L24 50 L46 50 L37 84 L74 40 L49 40 L60 9 Z" fill="#1f9bd6"/>
<path d="M57 9 L24 50 L38 50 L56 24 L49 40 L60 9 Z" fill="#7fe0ff"/>
<path d="M54 16 L34 42" stroke="#ffffff" stroke-width="4" stroke-linecap="round" opacity="0.8"/>
</g>'''


def shadow(cx, cy, rx, ry):
    return f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{OUTLINE}" opacity="0.18"/>'


def sack():
    return f'''<path d="M82 92 C70 70 96 58 128 62 C160 58 186 70 174 92 C214 128 222 206 186 226 C156 240 100 240 70 226 C34 206 42 128 82 92 Z" fill="{OUTLINE}"/>
<path d="M88 98 C80 80 102 70 128 72 C154 70 176 80 168 98 C204 130 210 200 180 216 C152 228 104 228 76 216 C46 200 52 130 88 98 Z" fill="#6c3f2b"/>
<path d="M88 98 C80 80 102 70 128 72 C150 70 168 78 164 94 C150 120 98 150 70 200 C52 160 60 122 88 98 Z" fill="#9a6040"/>
<path d="M86 96 C110 106 146 106 170 96" stroke="{OUTLINE}" stroke-width="10" fill="none" stroke-linecap="round"/>
<path d="M86 96 C110 106 146 106 170 96" stroke="#ffd45a" stroke-width="4" fill="none" stroke-linecap="round"/>'''


def gift():
    return f'''<rect x="44" y="100" width="168" height="130" rx="18" fill="{OUTLINE}"/>
<rect x="52" y="108" width="152" height="114" rx="12" fill="#b0222b"/>
<rect x="52" y="108" width="146" height="108" rx="12" fill="#f04438"/>
<rect x="32" y="74" width="192" height="44" rx="14" fill="{OUTLINE}"/>
<rect x="40" y="82" width="176" height="28" rx="9" fill="#ff8d72"/>
<rect x="112" y="74" width="32" height="156" fill="{OUTLINE}"/>
<rect x="118" y="80" width="20" height="144" fill="#ffd45a"/>
<path d="M128 76 C100 30 62 40 74 66 C82 82 110 80 128 76 C146 80 174 82 182 66 C194 40 156 30 128 76 Z" fill="#ffd45a" stroke="{OUTLINE}" stroke-width="8" stroke-linejoin="round"/>
<circle cx="128" cy="76" r="13" fill="#d89a1e" stroke="{OUTLINE}" stroke-width="7"/>
<path d="M64 124 L64 200" stroke="#ffffff" stroke-width="7" stroke-linecap="round" opacity="0.55"/>'''


def crate():
    return f'''<rect x="40" y="70" width="176" height="160" rx="16" fill="{OUTLINE}"/>
<rect x="48" y="78" width="160" height="144" rx="10" fill="#6c3f2b"/>
<rect x="48" y="78" width="154" height="138" rx="10" fill="#9a6040"/>
<path d="M56 88 L196 208 M196 88 L56 208" stroke="{OUTLINE}" stroke-width="18" stroke-linecap="round"/>
<path d="M56 88 L196 208 M196 88 L56 208" stroke="#c98a52" stroke-width="8" stroke-linecap="round"/>
<rect x="40" y="70" width="176" height="26" rx="10" fill="{OUTLINE}"/>
<rect x="46" y="74" width="164" height="16" rx="6" fill="#dfe7f0"/>
<circle cx="128" cy="150" r="36" fill="{OUTLINE}"/>
<path d="M128 122 L136 142 L158 143 L141 157 L147 178 L128 166 L109 178 L115 157 L98 143 L120 142 Z" fill="#9d4fe2" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>'''


def write(name, comment, body):
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" '
           f'viewBox="0 0 {SIZE} {SIZE}">\n  <!-- {comment} -->\n{body}\n</svg>\n')
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write(svg)


def main():
    os.makedirs(OUT, exist_ok=True)
    write("coins_small", "A few coins.",
          shadow(128, 222, 86, 16) + coin(100, 168, 54) + coin(160, 176, 50) + coin(128, 120, 56))
    pile = [(76, 184), (128, 190), (180, 184), (102, 140), (154, 140), (128, 96)]
    write("coins_medium", "A pile of coins.",
          shadow(128, 226, 100, 18) + "".join(coin(x, y, 46) for x, y in pile))
    write("coins_large", "A sack overflowing with coins.",
          shadow(128, 232, 104, 16) + sack() + coin(96, 78, 34) + coin(150, 70, 38) +
          coin(124, 46, 32) + coin(60, 206, 36) + coin(196, 206, 36))
    write("energy_small", "One bolt of energy.", shadow(128, 228, 60, 12) + bolt(128, 128, 200))
    write("energy_pack", "Two bolts of energy.",
          shadow(128, 228, 90, 14) + bolt(92, 136, 170, -12) + bolt(160, 120, 190, 10))
    write("energy_large", "A bundle of bolts.",
          shadow(128, 230, 104, 14) + bolt(70, 140, 150, -20) + bolt(186, 140, 150, 20) +
          bolt(128, 118, 200))
    write("starter_pack", "The starter pack: a gift box with a gold bow.",
          shadow(128, 234, 100, 12) + gift())
    write("battle_pack", "A supply crate for the battlegrounds.",
          shadow(128, 236, 100, 12) + crate())


if __name__ == "__main__":
    main()
