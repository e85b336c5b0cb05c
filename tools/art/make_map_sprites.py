#!/usr/bin/env python3
"""Writes the world map's small pictures into content/art/map/: the level buttons (normal, boss;
passed, current, locked), their stars and markers, the avatar's frame and pictures, and the map
effects. Run it again after changing the look here; the content build only reads the SVGs."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from map_svg import OUTLINE, Svg, circle_d, ellipse_d, star_d  # noqa: E402

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "art", "map")

# main, shade, light, rim main, rim shade
LOOKS = {
    "passed": ("#3d8bfd", "#1f58c4", "#8fc6ff", "#ffd45a", "#d89a1e"),
    "active": ("#ffc62a", "#d5870e", "#ffe787", "#fff8ea", "#e9c48a"),
    "locked": ("#a59cb8", "#6f6688", "#cfc8dc", "#8e86a3", "#5d5577"),
    "boss_passed": ("#f04438", "#b0222b", "#ff8d72", "#ffd45a", "#d89a1e"),
    "boss_active": ("#ff6a3c", "#c8361f", "#ffb08a", "#ffe787", "#d5870e"),
    "boss_locked": ("#8a809e", "#5d5577", "#b8b0c8", "#6f6688", "#4a4360"),
}


def padlock(svg, x, y, s=1.0):
    """A small iron padlock centred at (x, y)."""
    g = (f'<g transform="translate({x} {y}) scale({s})">'
         f'<path d="M-11 -4 L-11 -13 C-11 -25 11 -25 11 -13 L11 -4" fill="none" stroke="{OUTLINE}" '
         f'stroke-width="13" stroke-linecap="round"/>'
         f'<path d="M-11 -4 L-11 -13 C-11 -25 11 -25 11 -13 L11 -4" fill="none" stroke="#dfe7f0" '
         f'stroke-width="5" stroke-linecap="round"/>'
         f'<rect x="-19" y="-7" width="38" height="30" rx="7" fill="{OUTLINE}"/>'
         f'<rect x="-15" y="-3" width="30" height="22" rx="4" fill="#d89a1e"/>'
         f'<rect x="-15" y="-3" width="27" height="17" rx="4" fill="#ffd45a"/>'
         f'<circle cx="0" cy="6" r="4" fill="{OUTLINE}"/><rect x="-1.8" y="7" width="3.6" height="8" '
         f'fill="{OUTLINE}"/></g>')
    svg.add(g)


def skull(svg, x, y, s, bone="#efe6d2", bone_shade="#bfb296", eyes="#ff9a3c"):
    """The skeleton army's mark: a skull centred at (x, y), about 60 px wide at s = 1."""
    svg.add(f'<g transform="translate({x} {y}) scale({s})">')
    svg.shaded("M-30 -4 C-30 -26 -16 -36 0 -36 C16 -36 30 -26 30 -4 C30 8 24 14 18 16 L18 26 "
               "C12 30 -12 30 -18 26 L-18 16 C-24 14 -30 8 -30 -4 Z", bone, bone_shade, (-3, -3), 5)
    svg.add(f'<ellipse cx="-12" cy="-2" rx="8" ry="9" fill="{OUTLINE}"/>'
            f'<ellipse cx="12" cy="-2" rx="8" ry="9" fill="{OUTLINE}"/>'
            f'<circle cx="-12" cy="-1" r="3.5" fill="{eyes}"/><circle cx="12" cy="-1" r="3.5" '
            f'fill="{eyes}"/><path d="M0 8 L-4 14 L4 14 Z" fill="{OUTLINE}"/>'
            f'<path d="M-10 20 L-10 27 M-3 21 L-3 28 M4 21 L4 28 M11 20 L11 27" stroke="{OUTLINE}" '
            f'stroke-width="3" stroke-linecap="round"/></g>')


