#!/usr/bin/env python3
"""Writes the bosses of the skeleton army and the enemies that come with them: one SVG per rig
under content/art/bosses/ (and content/art/enemies/ for the small enemies) and its clip file under
content/art/clips/. Every character keeps the 220 px canvas of the units with the board cell's
centre at (110, 130); a boss is grown by its view to the cells it covers. Clip and skin names are
the ones the boss views play. Run it again after changing a look or a clip here; the content build
only reads what it writes."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from boss_svg import (BONE, BONE_SHADE, EMBER, GOLD, GOLD_SHADE, IRON, IRON_SHADE,  # noqa: E402
                      LEATHER, LEATHER_SHADE, OUTLINE, RUST, STEEL, STEEL_SHADE, WOOD, WOOD_SHADE,
                      Picture, circle, clip, ellipse, keys, merge, only, poly, rrect, tpath)

# Templates about their own centre --------------------------------------------------------------

SKULL = ("M0 -46 C36 -46 54 -24 54 2 C54 18 46 28 36 32 L32 42 C22 46 -22 46 -32 42 L-36 32 "
         "C-46 28 -54 18 -54 2 C-54 -24 -36 -46 0 -46 Z")
JAW = "M-30 34 C-20 38 20 38 30 34 L28 48 C20 56 -20 56 -28 48 Z"
RIBS = ("M-26 -18 C-26 -30 -14 -36 0 -36 C14 -36 26 -30 26 -18 L24 6 C20 14 10 16 0 16 "
        "C-10 16 -20 14 -24 6 Z")
PELVIS = "M-20 0 C-14 -4 14 -4 20 0 L22 10 C14 16 -14 16 -22 10 Z"
FOOT = "M-14 4 C-14 -6 -8 -9 0 -9 C8 -9 14 -6 14 4 C14 8 10 10 0 10 C-10 10 -14 8 -14 4 Z"
HAND = "M-10 0 C-10 -7 -6 -11 0 -11 C6 -11 10 -7 10 0 C10 7 6 11 0 11 C-6 11 -10 7 -10 0 Z"


def skull_head(pic, cx, cy, s=1.0, bone=BONE, shade=BONE_SHADE, cracks=True):
    """The skull without its jaw, centred on (cx, cy), with a nose hole and a crack."""
    out = pic.tone(tpath(SKULL, cx, cy, s), bone, shade, shift=(-7, -7))
    if cracks:
        out += pic.line(tpath("M28 -30 L34 -18 L29 -8 M33 -18 L42 -14", cx, cy, s), 3)
    out += pic.flat(tpath("M-2 24 L-6 32 L2 32 Z M-6 24 C-6 20 6 20 6 24 L0 34 Z", cx, cy, s),
                    OUTLINE)
    return out


def jaw_part(pic, cx, cy, s=1.0, bone=BONE, shade=BONE_SHADE):
    out = pic.tone(tpath(JAW, cx, cy, s), bone, shade, shift=(-4, -4))
    teeth = " ".join(f"M{x} 38 L{x} 47" for x in (-18, -9, 0, 9, 18))
    return out + pic.line(tpath(teeth, cx, cy, s), 3)


def ribcage(pic, cx, cy, sx=1.0, sy=None, bone=BONE, shade=BONE_SHADE):
    sy = sx if sy is None else sy
    out = pic.tone(tpath(RIBS, cx, cy, sx, sy), bone, shade, shift=(-6, -5))
    ribs = ""
    for y in (-22, -10, 2):
        ribs += (f"M-17 {y} C-11 {y - 3} -5 {y - 2} -4 {y + 2} C-10 {y + 4} -15 {y + 4} -17 {y} Z "
                 f"M4 {y + 2} C5 {y - 2} 11 {y - 3} 17 {y} C15 {y + 4} 10 {y + 4} 4 {y + 2} Z ")
    out += pic.flat(tpath(ribs, cx, cy, sx, sy), OUTLINE, 0.85)
    out += pic.line(tpath("M0 -34 L0 14", cx, cy, sx, sy), 3)
    return out


def pelvis(pic, cx, cy, s=1.0):
    return pic.tone(tpath(PELVIS, cx, cy, s), BONE, BONE_SHADE, shift=(-4, -3))


def foot(pic, pid, x, y, s=1.0, leg=True):
    leg_line = ""
    if leg:
        leg_line = (pic.line(f"M{x} {y - 12} L{x} {y - 2}", 11) +
                    pic.line(f"M{x} {y - 12} L{x} {y - 2}", 5, BONE))
    pic.part(pid, (x, y - 2), "body", leg_line + pic.tone(tpath(FOOT, x, y, s), BONE, BONE_SHADE,
                                                            shift=(-3, -4)))


def paw(pic, x, y, s=1.0, bone=BONE, shade=BONE_SHADE):
    return (pic.tone(tpath(HAND, x, y, s), bone, shade, shift=(-2, -3)) +
            pic.line(tpath("M-4 -6 L-4 4 M3 -6 L3 4", x, y, s), 3))


def rust_spots(pic, *spots):
    return "".join(pic.flat(circle(x, y, r), RUST, 0.9) for x, y, r in spots)


# Clips of the big bipeds -----------------------------------------------------------------------

BIPED_PARTS = ["shadow", "cape", "foot_l", "foot_r", "body", "body2", "head", "jaw", "eyes",
               "helmet", "shield", "weapon", "Target"]


def breath(duration, depth=1.0):
    d = depth
    return {
        "body": {"scale": keys([0, 1, 1, "linear"], [duration / 2, 1 + 0.03 * d, 1 - 0.03 * d,
                                                      "inOutSine"], [duration, 1, 1, "inOutSine"])},
        "head": {"translate": keys([0, 0, 0, "linear"], [duration / 2, 0, 3 * d, "inOutSine"],
                                   [duration, 0, 0, "inOutSine"])},
        "eyes": {"scale": keys([0, 1, 1, "linear"], [duration / 2, 0.88, 0.88, "inOutSine"],
                               [duration, 1, 1, "inOutSine"])},
        "weapon": {"rotate": keys([0, 0, "linear"], [duration / 2, 4 * d, "inOutSine"],
                                  [duration, 0, "inOutSine"])},
        "shield": {"rotate": keys([0, 0, "linear"], [duration / 2, -2 * d, "inOutSine"],
                                  [duration, 0, "inOutSine"])},
        "cape": {"scale": keys([0, 1, 1, "linear"], [duration / 2, 1.05, 1, "inOutSine"],
                               [duration, 1, 1, "inOutSine"])},
    }


def chatter(start, times=2, gap=0.08, depth=5):
    rows = [[0, 0, 0, "linear"], [start, 0, 0, "linear"]]
    t = start
    for _ in range(times):
        rows.append([round(t + gap, 3), 0, depth, "outQuad"])
        rows.append([round(t + 2 * gap, 3), 0, 0, "inQuad"])
        t += 2 * gap
    return {"jaw": {"translate": keys(*rows)}}


def flinch(duration=0.5, lean=7):
    return {
        "body": {"rotate": keys([0, 0, "linear"], [0.06, lean, "outQuad"], [0.2, -3, "inOutQuad"],
                                [duration, 0, "outBack"]),
                 "scale": keys([0, 1, 1, "linear"], [0.06, 1.1, 0.9, "outQuad"],
                               [0.18, 0.96, 1.04, "outQuad"], [duration * 0.8, 1, 1, "outBack"])},
        "head": {"translate": keys([0, 0, 0, "linear"], [0.06, 6, -10, "outQuad"],
                                   [duration * 0.6, 0, 0, "outBounce"]),
                 "rotate": keys([0, 0, "linear"], [0.06, 14, "outQuad"], [0.24, -4, "inOutQuad"],
                                [duration * 0.9, 0, "outBack"])},
        "jaw": {"translate": keys([0, 0, 0, "linear"], [0.06, 0, 9, "outQuad"],
                                  [duration * 0.7, 0, 0, "outBounce"])},
        "helmet": {"rotate": keys([0, 0, "linear"], [0.1, -12, "outQuad"],
                                  [duration * 0.9, 0, "outElastic"])},
        "shield": {"rotate": keys([0, 0, "linear"], [0.06, -10, "outQuad"],
                                  [duration * 0.8, 0, "outBack"])},
        "weapon": {"rotate": keys([0, 0, "linear"], [0.06, 14, "outQuad"],
                                  [duration * 0.8, 0, "outBack"])},
        "eyes": {"scale": keys([0, 1, 1, "linear"], [0.06, 0.4, 0.4, "outQuad"],
                               [duration * 0.6, 1, 1, "outBack"])},
    }


def slam(duration=1.0, hit=0.45, swing=28, strike=72):
    """The weapon goes up and back, then down in front: the shot leaves at `hit`."""
    w = hit - 0.3
    return {
        "weapon": {"rotate": keys([0, 0, "linear"], [w, swing, "outQuad"], [hit - 0.05, swing - 6,
                                                                           "linear"],
                                  [hit, strike, "inQuad"], [hit + 0.2, strike - 6, "outQuad"],
                                  [duration, 0, "inOutQuad"]),
                   "translate": keys([0, 0, 0, "linear"], [w, -4, -26, "outQuad"],
                                     [hit, 6, 12, "inQuad"], [duration, 0, 0, "inOutQuad"])},
        "body": {"rotate": keys([0, 0, "linear"], [w, -6, "outQuad"], [hit, 8, "inQuad"],
                                [hit + 0.25, 6, "linear"], [duration, 0, "inOutQuad"]),
                 "scale": keys([0, 1, 1, "linear"], [w, 0.95, 1.06, "outQuad"],
                               [hit, 1.08, 0.93, "inQuad"], [hit + 0.15, 1, 1, "outBack"])},
        "head": {"translate": keys([0, 0, 0, "linear"], [w, -4, -6, "outQuad"],
                                   [hit, 6, 6, "inQuad"], [duration, 0, 0, "inOutQuad"])},
        "jaw": {"translate": keys([0, 0, 0, "linear"], [w, 0, 2, "linear"], [hit, 0, 12, "outQuad"],
                                  [hit + 0.3, 0, 12, "linear"], [duration, 0, 0, "outBounce"])},
        "eyes": {"scale": keys([0, 1, 1, "linear"], [w, 1.3, 1.3, "outBack"],
                               [hit + 0.3, 1.3, 1.3, "linear"], [duration, 1, 1, "inOutSine"])},
        "shield": {"rotate": keys([0, 0, "linear"], [w, 6, "outQuad"], [hit, -6, "inQuad"],
                                  [duration, 0, "inOutQuad"])},
        "cape": {"scale": keys([0, 1, 1, "linear"], [w, 1.12, 1, "outQuad"], [hit, 0.92, 1, "inQuad"],
                               [duration, 1, 1, "inOutQuad"])},
    }


def collapse(duration=1.3, fade=True):
    """Falls apart: the weapon and shield drop, the skull tips off, the bones sink, all fade."""
    end = duration
    tracks = {
        "weapon": {"rotate": keys([0, 0, "linear"], [0.15, -10, "outQuad"], [0.55, 80, "inQuad"]),
                   "translate": keys([0, 0, 0, "linear"], [0.55, 26, 40, "inQuad"],
                                     [0.7, 26, 34, "outQuad"], [0.8, 26, 40, "inQuad"])},
        "shield": {"rotate": keys([0, 0, "linear"], [0.6, -70, "inQuad"]),
                   "translate": keys([0, 0, 0, "linear"], [0.6, -18, 36, "inQuad"],
                                     [0.72, -18, 30, "outQuad"], [0.82, -18, 36, "inQuad"])},
        "head": {"translate": keys([0, 0, 0, "linear"], [0.2, 0, -14, "outQuad"],
                                   [0.75, 24, 58, "inQuad"], [0.88, 26, 50, "outQuad"],
                                   [1.0, 28, 58, "inQuad"]),
                 "rotate": keys([0, 0, "linear"], [0.2, -8, "outQuad"], [0.75, 50, "inQuad"],
                                [1.0, 62, "outQuad"])},
        "jaw": {"translate": keys([0, 0, 0, "linear"], [0.2, 0, 12, "outQuad"],
                                  [0.7, 0, 22, "inQuad"])},
        "eyes": {"scale": keys([0, 1, 1, "linear"], [0.2, 1.4, 1.4, "outBack"],
                               [0.6, 0.1, 0.1, "inQuad"]),
                 "alpha": keys([0, 1, "linear"], [0.6, 0, "inQuad"])},
        "helmet": {"translate": keys([0, 0, 0, "linear"], [0.25, 0, -22, "outQuad"],
                                     [0.8, -30, 70, "inQuad"]),
                   "rotate": keys([0, 0, "linear"], [0.8, -60, "inQuad"])},
        "body": {"translate": keys([0, 0, 0, "linear"], [0.3, 0, 0, "linear"],
                                   [0.8, 0, 18, "inQuad"]),
                 "scale": keys([0, 1, 1, "linear"], [0.3, 1, 1, "linear"],
                               [0.8, 1.15, 0.55, "inQuad"], [0.9, 1.2, 0.5, "outQuad"])},
        "cape": {"alpha": keys([0, 1, "linear"], [0.8, 0.6, "linear"])},
        "shadow": {"scale": keys([0, 1, 1, "linear"], [0.8, 1.25, 1, "outQuad"])},
    }
    if fade:
        for part in ("weapon", "shield", "head", "jaw", "helmet", "body", "cape", "foot_l",
                     "foot_r", "shadow"):
            rows = tracks.setdefault(part, {}).get("alpha")
            start = 1 if rows is None else rows[-1][1]
            last = 0 if rows is None else rows[-1][0]
            base = rows or [[0, 1, "linear"]]
            if last < end - 0.35:
                base = base + [[end - 0.35, start, "linear"]]
            tracks[part]["alpha"] = base + [[end, 0, "inQuad"]]
    return tracks


def biped_clips(idle_time=2.0, death_time=1.3):
    return {
        "idle": clip(idle_time, merge(breath(idle_time), chatter(idle_time * 0.3)), loop=True),
        "attack": clip(1.0, slam(), events=[[0.45, "hit"]]),
        "damage": clip(0.5, flinch()),
        "death": clip(death_time, collapse(death_time)),
    }


def enemy_idles():
    """The five idle clips the enemy idle routine draws from."""
    return {
        "idle_1": clip(1.6, merge(breath(1.6), chatter(0.5))),
        "idle_2": clip(2.0, {
            "head": {"rotate": keys([0, 0, "linear"], [0.4, -8, "inOutSine"], [0.8, -8, "linear"],
                                    [1.2, 8, "inOutSine"], [1.5, 8, "linear"],
                                    [2.0, 0, "inOutSine"])},
            "eyes": {"translate": keys([0, 0, 0, "linear"], [0.4, -4, 0, "inOutSine"],
                                       [0.8, -4, 0, "linear"], [1.2, 4, 0, "inOutSine"],
                                       [1.5, 4, 0, "linear"], [2.0, 0, 0, "inOutSine"])}}),
        "idle_3": clip(1.8, {
            "weapon": {"rotate": keys([0, 0, "linear"], [0.3, -26, "outBack"], [0.5, -26, "linear"],
                                      [0.62, 10, "inQuad"], [0.8, 0, "outBack"],
                                      [1.0, -18, "outQuad"], [1.12, 10, "inQuad"],
                                      [1.4, 0, "outBack"])},
            "shield": {"rotate": keys([0, 0, "linear"], [0.62, 0, "linear"], [0.66, -5, "outQuad"],
                                      [0.8, 0, "outBack"], [1.12, 0, "linear"],
                                      [1.16, -5, "outQuad"], [1.3, 0, "outBack"])}}),
        "idle_4": clip(1.2, {
            "body": {"rotate": keys([0, 0, "linear"], [0.08, -3, "linear"], [0.16, 3, "linear"],
                                    [0.24, -3, "linear"], [0.32, 3, "linear"],
                                    [0.48, 0, "outQuad"])},
            "helmet": {"rotate": keys([0, 0, "linear"], [0.2, -6, "outQuad"], [0.5, 4, "inOutSine"],
                                      [1.0, 0, "outElastic"])}}),
        "idle_5": clip(1.6, {
            "head": {"translate": keys([0, 0, 0, "linear"], [0.2, 0, -16, "outQuad"],
                                       [0.42, 0, 0, "outBounce"])},
            "helmet": {"translate": keys([0, 0, 0, "linear"], [0.3, 0, -10, "outQuad"],
                                         [0.5, 0, 0, "outBounce"])},
            "eyes": {"scale": keys([0, 1, 1, "linear"], [0.2, 1.25, 1.25, "outBack"],
                                   [1.0, 1.25, 1.25, "linear"], [1.3, 1, 1, "inOutSine"])}}),
    }


def finish(pic, clips):
    names = [part.split('id="')[1].split('"')[0] for part in pic.parts]
    trimmed = {name: dict(data, tracks=only(data["tracks"], names)) for name, data in clips.items()}
    pic.write(trimmed)


# The huge guardian and its kin ----------------------------------------------------------------


def big_biped(pic, armour, armour_shade, trim, trim_shade, eyes=EMBER, head_scale=1.0,
              cape=None, helmet=None, shield=None, weapon=None, chest=None):
    """The huge guardian's frame: broad pauldrons over a ribcage, a big skull, stubby feet. The
    callers draw the helmet, shield and weapon (each a function of the picture)."""
    pic.shadow(rx=70, ry=12)
    if cape:
        pic.part("cape", (110, 120), "body", cape)
    foot(pic, "foot_l", 88, 190, 1.15)
    foot(pic, "foot_r", 132, 190, 1.15)
    body = pelvis(pic, 110, 176, 1.3)
    body += pic.tone(poly((80, 168), (140, 168), (138, 186), (124, 182), (110, 190), (96, 182),
                          (82, 186)), armour_shade, OUTLINE, shift=(0, 0), ink=4)
    body += pic.tone(rrect(78, 164, 64, 10, 4), trim, trim_shade, shift=(-2, -2), ink=4)
    body += ribcage(pic, 110, 150, 1.45, 1.05)
    if chest:
        body += chest
    # Pauldrons: one each side, riveted.
    for side in (-1, 1):
        x = 110 + side * 40
        d = (f"M{x - 26} 128 C{x - 26} 110 {x - 12} 102 {x} 102 C{x + 12} 102 {x + 26} 110 "
             f"{x + 26} 128 C{x + 14} 132 {x - 14} 132 {x - 26} 128 Z")
        body += pic.tone(d, armour, armour_shade, shift=(-5, -5),
                         shine=f"M{x - 16} 114 C{x - 10} 108 {x - 4} 106 {x + 2} 106")
        body += pic.tone(f"M{x - 5} 104 L{x} 86 L{x + 5} 104 Z", trim, trim_shade, shift=(-2, 0),
                         ink=3)
        body += "".join(pic.flat(circle(x + dx, 124, 2.6), trim_shade) for dx in (-14, 0, 14))
    pic.part("body", (110, 184), None, body)
    pic.bone("body2", (110, 148), "body")
    pic.part("head", (110, 120), "body", skull_head(pic, 110, 74, head_scale))
    pic.part("jaw", (110, 116), "head", jaw_part(pic, 110, 74, head_scale))
    pic.part("eyes", (110, 80), "head",
             pic.embers([(110 - 22 * head_scale, 80), (110 + 22 * head_scale, 80)], 9.5, eyes))
    if helmet:
        pic.part("helmet", (110, 60), "head", helmet)
    if shield:
        pic.part("shield", (74, 150), "body", shield)
    if weapon:
        pic.part("weapon", (152, 150), "body", weapon)
    pic.bone("Target", (110, 130))


def horned_helm(pic, metal, shade, horn=BONE, horn_shade=BONE_SHADE, plume=None, horns=True,
                crest=None):
    out = ""
    if crest:
        out += crest
    if plume:
        out += pic.tone("M104 36 C96 14 110 -2 132 4 C120 10 118 22 118 36 Z", plume[0], plume[1],
                        shift=(-4, -3), ink=4)
    for side in ((-1, 1) if horns else ()):
        x0 = 110 + side * 44
        d = (f"M{x0} 52 C{x0 + side * 22} 46 {x0 + side * 34} 28 {x0 + side * 30} 6 "
             f"C{x0 + side * 24} 22 {x0 + side * 12} 32 {x0 - side * 4} 38 Z")
        out += pic.tone(d, horn, horn_shade, shift=(-3, -3), ink=4)
    d = ("M58 66 C56 42 80 26 110 26 C140 26 164 42 162 66 C148 60 128 58 110 58 C92 58 72 60 "
         "58 66 Z")
    out += pic.tone(d, metal, shade, shift=(-6, -5), shine="M76 46 C84 38 94 34 104 33",
                    extra=rust_spots(pic, (134, 40, 4), (80, 52, 3)))
    band = ("M57 66 C72 59 92 57 110 57 C128 57 148 59 163 66 L162 76 C148 69 128 67 110 67 "
            "C92 67 72 69 58 76 Z")
    out += pic.tone(band, metal, shade, shift=(-2, -2), ink=4)
    out += "".join(pic.flat(circle(x, 66 - abs(x - 110) * 0.06, 2.6), shade)
                   for x in (72, 92, 128, 148))
    # The nose guard over the skull's nose.
    out += pic.tone(rrect(106, 60, 8, 26, 3), metal, shade, shift=(-2, -2), ink=3)
    return out


def round_shield(pic, cx, cy, r, face, face_shade, rim, rim_shade, boss=None):
    out = pic.tone(circle(cx, cy, r), face, face_shade, shift=(-6, -6),
                   extra=rust_spots(pic, (cx - r * 0.6, cy + r * 0.3, 3.5),
                                    (cx + r * 0.4, cy - r * 0.6, 3)))
    out += (f'<circle cx="{cx}" cy="{cy}" r="{r - 4}" fill="none" stroke="{rim_shade}" '
            f'stroke-width="8"/><circle cx="{cx - 1}" cy="{cy - 1}" r="{r - 4}" fill="none" '
            f'stroke="{rim}" stroke-width="3.5" stroke-dasharray="30 10"/>')
    out += f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="none" stroke="{OUTLINE}" stroke-width="5"/>'
    out += f'<circle cx="{cx}" cy="{cy}" r="{r - 8.5}" fill="none" stroke="{OUTLINE}" stroke-width="3"/>'
    if boss:
        out += boss
    else:
        out += pic.tone(circle(cx, cy, r * 0.3), rim, rim_shade, shift=(-3, -3), ink=3)
        out += pic.flat(circle(cx - r * 0.1, cy - r * 0.1, 2.6), "#ffffff", 0.6)
    return out


def cleaver(pic, blade=("#c2b6bc", IRON), grip=(WOOD, WOOD_SHADE)):
    """A huge notched cleaver held upright at the right hand (152, 150)."""
    d = ("M146 150 L146 58 C146 40 160 24 184 18 C196 30 200 52 194 76 L190 90 L183 92 L186 100 "
         "L178 150 Z")
    out = pic.tone(d, blade[0], blade[1], shift=(-5, 0),
                   extra=rust_spots(pic, (170, 60, 4), (180, 110, 3), (160, 130, 3)),
                   shine="M152 60 C154 46 162 36 172 30")
    out += pic.tone(rrect(136, 146, 52, 10, 4), IRON, IRON_SHADE, shift=(-2, -2), ink=4)
    out += pic.tone(rrect(157, 156, 10, 22, 3), grip[0], grip[1], shift=(-2, -2), ink=4)
    out += paw(pic, 162, 160, 1.2)
    return out


def huge_guardian():
    pic = Picture("boss_huge_guardian",
                  "The huge guardian: a towering skeleton warlord in a horned, nose-guarded helm "
                  "with a red plume, broad spiked pauldrons, a great round shield with a skull boss "
                  "and a notched cleaver taller than itself. Shoots guardians onto the board.",
                  "boss_huge_guardian")
    skull_boss = (pic.tone(circle(58, 150, 13), BONE, BONE_SHADE, shift=(-3, -3), ink=3) +
                  pic.flat("M52 147 a3.5 3.5 0 1 0 0.1 0 Z M64 147 a3.5 3.5 0 1 0 0.1 0 Z",
                           OUTLINE) +
                  pic.line("M53 157 L63 157 M56 155 L56 159 M60 155 L60 159", 2))
    big_biped(pic, IRON, IRON_SHADE, "#c2b6bc", IRON,
              cape=pic.tone("M76 112 L144 112 L160 182 C140 190 80 190 60 182 Z", "#b0222b",
                            "#7a1620", shift=(-5, -4)),
              helmet=horned_helm(pic, IRON, IRON_SHADE, plume=("#f04438", "#b0222b")),
              shield=round_shield(pic, 58, 150, 38, WOOD, WOOD_SHADE, IRON, IRON_SHADE,
                                  boss=skull_boss),
              weapon=cleaver(pic))
    finish(pic, biped_clips(death_time=1.3))


def moon_glaive(pic):
    d = ("M150 156 L158 44 C150 34 152 20 162 12 C166 26 176 32 190 34 C182 40 172 44 166 46 "
         "L160 156 Z")
    out = pic.tone(d, "#cfd8ff", "#7e86b8", shift=(-4, -2), shine="M156 40 C156 30 158 24 162 18")
    out += pic.tone(rrect(150, 100, 12, 56, 4), "#5d4a80", "#3b2d52", shift=(-2, -2), ink=4)
    out += paw(pic, 158, 150, 1.2)
    return out


def crescent(cx, cy, r):
    return (f"M{cx + r * 0.2} {cy - r} C{cx - r * 1.2} {cy - r * 0.8} {cx - r * 1.2} {cy + r * 0.8} "
            f"{cx + r * 0.2} {cy + r} C{cx - r * 0.5} {cy + r * 0.5} {cx - r * 0.5} "
            f"{cy - r * 0.5} {cx + r * 0.2} {cy - r} Z")


def yin():
    pic = Picture("boss_yin",
                  "Yin, the night twin: a skeleton lord in blue-black armour with a crescent-horned "
                  "helm, pale moonlit eyes, a round shield with a silver crescent and a moon "
                  "glaive. Shoots shielders onto the board.", "boss_yin")
    night, night_shade = "#4b3c74", "#2e2350"
    moon_boss = pic.tone(crescent(56, 150, 20), "#e6ecff", "#9aa6d8", shift=(-3, -3), ink=4)
    big_biped(pic, night, night_shade, "#cfd8ff", "#7e86b8", eyes="#8fd3ff",
              cape=pic.tone("M76 112 L144 112 L162 184 C140 192 80 192 58 184 Z", "#2e2350",
                            "#1d1636", shift=(-5, -4)),
              helmet=horned_helm(pic, night, night_shade, horns=False,
                                 crest=pic.tone("M66 2 C70 44 150 44 154 2 C138 28 82 28 66 2 Z",
                                                "#e6ecff", "#9aa6d8", shift=(-3, -3), ink=4)),
              shield=round_shield(pic, 58, 150, 38, night, night_shade, "#cfd8ff", "#7e86b8",
                                  boss=moon_boss),
              weapon=moon_glaive(pic),
              chest=pic.tone(crescent(110, 146, 12), "#e6ecff", "#9aa6d8", shift=(-2, -2),
                             ink=3))
    finish(pic, biped_clips(death_time=1.3))


def sun(pic, cx, cy, r, main=GOLD, shade=GOLD_SHADE):
    rays = ""
    import math
    for i in range(8):
        a = i * math.pi / 4
        x1, y1 = cx + math.cos(a) * r * 1.05, cy + math.sin(a) * r * 1.05
        x2, y2 = cx + math.cos(a) * r * 1.6, cy + math.sin(a) * r * 1.6
        xa, ya = cx + math.cos(a + 0.3) * r * 1.05, cy + math.sin(a + 0.3) * r * 1.05
        rays += pic.tone(poly((round(x1 + (x1 - xa), 1), round(y1 + (y1 - ya), 1)),
                              (round(x2, 1), round(y2, 1)), (round(xa, 1), round(ya, 1))),
                         main, shade, shift=(-1, -1), ink=3)
    return rays + pic.tone(circle(cx, cy, r), main, shade, shift=(-3, -3), ink=4)


def sun_mace(pic):
    out = pic.tone(rrect(152, 60, 12, 98, 4), WOOD, WOOD_SHADE, shift=(-2, -2), ink=4)
    out += sun(pic, 158, 46, 14)
    out += paw(pic, 158, 150, 1.2)
    return out


def yang():
    pic = Picture("boss_yang",
                  "Yang, the day twin: a skeleton lord in bone-white armour with gold trim, a "
                  "sun-crested helm, golden eyes, a shield with a sun and a sun-headed mace. "
                  "Shoots healers onto the board.", "boss_yang")
    day, day_shade = "#f3ead8", "#c9b994"
    helm = horned_helm(pic, day, day_shade, horns=False, crest=sun(pic, 110, 24, 14))
    big_biped(pic, day, day_shade, GOLD, GOLD_SHADE, eyes="#ffd45a",
              cape=pic.tone("M76 112 L144 112 L162 184 C140 192 80 192 58 184 Z", "#ffc62a",
                            "#d5870e", shift=(-5, -4)),
              helmet=helm,
              shield=round_shield(pic, 58, 150, 38, day, day_shade, GOLD, GOLD_SHADE,
                                  boss=sun(pic, 58, 150, 11)),
              weapon=sun_mace(pic),
              chest=sun(pic, 110, 146, 7))
    finish(pic, biped_clips(death_time=1.3))


def mini_guardian():
    pic = Picture("boss_mini_guardian",
                  "The mini guardian: the guardian's captain, one cell tall, under a crested pot "
                  "helm, with a kite shield and a broad sword.", "boss_mini_guardian")
    pic.shadow(rx=52, ry=10)
    foot(pic, "foot_l", 96, 190)
    foot(pic, "foot_r", 124, 190)
    body = pelvis(pic, 110, 178)
    body += pic.tone(poly((92, 170), (128, 170), (126, 186), (110, 190), (94, 186)), "#b0222b",
                     "#7a1620", shift=(-3, -3), ink=4)
    body += ribcage(pic, 110, 156, 1.0, 0.95)
    body += pic.tone("M120 124 C132 120 146 124 150 136 C144 140 132 140 124 136 Z", IRON,
                     IRON_SHADE, shift=(-3, -2), ink=4)
    pic.part("body", (110, 184), None, body)
    pic.bone("body2", (110, 150), "body")
    pic.part("head", (110, 126), "body", skull_head(pic, 110, 86, 0.98))
    pic.part("jaw", (110, 122), "head", jaw_part(pic, 110, 86, 0.98))
    pic.part("eyes", (110, 92), "head", pic.embers([(88, 92), (132, 92)], 9))
    helm = pic.tone("M100 40 C96 18 118 6 138 14 C124 18 120 28 120 40 Z", "#f04438", "#b0222b",
                    shift=(-3, -3), ink=4)
    helm += pic.tone("M58 74 C56 48 80 32 110 32 C140 32 164 48 162 74 C148 68 128 66 110 66 "
                     "C92 66 72 68 58 74 Z", IRON, IRON_SHADE, shift=(-6, -5),
                     shine="M78 52 C86 44 96 39 104 38", extra=rust_spots(pic, (132, 46, 3)))
    helm += pic.tone("M58 74 C72 67 92 65 110 65 C128 65 148 67 162 74 L161 82 C148 76 128 74 "
                     "110 74 C92 74 72 76 59 82 Z", GOLD, GOLD_SHADE, shift=(-2, -2), ink=4)
    pic.part("helmet", (110, 70), "head", helm)
    kite = "M44 126 L92 126 C94 150 86 176 68 194 C50 176 42 150 44 126 Z"
    shield = pic.tone(kite, "#f04438", "#b0222b", shift=(-5, -5),
                      extra=pic.flat("M44 126 L92 126 L92 134 L44 134 Z", GOLD, 0.9))
    shield += pic.line("M54 146 L68 160 L82 146 M56 164 L68 176 L80 164", 5, OUTLINE)
    pic.part("shield", (70, 156), "body", shield)
    sword = pic.tone("M150 146 L152 52 L160 38 L168 52 L166 146 Z", "#c2b6bc", IRON,
                     shift=(-4, 0), shine="M155 60 L156 100")
    sword += pic.tone(rrect(138, 142, 40, 9, 4), GOLD, GOLD_SHADE, shift=(-2, -2), ink=4)
    sword += pic.tone(rrect(153, 151, 10, 18, 3), WOOD, WOOD_SHADE, shift=(-2, -2), ink=4)
    sword += paw(pic, 158, 160)
    pic.part("weapon", (154, 150), "body", sword)
    pic.bone("Target", (110, 130))
    clips = enemy_idles()
    clips["damage"] = clip(0.5, flinch())
    clips["death"] = clip(1.0, collapse(1.0))
    finish(pic, clips)


CHARACTERS = [huge_guardian, yin, yang, mini_guardian]


def main():
    wanted = set(sys.argv[1:])
    for make in CHARACTERS:
        if not wanted or make.__name__ in wanted:
            make()


if __name__ == "__main__":
    main()
