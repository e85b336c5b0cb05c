#!/usr/bin/env python3
"""Writes the unit portraits that the sprite resolver tables name, drawn from the characters' own
rest poses: content/art/units/<colour>_<tier>.svg (the cat on a medallion whose rim and stars
show the tier) and content/art/units/cat_<colour>.svg (the head alone, a small round icon). Run
it again after changing a character or the team colours; the content build reads only the SVGs."""
import json
import os
import re

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "art")
OUTLINE = "#2b2135"
# Which character each team colour fields; the resolver tables call Color4 "purple".
UNITS = [("Color1", "blue", "cat_knight"), ("Color2", "red", "cat_knight"),
         ("Color3", "green", "cat_archer"), ("Color4", "purple", "cat_mage"),
         ("Color5", "yellow", "cat_archer"), ("Color6", "pink", "cat_knight")]
# Rims by tier: bronze, bronze, silver, silver, gold, gold (main, shade).
RIMS = [("#e0a46a", "#a8683c"), ("#e0a46a", "#a8683c"), ("#e6ebf2", "#9aa6ba"),
        ("#e6ebf2", "#9aa6ba"), ("#ffd45a", "#d89a1e"), ("#ffd45a", "#d89a1e")]


def team_style(skin, color):
    # As the content build's stylesheet: the colour's fills, and of the marks only its own.
    return (f".team{{fill:{color['main']}}}.team-dark{{fill:{color['dark']}}}"
            f".team-light{{fill:{color['light']}}}.team-line{{stroke:{color['dark']}}}"
            f".mark{{display:none}}.mark.mark-{skin}{{display:inline}}")


def character_body(name, drop):
    """The character's drawing without its root element and the groups named in drop."""
    text = open(os.path.join(ROOT, "units", name + ".svg")).read()
    inner = text[text.index(">", text.index("<svg")) + 1:text.rindex("</svg>")]
    for group in drop:
        inner = re.sub(r'\s*<g id="%s"[^>]*?(/>|>.*?\n  </g>)' % group, "", inner, flags=re.S)
    # Ids must stay unique per file once the pictures share a document.
    return inner.replace('id="', f'id="{name}-').replace("url(#", f"url(#{name}-") \
                .replace('xlink:href="#', f'xlink:href="#{name}-')


def star(cx, cy, r):
    points = []
    for i in range(10):
        import math
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.48
        points.append(f"{cx + rr * math.cos(a):.1f},{cy + rr * math.sin(a):.1f}")
    return "M" + " L".join(points) + " Z"


def portrait(skin, color, character, tier):
    rim, rim_shade = RIMS[tier - 1]
    body = character_body(character, ["shadow"])
    stars = []
    spacing = 20
    x0 = 80 - spacing * (tier - 1) / 2
    for i in range(tier):
        d = star(x0 + i * spacing, 148, 10)
        stars.append(f'<path d="{d}" fill="#ffd45a" stroke="{OUTLINE}" stroke-width="3" '
                     f'stroke-linejoin="round"/>')
    return f"""<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"
     width="160" height="160" viewBox="0 0 160 160">
  <!-- {color['name']} unit, tier {tier}: written by tools/art/make_unit_portraits.py. -->
  <style>{team_style(skin, color)}</style>
  <defs><clipPath id="medal"><circle cx="80" cy="80" r="58"/><rect width="160" height="80"/></clipPath></defs>
  <circle cx="80" cy="80" r="70" fill="{rim_shade}"/>
  <circle cx="78" cy="78" r="67" fill="{rim}"/>
  <circle cx="80" cy="80" r="58" class="team-dark"/>
  <circle cx="76" cy="75" r="53" class="team"/>
  <circle cx="80" cy="80" r="70" fill="none" stroke="{OUTLINE}" stroke-width="5"/>
  <circle cx="80" cy="80" r="58" fill="none" stroke="{OUTLINE}" stroke-width="3"/>
  <g clip-path="url(#medal)">
    <g transform="translate(-8 4) scale(0.8)">{body}</g>
  </g>
  {"".join(stars)}
</svg>
"""


def icon(skin, color, character):
    # The head alone, larger, on a round badge: read at 96 px in lists and on buttons.
    body = character_body(character, ["shadow", "tail", "foot_l", "foot_r", "body", "shield",
                                      "sword", "offhand", "weapon"])
    return f"""<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"
     width="96" height="96" viewBox="0 0 96 96">
  <!-- {color['name']} unit icon: written by tools/art/make_unit_portraits.py. -->
  <style>{team_style(skin, color)}</style>
  <defs><clipPath id="badge"><circle cx="48" cy="52" r="40"/><rect width="96" height="52"/></clipPath></defs>
  <circle cx="48" cy="52" r="40" class="team-dark"/>
  <circle cx="45" cy="48" r="36" class="team"/>
  <circle cx="48" cy="52" r="40" fill="none" stroke="{OUTLINE}" stroke-width="8"/>
  <g clip-path="url(#badge)">
    <g transform="translate(-20 2) scale(0.62)">{body}</g>
  </g>
</svg>
"""


def main():
    colors = json.load(open(os.path.join(ROOT, "team_colors.json")))
    for skin, name, character in UNITS:
        color = colors[skin]
        for tier in range(1, 7):
            with open(os.path.join(ROOT, "units", f"{name}_{tier:02d}.svg"), "w") as out:
                out.write(portrait(skin, color, character, tier))
        with open(os.path.join(ROOT, "units", f"cat_{name}.svg"), "w") as out:
            out.write(icon(skin, color, character))


if __name__ == "__main__":
    main()