def level_button(kind):
    boss = kind.startswith("boss")
    main, shade, light, rim, rim_shade = LOOKS[kind]
    size = 190 if boss else 150
    c = size / 2
    r = 62 if boss else 56
    svg = Svg(size, size, f"A level button of the map: {kind.replace('_', ' ')}. The caption (the "
              "level's number) is drawn over the middle by the game.")
    cy = c - 4
    # Shadow on the ground, then the plaque's thickness (its rim seen from the front).
    svg.add(f'<ellipse cx="{c}" cy="{cy + r + 2}" rx="{r * 0.9}" ry="{r * 0.22}" fill="{OUTLINE}" '
            f'opacity="0.22"/>')
    if boss:
        # Horns of bone either side, behind the plaque.
        for sx in (-1, 1):
            d = (f"M{c + sx * 58} {cy - 20} C{c + sx * 84} {cy - 34} {c + sx * 92} {cy - 60} "
                 f"{c + sx * 84} {cy - 86} C{c + sx * 72} {cy - 64} {c + sx * 54} {cy - 54} "
                 f"{c + sx * 28} {cy - 46} Z")
            svg.shaded(d, "#efe6d2", "#bfb296", (-3, -3), 5)
    svg.add(f'<path d="{circle_d(c, cy + 9, r)}" fill="{OUTLINE}"/>')
    svg.shaded(circle_d(c, cy + 6, r), rim_shade, rim_shade, (0, 0), 6)
    svg.shaded(circle_d(c, cy, r), rim, rim_shade, (-4, -4), 6)
    inner = r - 12
    svg.shaded(circle_d(c, cy, inner), main, shade, (-6, -6), 4)
    # A soft inner glint and the shine on the rim, both top left.
    svg.add(f'<path d="M{c - inner * 0.72} {cy - inner * 0.28} A{inner * 0.78} {inner * 0.78} 0 0 1 '
            f'{c - inner * 0.18} {cy - inner * 0.76}" fill="none" stroke="{light}" stroke-width="7" '
            f'stroke-linecap="round" opacity="0.9"/>')
    svg.add(f'<path d="M{c - r * 0.86} {cy - r * 0.2} A{r - 4} {r - 4} 0 0 1 {c - r * 0.36} '
            f'{cy - r * 0.84}" fill="none" stroke="#ffffff" stroke-width="4" stroke-linecap="round" '
            f'opacity="0.7"/>')
    if boss:
        skull(svg, c, cy - r + 2, 0.62 if kind != "boss_locked" else 0.62,
              eyes="#ff9a3c" if kind != "boss_locked" else "#8e86a3")
    if kind.endswith("locked"):
        padlock(svg, c + r * 0.7, cy + r * 0.68, 0.95)
    name = "level_button_" + kind
    svg.write(os.path.join(ROOT, name + ".svg"))


def stars():
    for name, main, shade, comment in (
            ("level_star", "#ffd23a", "#e89a12", "A star won on a level, under its button."),
            ("level_star_empty", "#5d4a80", "#3b2d52", "The slot of a star not yet won.")):
        svg = Svg(56, 56, comment)
        d = star_d(28, 30, 25, 12.5)
        svg.add(f'<path d="{d}" fill="{OUTLINE}" stroke="{OUTLINE}" stroke-width="8" '
                f'stroke-linejoin="round"/>')
        svg.shaded(d, main, shade, (-3, -3), 0)
        if name == "level_star":
            svg.add('<path d="M22 19 L25 13" stroke="#fff7c8" stroke-width="4" stroke-linecap="round"/>')
        else:
            svg.add(f'<path d="M22 20 L25 14" stroke="#8b78ad" stroke-width="3" '
                    f'stroke-linecap="round" opacity="0.7"/>')
        svg.write(os.path.join(ROOT, name + ".svg"))


