#!/usr/bin/env python3
"""Writes the PVP match HUD's art, content/art/pvp_hud/: the player panels and their captain
stripe, the shade behind the top, the shared turn timer's meter, the move icons (full, spent,
greyed, glowing), the round pips, the gauges' shade, flash, ring glow and spark, the notice
banner, the winner's crown, the info button and the reconnection spinner. Run it again after
changing the look; the content build only reads the SVGs."""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "art")
OUT = os.path.join(ROOT, "pvp_hud")
OUTLINE = "#2b2135"


def svg(width, height, body, comment):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}">\n  <!-- {comment} -->\n{body}</svg>\n')


def write(name, text):
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, name), "w") as f:
        f.write(text)


def panels():
    panel = (f'<rect x="4" y="8" width="192" height="124" rx="34" fill="#3b2d52"/>'
             f'<rect x="4" y="4" width="186" height="118" rx="34" fill="#5d4a80"/>'
             f'<rect x="16" y="16" width="168" height="98" rx="24" fill="#4a3a68"/>'
             f'<path d="M30 24 L170 24" stroke="#ffffff" stroke-width="6" opacity="0.25" '
             f'stroke-linecap="round"/>'
             f'<rect x="4" y="4" width="192" height="128" rx="34" fill="none" stroke="{OUTLINE}" '
             f'stroke-width="6"/>')
    write("panel.svg", svg(200, 136, panel, "A player's panel, 9-sliced; tinted grey off turn."))
    stripe = (f'<rect x="3" y="3" width="114" height="20" rx="10" fill="#ffffff"/>'
              f'<rect x="3" y="3" width="114" height="8" rx="4" fill="#ffffff" opacity="0.6"/>'
              f'<rect x="3" y="3" width="114" height="20" rx="10" fill="none" stroke="{OUTLINE}" '
              f'stroke-width="4"/>')
    write("panel_stripe.svg", svg(120, 26, stripe,
                                  "The panel's stripe, white: tinted in the captain's colour."))
    ring = (f'<circle cx="40" cy="40" r="36" fill="#ffffff"/>'
            f'<circle cx="40" cy="40" r="36" fill="none" stroke="{OUTLINE}" stroke-width="6"/>')
    write("captain_ring.svg", svg(80, 80, ring, "The captain's ring, tinted in its colour."))
    added = (f'<rect x="3" y="3" width="114" height="58" rx="29" fill="#2b2135" opacity="0.75"/>'
             f'<rect x="3" y="3" width="114" height="58" rx="29" fill="none" stroke="#ffd45a" '
             f'stroke-width="4"/>')
    write("score_added.svg", svg(120, 64, added, "The points about to be added, 9-sliced."))
    shade = ('<defs><linearGradient id="s" x1="0" y1="0" x2="0" y2="1">'
             '<stop offset="0" stop-color="#1a1226" stop-opacity="0.85"/>'
             '<stop offset="0.8" stop-color="#1a1226" stop-opacity="0.55"/>'
             '<stop offset="1" stop-color="#1a1226" stop-opacity="0"/></linearGradient></defs>'
             '<rect x="0" y="0" width="120" height="120" fill="url(#s)"/>')
    write("top_shade.svg", svg(120, 120, shade, "The shade behind the panels, stretched."))
    gauge_shade = ('<rect x="0" y="0" width="120" height="120" rx="40" fill="#1a1226" '
                   'opacity="0.55"/>')
    write("gauge_shade.svg", svg(120, 120, gauge_shade,
                                 "Darkens the gauges of the side not on turn, 9-sliced."))


def timer():
    meter = (f'<rect x="2" y="2" width="116" height="28" rx="14" fill="#ffffff"/>'
             f'<rect x="8" y="5" width="104" height="8" rx="4" fill="#ffffff" opacity="0.55"/>')
    write("timer_meter.svg", svg(120, 32, meter,
                                 "The turn timer's meter, white: the gradient colours it."))


