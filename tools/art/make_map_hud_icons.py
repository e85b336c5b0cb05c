#!/usr/bin/env python3
"""Writes the map HUD's icons into content/art/ui/icons/ (96 px, the widget kit's icon size): the
four tabs, the lock of a locked tab, the feature buttons and the badge. Run it again after changing
the look here; the content build only reads the SVGs."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from map_svg import OUTLINE, Svg, circle_d, star_d  # noqa: E402

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "art", "ui", "icons")
INK = 8


def icon(name, comment, draw, size=96):
    svg = Svg(size, size, comment)
    draw(svg)
    svg.write(os.path.join(ROOT, name + ".svg"))


def tab_shop(svg):
    # A fat leather purse spilling a coin.
    svg.shaded("M16 52 C16 34 30 26 48 26 C66 26 80 34 80 52 C80 76 68 88 48 88 C28 88 16 76 16 52 Z",
               "#b97a52", "#7d4c32", (-5, -5), INK)
    svg.shaded("M30 30 C30 16 40 10 48 10 C56 10 66 16 66 30 Z", "#9a6040", "#6c3f2b", (-3, -3), INK)
    svg.add(f'<path d="M26 32 C40 38 56 38 70 32" stroke="{OUTLINE}" stroke-width="6" fill="none" '
            f'stroke-linecap="round"/>')
    svg.shaded(circle_d(56, 60, 18), "#ffc62a", "#d5870e", (-3, -3), INK,
               extra='<path d="M56 50 L56 70 M50 54 C50 50 62 50 62 55 C62 60 50 60 50 65 C50 70 62 70 '
                     '62 66" stroke="#d5870e" stroke-width="4" fill="none" stroke-linecap="round"/>')


def tab_map(svg):
    # A folded map with the road and an X.
    d = "M10 22 L34 12 L62 22 L86 12 L86 74 L62 84 L34 74 L10 84 Z"
    svg.shaded(d, "#fff8ea", "#e9c48a", (-4, -4), INK,
               extra='<path d="M34 12 L34 74 M62 22 L62 84" stroke="#e9c48a" stroke-width="5"/>')
    svg.add('<path d="M20 70 C30 60 26 48 40 44 C52 40 52 30 64 32" stroke="#f04438" stroke-width="5" '
            'fill="none" stroke-dasharray="7 6" stroke-linecap="round"/>')
    svg.add(f'<path d="M66 24 L78 36 M78 24 L66 36" stroke="{OUTLINE}" stroke-width="6" '
            f'stroke-linecap="round"/>')


def tab_camp(svg):
    # A striped tent with a pennant.
    svg.add(f'<path d="M48 8 L48 24" stroke="{OUTLINE}" stroke-width="6" stroke-linecap="round"/>')
    svg.shaded("M50 8 L70 13 L50 19 Z", "#ffc62a", "#d5870e", (-2, -2), 5)
    svg.shaded("M8 84 L48 20 L88 84 Z", "#f04438", "#b0222b", (-5, -5), INK,
               extra='<path d="M48 20 L32 84 M48 20 L64 84" stroke="#fff8ea" stroke-width="9"/>')
    svg.add(f'<path d="M40 84 L48 58 L56 84 Z" fill="{OUTLINE}"/>')


def tab_pvp(svg):
    # Two crossed swords.
    for flip in (1, -1):
        t = f"translate(48 42) scale({flip * 0.78} 0.78) rotate(-42) translate(-48 -34)"
        svg.shaded("M40 -14 C44 -20 52 -20 56 -14 L57 58 L39 58 Z", "#dfe7f0", "#8e9fb8", (-3, -2), 7,
                   transform=t)
        svg.shaded("M24 56 L72 56 L72 68 L24 68 Z", "#ffd45a", "#d89a1e", (-2, -2), 7, transform=t)
        svg.shaded("M41 68 L55 68 L55 86 L41 86 Z", "#9a6040", "#6c3f2b", (-2, -2), 7, transform=t)
        svg.shaded(circle_d(48, 90, 7), "#ffd45a", "#d89a1e", (-2, -2), 6, transform=t)


def lock(svg):
    svg.add(f'<path d="M30 42 L30 30 C30 10 66 10 66 30 L66 42" fill="none" stroke="{OUTLINE}" '
            f'stroke-width="20" stroke-linecap="round"/><path d="M30 42 L30 30 C30 10 66 10 66 30 '
            f'L66 42" fill="none" stroke="#dfe7f0" stroke-width="8" stroke-linecap="round"/>')
    svg.shaded("M16 44 C16 40 20 38 24 38 L72 38 C76 38 80 40 80 44 L80 80 C80 86 76 88 72 88 L24 88 "
               "C20 88 16 86 16 80 Z", "#ffd45a", "#d89a1e", (-5, -5), INK)
    svg.add(f'<circle cx="48" cy="58" r="7" fill="{OUTLINE}"/><path d="M48 60 L48 74" '
            f'stroke="{OUTLINE}" stroke-width="7" stroke-linecap="round"/>')


def quests(svg):
    # A scroll with a tick.
    svg.shaded("M20 14 L72 14 L72 78 C72 86 66 90 58 90 L20 90 Z", "#fff8ea", "#e9c48a", (-4, -4), INK)
    svg.shaded("M14 12 C14 6 26 6 26 12 L26 20 L14 20 Z", "#e9c48a", "#c99a62", (-2, -2), 6)
    svg.add('<path d="M32 34 L60 34 M32 48 L54 48" stroke="#c99a62" stroke-width="6" '
            'stroke-linecap="round"/>')
    svg.add(f'<path d="M40 70 L52 80 L80 50" stroke="{OUTLINE}" stroke-width="16" fill="none" '
            f'stroke-linecap="round" stroke-linejoin="round"/><path d="M40 70 L52 80 L80 50" '
            f'stroke="#4fc23a" stroke-width="7" fill="none" stroke-linecap="round" '
            f'stroke-linejoin="round"/>')


def search(svg):
    svg.add(f'<path d="M58 58 L84 84" stroke="{OUTLINE}" stroke-width="22" stroke-linecap="round"/>'
            f'<path d="M60 60 L82 82" stroke="#9a6040" stroke-width="10" stroke-linecap="round"/>')
    svg.shaded(circle_d(40, 40, 28), "#dfe7f0", "#8e9fb8", (-3, -3), INK)
    svg.shaded(circle_d(40, 40, 18), "#8fc6ff", "#3d8bfd", (-4, -4), 5)
    svg.add('<path d="M30 32 C32 28 36 26 40 26" stroke="#fff" stroke-width="5" fill="none" '
            'stroke-linecap="round"/>')


def effects(svg):
    # A red potion with a bolt: the attack buffs that are running.
    svg.shaded("M38 10 L58 10 L58 34 C74 40 82 52 82 64 C82 80 68 90 48 90 C28 90 14 80 14 64 "
               "C14 52 22 40 38 34 Z", "#dfe7f0", "#8e9fb8", (-3, -3), INK)
    svg.shaded("M20 60 C28 56 68 56 76 60 C78 78 66 84 48 84 C30 84 18 78 20 60 Z", "#f04438",
               "#b0222b", (-4, -4), 0)
    svg.add(f'<path d="M52 44 L40 64 L50 64 L44 80 L60 58 L50 58 L56 44 Z" fill="#ffd45a" '
            f'stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>')
    svg.shaded("M34 6 L62 6 L62 16 L34 16 Z", "#9a6040", "#6c3f2b", (-2, -2), 6)


def friends(svg):
    # Two cat heads side by side.
    for cx, cy, fur, shade in ((34, 52, "#ffb35c", "#e0843a"), (62, 46, "#f6f1f7", "#cdbfdc")):
        for sx in (-1, 1):
            svg.shaded(f"M{cx + sx * 22} {cy - 4} L{cx + sx * 20} {cy - 30} L{cx + sx * 4} {cy - 18} Z",
                       fur, shade, (-2, -2), 6)
        svg.shaded(circle_d(cx, cy + 6, 24), fur, shade, (-4, -4), 7)
        svg.add(f'<circle cx="{cx - 8}" cy="{cy + 4}" r="4" fill="{OUTLINE}"/><circle cx="{cx + 8}" '
                f'cy="{cy + 4}" r="4" fill="{OUTLINE}"/><path d="M{cx - 3} {cy + 14} L{cx + 3} '
                f'{cy + 14} L{cx} {cy + 17} Z" fill="#ff9fb8" stroke="{OUTLINE}" stroke-width="2"/>')


def piggy(svg):
    svg.shaded("M14 50 C14 32 30 22 50 22 C70 22 84 34 84 52 C84 66 76 76 64 80 L64 88 L54 88 "
               "L52 82 C48 82 44 82 40 82 L38 88 L28 88 L28 78 C18 72 14 62 14 50 Z", "#ff9fb8",
               "#e26d93", (-5, -5), INK)
    svg.shaded("M30 26 L34 10 L44 22 Z", "#ff9fb8", "#e26d93", (-2, -2), 6)
    svg.shaded("M72 46 C72 40 90 40 90 46 L90 56 C90 62 72 62 72 56 Z", "#ffb3c8", "#e26d93", (-2, -2), 6,
               extra='<circle cx="78" cy="51" r="2.5" fill="#2b2135"/><circle cx="85" cy="51" r="2.5" '
                     'fill="#2b2135"/>')
    svg.add(f'<circle cx="58" cy="40" r="4.5" fill="{OUTLINE}"/>'
            f'<path d="M38 24 L56 24" stroke="{OUTLINE}" stroke-width="6" stroke-linecap="round"/>')


def sale(svg):
    svg.shaded("M48 8 L88 48 L52 86 L10 46 L10 10 Z", "#f04438", "#b0222b", (-5, -5), INK,
               extra='<circle cx="26" cy="26" r="7" fill="#2b2135"/>')
    svg.add(f'<g transform="rotate(45 52 52)"><text x="52" y="62" font-family="Dosis" '
            f'font-weight="800" font-size="30" text-anchor="middle" fill="#fff8ea" stroke="{OUTLINE}" '
            f'stroke-width="3" paint-order="stroke">%</text></g>')


def badge(svg):
    svg.add(f'<circle cx="20" cy="20" r="17" fill="{OUTLINE}"/>')
    svg.shaded(circle_d(20, 20, 13), "#f04438", "#b0222b", (-3, -3), 0)
    svg.add('<circle cx="15" cy="14" r="4" fill="#ffb3a0"/>')


def main():
    icon("tab_shop", "The shop tab: a fat purse and a coin.", tab_shop)
    icon("tab_map", "The map tab: a folded map with the road to an X.", tab_map)
    icon("tab_camp", "The camp tab: a striped tent with a pennant.", tab_camp)
    icon("tab_pvp", "The battle tab: two crossed swords.", tab_pvp)
    icon("lock", "A locked tab: a gold padlock.", lock)
    icon("quests", "The quests button: a scroll with a tick.", quests)
    icon("search", "The building search button: a magnifying glass.", search)
    icon("effects", "The running attack buffs: a red potion with a bolt.", effects)
    icon("friends", "The friends button: two cat heads.", friends)
    icon("piggy", "The piggy bank button.", piggy)
    icon("sale", "The sale offer: a red price tag.", sale)
    icon("badge", "A small red dot: something new behind this button.", badge, 40)


if __name__ == "__main__":
    main()