def markers():
    # The current level: a gold ring of light around the button, its dashes like sparks.
    svg = Svg(180, 180, "The marker of the current level: a ring of gold light around its button.")
    svg.defs.append('<radialGradient id="halo"><stop offset="0.62" stop-color="#fff3a6" '
                    'stop-opacity="0"/><stop offset="0.8" stop-color="#ffe066" stop-opacity="0.75"/>'
                    '<stop offset="1" stop-color="#ffe066" stop-opacity="0"/></radialGradient>')
    svg.add('<circle cx="90" cy="90" r="90" fill="url(#halo)"/>')
    svg.add(f'<circle cx="90" cy="90" r="78" fill="none" stroke="{OUTLINE}" stroke-width="11" '
            f'stroke-dasharray="26 14" stroke-linecap="round"/>')
    svg.add('<circle cx="90" cy="90" r="78" fill="none" stroke="#ffd45a" stroke-width="5" '
            'stroke-dasharray="26 14" stroke-linecap="round"/>')
    svg.write(os.path.join(ROOT, "level_selected.svg"))

    # The glow behind the buttons of a tapped building's levels.
    svg = Svg(220, 220, "The glow behind a level button that a tapped building points to.")
    svg.defs.append('<radialGradient id="glow"><stop offset="0" stop-color="#fffbe0" '
                    'stop-opacity="0.95"/><stop offset="0.45" stop-color="#ffe680" '
                    'stop-opacity="0.7"/><stop offset="1" stop-color="#ffcf3a" stop-opacity="0"/>'
                    '</radialGradient>')
    svg.add('<circle cx="110" cy="110" r="110" fill="url(#glow)"/>')
    for i in range(8):
        a = math.radians(i * 45 + 22.5)
        x1, y1 = 110 + 62 * math.cos(a), 110 + 62 * math.sin(a)
        x2, y2 = 110 + 100 * math.cos(a), 110 + 100 * math.sin(a)
        svg.add(f'<path d="M{x1:.1f} {y1:.1f} L{x2:.1f} {y2:.1f}" stroke="#fff6c0" '
                f'stroke-width="10" stroke-linecap="round" opacity="0.55"/>')
    svg.write(os.path.join(ROOT, "level_glow.svg"))

    # A star's appearance: a burst of sparkle.
    svg = Svg(96, 96, "The sparkle that a star makes as it appears.")
    svg.defs.append('<radialGradient id="flash"><stop offset="0" stop-color="#ffffff" '
                    'stop-opacity="1"/><stop offset="1" stop-color="#ffe680" stop-opacity="0"/>'
                    '</radialGradient>')
    svg.add('<circle cx="48" cy="48" r="40" fill="url(#flash)"/>')
    svg.add(f'<path d="{star_d(48, 48, 46, 8, 4, -90)}" fill="#fff6c0"/>')
    svg.add(f'<path d="{star_d(48, 48, 30, 6, 4, -45)}" fill="#ffffff" opacity="0.8"/>')
    for x, y, r in ((16, 20, 4), (80, 24, 3), (76, 78, 4), (18, 74, 3)):
        svg.add(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#fffbe0"/>')
    svg.write(os.path.join(ROOT, "star_burst.svg"))


def cat_face(svg, cx, cy, s, fur, fur_shade, ear_inner="#ff9fb8", marks=None):
    """A cat's face in the house style (the knights' head), centred at (cx, cy), 108 px wide at 1."""
    svg.add(f'<g transform="translate({cx} {cy}) scale({s}) translate(-110 -90)">')
    for d, inner in (("M62 78 C56 60 58 40 66 28 C78 34 90 44 96 54 Z",
                      "M68 66 C64 54 66 44 70 38 C76 42 82 48 86 54 Z"),
                     ("M158 78 C164 60 162 40 154 28 C142 34 130 44 124 54 Z",
                      "M152 66 C156 54 154 44 150 38 C144 42 138 48 134 54 Z")):
        svg.shaded(d, fur, fur_shade, (-3, -3), 5, extra=f'<path d="{inner}" fill="{ear_inner}"/>')
    head = ("M110 46 C146 46 164 68 164 94 C164 118 142 132 110 132 C78 132 56 118 56 94 "
            "C56 68 74 46 110 46 Z")
    svg.shaded(head, fur, fur_shade, (-7, -7), 5, extra=marks or "")
    svg.add('<ellipse fill="#ff9fb8" cx="80" cy="112" rx="9" ry="5" opacity="0.75"/>'
            '<ellipse fill="#ff9fb8" cx="140" cy="112" rx="9" ry="5" opacity="0.75"/>'
            '<path fill="#ff9fb8" d="M104 106 C104 103 116 103 116 106 C116 109 112 112 110 112 '
            'C108 112 104 109 104 106 Z"/>')
    thin = f'fill="none" stroke="{OUTLINE}" stroke-width="3" stroke-linecap="round"'
    svg.add(f'<path {thin} d="M104 106 C104 103 116 103 116 106 C116 109 112 112 110 112 C108 112 '
            f'104 109 104 106 Z"/><path {thin} d="M110 112 C110 118 104 120 100 117 M110 112 C110 '
            f'118 116 120 120 117"/><path {thin} d="M60 104 L78 107 M60 114 L78 112 M160 104 L142 107 '
            f'M160 114 L142 112"/>')
    svg.add(f'<ellipse fill="{OUTLINE}" cx="90" cy="96" rx="9" ry="11"/><ellipse fill="{OUTLINE}" '
            f'cx="130" cy="96" rx="9" ry="11"/><circle fill="#fff" cx="87" cy="91" r="3.6"/>'
            f'<circle fill="#fff" cx="127" cy="91" r="3.6"/><circle fill="#fff" cx="93" cy="101" '
            f'r="1.6"/><circle fill="#fff" cx="133" cy="101" r="1.6"/>')
    svg.add('</g>')


AVATARS = [
    # back main, back shade, fur, fur shade, markings, what
    ("#3d8bfd", "#1f58c4", "#f6f1f7", "#cdbfdc", "", "a white cat on blue"),
    ("#4fc23a", "#2a8a2e", "#ffb35c", "#e0843a",
     '<path d="M96 48 L100 64 M110 46 L110 64 M124 48 L120 64" stroke="#c8652a" stroke-width="6" '
     'stroke-linecap="round"/>', "a ginger tabby on green"),
    ("#ff6fb4", "#cc3c86", "#6b6480", "#4a4460",
     '<path d="M74 124 C86 132 134 132 146 124 C140 112 120 110 110 114 C100 110 80 112 74 124 Z" '
     'fill="#f6f1f7"/>', "a grey cat with a white chin on pink"),
]


def avatars():
    for i, (back, back_shade, fur, fur_shade, marks, what) in enumerate(AVATARS):
        svg = Svg(128, 128, f"Avatar picture {i}: {what}, seen inside the avatar's frame.")
        svg.shaded(circle_d(64, 64, 62), back, back_shade, (-6, -6), 0)
        svg.add(f'<circle cx="64" cy="64" r="50" fill="#ffffff" opacity="0.12"/>')
        cat_face(svg, 64, 70, 0.9, fur, fur_shade, marks=marks)
        svg.write(os.path.join(ROOT, f"avatar_{i}.svg"))

    svg = Svg(170, 200, "The avatar's frame on the map: a gold ring on a pin that points at the "
              "level. The picture (128 px) shows through the ring, centred at (85, 80).")
    ring_d = circle_d(85, 80, 76) + " " + circle_d(85, 80, 60)
    pin = "M58 140 L85 190 L112 140 Z"
    svg.add(f'<ellipse cx="85" cy="192" rx="26" ry="7" fill="{OUTLINE}" opacity="0.25"/>')
    svg.shaded(pin, "#ffd45a", "#d89a1e", (-4, -4), 6)
    svg.add(f'<path d="{ring_d}" fill="{OUTLINE}" fill-rule="evenodd" stroke="{OUTLINE}" '
            f'stroke-width="6"/>')
    sid = svg.uid("ring")
    svg.defs.append(f'<path id="{sid}" d="{circle_d(85, 80, 73)} {circle_d(85, 80, 63)}" '
                    f'fill-rule="evenodd"/>')
    svg.defs.append(f'<clipPath id="{sid}c"><use href="#{sid}"/></clipPath>')
    svg.add(f'<use href="#{sid}" fill="#d89a1e"/><g clip-path="url(#{sid}c)"><use href="#{sid}" '
            f'fill="#ffd45a" transform="translate(-4 -4)"/></g>')
    svg.add('<path d="M20 64 A66 66 0 0 1 60 16" fill="none" stroke="#fff5c8" stroke-width="4" '
            'stroke-linecap="round"/>')
    for a in range(0, 360, 45):
        x = 85 + 68 * math.cos(math.radians(a))
        y = 80 + 68 * math.sin(math.radians(a))
        svg.add(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="3" fill="#fff5c8" opacity="0.8"/>')
    svg.write(os.path.join(ROOT, "avatar_frame.svg"))


def chest(svg, cx, cy, s, open_lid=False):
    """A wooden chest with gold bands, centred at (cx, cy), about 120 x 100 at s = 1."""
    svg.add(f'<g transform="translate({cx} {cy}) scale({s})">')
    svg.add(f'<ellipse cx="0" cy="50" rx="60" ry="9" fill="{OUTLINE}" opacity="0.22"/>')
    if open_lid:
        # The lid stands open behind the box; the treasure's light spills over the rim.
        svg.shaded("M-54 -6 L-50 -70 C-30 -80 30 -80 50 -70 L54 -6 Z", "#9a6040", "#6c3f2b",
                   (-4, -4), 6)
        svg.add('<path d="M-46 -12 L-42 -62 C-24 -70 24 -70 42 -62 L46 -12 Z" fill="#7d4c32"/>')
        svg.add('<ellipse cx="0" cy="-8" rx="50" ry="16" fill="#ffe787"/>'
                '<circle cx="-18" cy="-14" r="9" fill="#ffc62a" stroke="#2b2135" stroke-width="3"/>'
                '<circle cx="6" cy="-18" r="9" fill="#ffc62a" stroke="#2b2135" stroke-width="3"/>'
                '<circle cx="24" cy="-12" r="8" fill="#ffc62a" stroke="#2b2135" stroke-width="3"/>')
    svg.shaded("M-56 -6 L56 -6 L52 46 L-52 46 Z", "#b97a52", "#7d4c32", (-5, -4), 6,
               extra='<path d="M-54 14 L54 14" stroke="#7d4c32" stroke-width="4"/>')
    if not open_lid:
        svg.shaded("M-58 -4 C-58 -52 58 -52 58 -4 Z", "#b97a52", "#7d4c32", (-5, -5), 6,
                   extra='<path d="M-40 -28 C-20 -40 20 -40 40 -28" stroke="#e9c48a" '
                         'stroke-width="4" fill="none" opacity="0.6" stroke-linecap="round"/>')
    for x in (-34, 34):
        top = -6 if open_lid else -40
        svg.shaded(f"M{x - 8} {top} L{x + 8} {top} L{x + 8} 46 L{x - 8} 46 Z", "#ffd45a", "#d89a1e",
                   (-2, -2), 5)
    svg.shaded("M-12 -14 L12 -14 L12 12 L-12 12 Z", "#ffd45a", "#d89a1e", (-2, -2), 5,
               extra=f'<circle cx="0" cy="-3" r="4" fill="{OUTLINE}"/><path d="M0 -2 L0 6" '
                     f'stroke="{OUTLINE}" stroke-width="4"/>')
    svg.add('</g>')


def box_effects():
    # The reached building's chest, ready to open, with rays turning behind it.
    svg = Svg(240, 240, "Rays of light behind a building's chest, made to turn slowly.")
    svg.defs.append('<radialGradient id="fade"><stop offset="0.15" stop-color="#fff6c0" '
                    'stop-opacity="0.9"/><stop offset="1" stop-color="#ffd45a" stop-opacity="0"/>'
                    '</radialGradient>')
    rays = []
    for i in range(12):
        a0 = math.radians(i * 30 - 6)
        a1 = math.radians(i * 30 + 6)
        rays.append(f"M120 120 L{120 + 120 * math.cos(a0):.1f} {120 + 120 * math.sin(a0):.1f} "
                    f"L{120 + 120 * math.cos(a1):.1f} {120 + 120 * math.sin(a1):.1f} Z")
    svg.add(f'<path d="{" ".join(rays)}" fill="url(#fade)"/>')
    svg.add('<circle cx="120" cy="120" r="60" fill="url(#fade)"/>')
    svg.write(os.path.join(ROOT, "vfx_chest_rays.svg"))

    svg = Svg(150, 130, "The chest over a building whose levels are all won: tap to open.")
    chest(svg, 75, 70, 1.0)
    for x, y in ((18, 22), (132, 30), (124, 104)):
        svg.add(f'<path d="{star_d(x, y, 10, 3, 4)}" fill="#fff6c0" stroke="{OUTLINE}" '
                f'stroke-width="2"/>')
    svg.write(os.path.join(ROOT, "vfx_chest.svg"))

    svg = Svg(150, 150, "An open chest (the building's reward taken).")
    chest(svg, 75, 90, 1.0, open_lid=True)
    svg.write(os.path.join(ROOT, "chest_open.svg"))

    # A building's repair: a puff of dust and a hammer that knocks.
    svg = Svg(260, 150, "The dust that bursts up while a building is being repaired.")
    rnd = __import__("random").Random(4)
    for i in range(9):
        x = 30 + i * 25 + rnd.uniform(-6, 6)
        y = 96 - math.sin(i / 8 * math.pi) * 40 + rnd.uniform(-6, 6)
        r = 22 + math.sin(i / 8 * math.pi) * 16
        svg.add(f'<circle cx="{x:.0f}" cy="{y:.0f}" r="{r + 4:.0f}" fill="{OUTLINE}" '
                f'opacity="0.25"/>')
    for i in range(9):
        x = 30 + i * 25 + rnd.uniform(-6, 6)
        y = 96 - math.sin(i / 8 * math.pi) * 40 + rnd.uniform(-6, 6)
        r = 22 + math.sin(i / 8 * math.pi) * 16
        svg.add(f'<circle cx="{x:.0f}" cy="{y:.0f}" r="{r:.0f}" fill="#f6e6c8"/>'
                f'<circle cx="{x - 5:.0f}" cy="{y - 6:.0f}" r="{r * 0.6:.0f}" fill="#fff8ea"/>')
    svg.write(os.path.join(ROOT, "vfx_repair_dust.svg"))

    svg = Svg(100, 100, "The builder's hammer that knocks on a building being repaired.")
    svg.shaded("M44 40 L56 40 L58 94 L42 94 Z", "#9a6040", "#6c3f2b", (-3, -2), 6)
    svg.shaded("M16 14 L84 14 C90 14 92 20 92 26 L92 36 C92 42 88 46 82 46 L18 46 C12 46 8 42 8 36 "
               "L8 24 C8 18 12 14 16 14 Z", "#dfe7f0", "#8e9fb8", (-4, -4), 7,
               extra='<path d="M18 22 L46 22" stroke="#fff" stroke-width="4" '
                     'stroke-linecap="round" opacity="0.8"/>')
    svg.write(os.path.join(ROOT, "vfx_hammer.svg"))

    # The building's counter: a violet pill with a star, the text "3/5" goes right of the star.
    svg = Svg(150, 64, "A building's counter of its levels won; the game writes \"3/5\" right of "
              "the star.")
    svg.shaded("M32 6 L118 6 C136 6 146 18 146 32 C146 46 136 58 118 58 L32 58 C14 58 4 46 4 32 "
               "C4 18 14 6 32 6 Z", "#5d4a80", "#3b2d52", (-3, -3), 6)
    d = star_d(32, 33, 24, 11)
    svg.add(f'<path d="{d}" fill="{OUTLINE}" stroke="{OUTLINE}" stroke-width="7" '
            f'stroke-linejoin="round"/>')
    svg.shaded(d, "#ffd23a", "#e89a12", (-2, -2), 0)
    svg.write(os.path.join(ROOT, "box_counter.svg"))


def main():
    box_effects()
    for kind in LOOKS:
        level_button(kind)
    stars()
    markers()
    avatars()


if __name__ == "__main__":
    main()