def moves():
    def paw(fill, shade, opacity=1):
        toes = "".join(f'<ellipse cx="{x}" cy="{y}" rx="9" ry="11" fill="{fill}" '
                       f'stroke="{OUTLINE}" stroke-width="4"/>'
                       for x, y in ((22, 26), (35, 16), (49, 16), (62, 26)))
        return (f'<g opacity="{opacity}"><circle cx="42" cy="42" r="38" fill="{shade}"/>'
                f'<circle cx="40" cy="40" r="34" fill="#fff8ea"/>{toes}'
                f'<path d="M24 56 Q42 30 60 56 Q62 68 42 66 Q22 68 24 56 Z" fill="{fill}" '
                f'stroke="{OUTLINE}" stroke-width="4"/>'
                f'<circle cx="42" cy="42" r="38" fill="none" stroke="{OUTLINE}" '
                f'stroke-width="5"/></g>')
    write("move.svg", svg(84, 84, paw("#ff9fb8", "#c99a62"), "A move of the turn: a paw."))
    write("move_disabled.svg", svg(84, 84, paw("#8e9fb8", "#5d4a80"),
                                   "A move of a turn not on: a grey paw."))
    empty = (f'<circle cx="42" cy="42" r="38" fill="#3b2d52"/>'
             f'<circle cx="42" cy="42" r="30" fill="none" stroke="#5d4a80" stroke-width="6" '
             f'stroke-dasharray="10 8"/>'
             f'<circle cx="42" cy="42" r="38" fill="none" stroke="{OUTLINE}" stroke-width="5"/>')
    write("move_empty.svg", svg(84, 84, empty, "A move spent: an empty socket."))
    glow = ('<defs><radialGradient id="g"><stop offset="0" stop-color="#fff3b0" stop-opacity="1"/>'
            '<stop offset="0.6" stop-color="#ffd45a" stop-opacity="0.6"/>'
            '<stop offset="1" stop-color="#ffd45a" stop-opacity="0"/></radialGradient></defs>'
            '<circle cx="60" cy="60" r="60" fill="url(#g)"/>')
    write("move_glow.svg", svg(120, 120, glow, "The glow of a move that was just earned."))


def rounds():
    pip = (f'<circle cx="30" cy="30" r="26" fill="#d89a1e"/><circle cx="28" cy="28" r="22" '
           f'fill="#ffd45a"/><circle cx="30" cy="30" r="26" fill="none" stroke="{OUTLINE}" '
           f'stroke-width="5"/><path d="M18 22 Q28 14 38 20" stroke="#ffffff" stroke-width="4" '
           f'fill="none" opacity="0.6" stroke-linecap="round"/>')
    write("round_pip.svg", svg(60, 60, pip, "A round of the match."))
    # A round still to come: the same coin, unlit, so that only the round under way shines.
    unlit = (f'<circle cx="30" cy="30" r="26" fill="#3b2d52"/><circle cx="28" cy="28" r="22" '
             f'fill="#5d4a80"/><circle cx="30" cy="30" r="26" fill="none" stroke="{OUTLINE}" '
             f'stroke-width="5"/><path d="M18 22 Q28 14 38 20" stroke="#ffffff" '
             f'stroke-width="4" fill="none" opacity="0.2" stroke-linecap="round"/>')
    write("round_pip_unlit.svg", svg(60, 60, unlit, "A round still to come: unlit."))
    done = (f'<circle cx="30" cy="30" r="26" fill="#3b2d52" opacity="0.7"/>'
            f'<path d="M17 31 L26 40 L43 20" fill="none" stroke="#a2e66f" stroke-width="7" '
            f'stroke-linecap="round" stroke-linejoin="round"/>')
    write("round_done.svg", svg(60, 60, done, "A round played: greyed and ticked."))


def gauges():
    flash = ('<defs><radialGradient id="f"><stop offset="0" stop-color="#ffffff" stop-opacity="0.9"/>'
             '<stop offset="1" stop-color="#8fc6ff" stop-opacity="0"/></radialGradient></defs>'
             '<circle cx="80" cy="80" r="80" fill="url(#f)"/>')
    write("gauge_flash.svg", svg(160, 160, flash, "The flash of points arriving at a gauge."))
    ring = ('<circle cx="80" cy="80" r="70" fill="none" stroke="#ffe787" stroke-width="12" '
            'opacity="0.9"/><circle cx="80" cy="80" r="76" fill="none" stroke="#ffd45a" '
            'stroke-width="4" opacity="0.6"/>')
    write("gauge_ring_glow.svg", svg(160, 160, ring, "The ring of a gauge ready to use."))
    spark = "".join(
        f'<path d="M{60 + 44 * math.cos(a)} {60 + 44 * math.sin(a)} l4 -10 l4 10 l10 4 l-10 4 '
        f'l-4 10 l-4 -10 l-10 -4 Z" fill="#fff3b0"/>'
        for a in (0.3, 1.9, 3.4, 4.9))
    write("gauge_spark.svg", svg(120, 120, spark, "Sparks around a filling gauge."))


def banner_crown_misc():
    banner = ('<defs><linearGradient id="b" x1="0" y1="0" x2="0" y2="1">'
              '<stop offset="0" stop-color="#ffffff"/><stop offset="1" stop-color="#d8d8d8"/>'
              '</linearGradient></defs>'
              f'<path d="M0 14 L200 14 L200 106 L0 106 Z" fill="url(#b)"/>'
              f'<path d="M0 14 L200 14" stroke="{OUTLINE}" stroke-width="6"/>'
              f'<path d="M0 106 L200 106" stroke="{OUTLINE}" stroke-width="6"/>'
              f'<path d="M0 24 L200 24" stroke="#ffffff" stroke-width="4" opacity="0.7"/>')
    write("banner.svg", svg(200, 120, banner,
                            "The notice banner, white: tinted per notice, 9-sliced."))
    crown = (f'<path d="M10 96 L18 26 L48 58 L75 8 L102 58 L132 26 L140 96 Z" fill="#d89a1e" '
             f'stroke="{OUTLINE}" stroke-width="7" stroke-linejoin="round"/>'
             f'<path d="M20 88 L26 40 L48 66 L75 20 L102 66 L124 40 L130 88 Z" fill="#ffd45a"/>'
             f'<rect x="10" y="88" width="130" height="18" rx="6" fill="#d89a1e" '
             f'stroke="{OUTLINE}" stroke-width="6"/>'
             f'<circle cx="75" cy="62" r="9" fill="#f04438" stroke="{OUTLINE}" stroke-width="4"/>')
    write("crown.svg", svg(150, 110, crown, "The winner's crown."))
    info = (f'<circle cx="40" cy="40" r="34" fill="#1f58c4"/><circle cx="38" cy="38" r="30" '
            f'fill="#3d8bfd"/><circle cx="40" cy="40" r="34" fill="none" stroke="{OUTLINE}" '
            f'stroke-width="6"/><circle cx="40" cy="24" r="6" fill="#ffffff"/>'
            f'<rect x="34" y="34" width="12" height="26" rx="5" fill="#ffffff"/>')
    write("info.svg", svg(80, 80, info, "Shows the captains' and boosters' levels."))
    dots = "".join(
        f'<circle cx="{65 + 46 * math.cos(i * math.pi / 4)}" '
        f'cy="{65 + 46 * math.sin(i * math.pi / 4)}" r="{6 + i * 1.2}" fill="#ffffff" '
        f'opacity="{0.3 + i * 0.09}"/>' for i in range(8))
    write("spinner.svg", svg(130, 130, dots, "Turns while the connection comes back."))


if __name__ == "__main__":
    panels()
    timer()
    moves()
    rounds()
    gauges()
    banner_crown_misc()
    with open(os.path.join(OUT, "sprites.json"), "w") as f:
        json.dump({"panel": {"slice": [44, 44, 44, 44]},
                   "panel_stripe": {"slice": [12, 12, 12, 12]},
                   "score_added": {"slice": [30, 30, 30, 30]},
                   "top_shade": {"slice": [0, 0, 0, 30]},
                   "gauge_shade": {"slice": [44, 44, 44, 44]},
                   "timer_meter": {"slice": [15, 15, 15, 15]},
                   "banner": {"slice": [10, 30, 10, 30]}}, f, indent=1)
        f.write("\n")
