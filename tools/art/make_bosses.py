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
from boss_svg import ROOT as ROOT_ART  # noqa: E402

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


def pelvis(pic, cx, cy, s=1.0, bone=BONE, shade=BONE_SHADE):
    return pic.tone(tpath(PELVIS, cx, cy, s), bone, shade, shift=(-4, -3))


def foot(pic, pid, x, y, s=1.0, leg=True, bone=BONE, shade=BONE_SHADE):
    leg_line = ""
    if leg:
        leg_line = (pic.line(f"M{x} {y - 12} L{x} {y - 2}", 11) +
                    pic.line(f"M{x} {y - 12} L{x} {y - 2}", 5, bone))
    pic.part(pid, (x, y - 2), "body", leg_line + pic.tone(tpath(FOOT, x, y, s), bone, shade,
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


def rest_value(channel):
    """A channel's value in the setup pose."""
    return {"scale": [1, 1], "rotate": [0], "alpha": [1], "translate": [0, 0]}[channel]


def into_pose(pose, start, arrive, end, ease="inQuad", settle="outBounce"):
    """Tracks that hold the setup pose until `start`, reach `pose` (one key per channel) at
    `arrive` and hold it, settling, until `end`."""
    out = {}
    for part, channels in pose.items():
        for channel, rows in channels.items():
            target, rest = rows[0][1:-1], rest_value(channel)
            seq = [[0, *rest, "linear"]] + ([[start, *rest, "linear"]] if start > 0 else [])
            out.setdefault(part, {})[channel] = seq + [[arrive, *target, ease],
                                                       [end, *target, settle]]
    return out


def out_of_pose(pose, start, end, ease="outBack"):
    """Tracks that hold `pose` until `start` and are back in the setup pose at `end`."""
    out = {}
    for part, channels in pose.items():
        for channel, rows in channels.items():
            target = rows[0][1:-1]
            seq = [[0, *target, "linear"]] + ([[start, *target, "linear"]] if start > 0 else [])
            out.setdefault(part, {})[channel] = seq + [[end, *rest_value(channel), ease]]
    return out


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
              cape=None, helmet=None, shield=None, weapon=None, chest=None,
              bones=(BONE, BONE_SHADE), shield_drop=0):
    """The huge guardian's frame: broad pauldrons over a ribcage, a big skull, stubby feet. The
    callers draw the helmet, shield and weapon (each a function of the picture)."""
    pic.shadow(rx=70, ry=12)
    if cape:
        pic.part("cape", (110, 120), "body", cape)
    bone, bone_shade = bones
    foot(pic, "foot_l", 88, 190, 1.15, bone=bone, shade=bone_shade)
    foot(pic, "foot_r", 132, 190, 1.15, bone=bone, shade=bone_shade)
    body = pelvis(pic, 110, 176, 1.3, bone, bone_shade)
    body += pic.tone(poly((80, 168), (140, 168), (138, 186), (124, 182), (110, 190), (96, 182),
                          (82, 186)), armour_shade, OUTLINE, shift=(0, 0), ink=4)
    body += pic.tone(rrect(78, 164, 64, 10, 4), trim, trim_shade, shift=(-2, -2), ink=4)
    body += ribcage(pic, 110, 150, 1.45, 1.05, bone, bone_shade)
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
    pic.part("head", (110, 120), "body", skull_head(pic, 110, 74, head_scale, bone, bone_shade))
    pic.part("jaw", (110, 116), "head", jaw_part(pic, 110, 74, head_scale, bone, bone_shade))
    pic.part("eyes", (110, 80), "head",
             pic.embers([(110 - 22 * head_scale, 80), (110 + 22 * head_scale, 80)], 9.5, eyes))
    if helmet:
        pic.part("helmet", (110, 60), "head", helmet)
    if shield:
        if shield_drop:
            shield = f'<g transform="translate(0 {shield_drop})">{shield}</g>'
        pic.part("shield", (74, 150 + shield_drop), "body", shield)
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


def small_skull(pic, eyes=EMBER):
    """The head, jaw and eyes of a skeleton one cell tall."""
    pic.part("head", (110, 126), "body", skull_head(pic, 110, 86, 0.98))
    pic.part("jaw", (110, 122), "head", jaw_part(pic, 110, 86, 0.98))
    pic.part("eyes", (110, 92), "head", pic.embers([(88, 92), (132, 92)], 9, eyes))


def pot_helm(pic, band, band_shade):
    """A dented iron pot helm with a band, for a skeleton one cell tall."""
    helm = pic.tone("M58 74 C56 48 80 32 110 32 C140 32 164 48 162 74 C148 68 128 66 110 66 "
                    "C92 66 72 68 58 74 Z", IRON, IRON_SHADE, shift=(-6, -5),
                    shine="M78 52 C86 44 96 39 104 38", extra=rust_spots(pic, (132, 46, 3)))
    return helm + pic.tone("M58 74 C72 67 92 65 110 65 C128 65 148 67 162 74 L161 82 C148 76 128 "
                           "74 110 74 C92 74 72 76 59 82 Z", band, band_shade, shift=(-2, -2), ink=4)


def small_skeleton(pic):
    """The shadow, feet, pelvis and ribs of a skeleton one cell tall; gives the body's drawing."""
    pic.shadow(rx=50, ry=10)
    foot(pic, "foot_l", 96, 190)
    foot(pic, "foot_r", 124, 190)
    return pelvis(pic, 110, 178) + ribcage(pic, 110, 156, 1.0, 0.95)


def mini_guardian():
    pic = Picture("boss_mini_guardian",
                  "The mini guardian: the guardian's captain, one cell tall, under a crested pot "
                  "helm, with a kite shield and a broad sword.", "boss_mini_guardian")
    body = small_skeleton(pic)
    body += pic.tone(poly((92, 170), (128, 170), (126, 186), (110, 190), (94, 186)), "#b0222b",
                     "#7a1620", shift=(-3, -3), ink=4)
    body += pic.tone("M120 124 C132 120 146 124 150 136 C144 140 132 140 124 136 Z", IRON,
                     IRON_SHADE, shift=(-3, -2), ink=4)
    pic.part("body", (110, 184), None, body)
    pic.bone("body2", (110, 150), "body")
    small_skull(pic)
    helm = pic.tone("M100 40 C96 18 118 6 138 14 C124 18 120 28 120 40 Z", "#f04438", "#b0222b",
                    shift=(-3, -3), ink=4)
    helm += pot_helm(pic, GOLD, GOLD_SHADE)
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


# The huge shielder and its kin: a tower shield that comes up in front ("cover") and goes back
# to the side ("uncover").

COVER_SHIFT = (40, -4)
COVER_TURN = 4


def covered(tracks, shield_from=None):
    """Adds the raised shield to `tracks` (whose own shield keys are dropped)."""
    x, y = COVER_SHIFT
    out = dict(tracks)
    out["shield"] = {"translate": keys([0, x, y, "linear"]),
                     "rotate": keys([0, COVER_TURN, "linear"])}
    return out


def shielder_clips(death_time=1.667):
    x, y = COVER_SHIFT
    idle = merge(breath(2.0), chatter(0.6))
    damage = flinch()
    shield_jolt = {"shield": {"translate": keys([0, x, y, "linear"], [0.06, x - 6, y + 4, "outQuad"],
                                                [0.4, x, y, "outBack"]),
                              "rotate": keys([0, COVER_TURN, "linear"],
                                             [0.06, COVER_TURN - 8, "outQuad"],
                                             [0.4, COVER_TURN, "outBack"])}}
    return {
        "idle_uncover": clip(2.0, idle, loop=True),
        "idle_cover": clip(2.0, covered(merge(breath(2.0, 0.6), chatter(0.6))), loop=True),
        "damage_uncover": clip(0.5, damage),
        "damage_cover": clip(0.5, merge({k: v for k, v in damage.items() if k != "shield"},
                                        shield_jolt)),
        "cover_off": clip(0.5, {
            "shield": {"translate": keys([0, x, y, "linear"], [0.15, x, y - 10, "outQuad"],
                                         [0.5, 0, 0, "outBack"]),
                       "rotate": keys([0, COVER_TURN, "linear"], [0.5, 0, "outBack"])},
            "body": {"scale": keys([0, 1, 1, "linear"], [0.15, 1.04, 0.96, "outQuad"],
                                   [0.5, 1, 1, "outBack"])},
            "eyes": {"scale": keys([0, 1, 1, "linear"], [0.2, 1.25, 1.25, "outBack"],
                                   [0.5, 1, 1, "inOutSine"])}}),
        "attack": clip(1.0, slam(), events=[[0.45, "hit"]]),
        "death": clip(death_time, collapse(death_time)),
    }


def tower_shield(pic, face, face_shade, rim, rim_shade, emblem="", spikes=True):
    d = "M22 100 C44 92 76 92 98 100 L96 168 C90 186 74 198 60 204 C46 198 30 186 24 168 Z"
    planks = "".join(pic.line(f"M{x} 96 L{x} 204", 3, OUTLINE, 0.45) for x in (42, 60, 78))
    out = pic.tone(d, face, face_shade, shift=(-6, -6), extra=planks + rust_spots(
        pic, (34, 176, 3.5), (84, 120, 3)))
    rim_d = "M22 100 C44 92 76 92 98 100 L97 112 C76 105 44 105 23 112 Z"
    out += pic.tone(rim_d, rim, rim_shade, shift=(-2, -2), ink=4)
    out += "".join(pic.flat(circle(x, y, 2.8), rim_shade) for x, y in
                   ((30, 106), (60, 101), (90, 106), (32, 170), (88, 170)))
    if spikes:
        for x in (30, 60, 90):
            out += pic.tone(poly((x - 6, 98 - (4 if x == 60 else 0)), (x, 80 - (6 if x == 60 else 0)),
                                 (x + 6, 98 - (4 if x == 60 else 0))), rim, rim_shade,
                            shift=(-2, 0), ink=3)
    return out + emblem


def mace(pic, head=(IRON, IRON_SHADE)):
    out = pic.tone(rrect(153, 70, 11, 88, 4), WOOD, WOOD_SHADE, shift=(-2, -2), ink=4)
    out += pic.tone(circle(158, 56, 19), head[0], head[1], shift=(-4, -4),
                    shine="M146 50 C148 44 152 41 157 40",
                    extra=rust_spots(pic, (166, 64, 3)))
    for dx, dy in ((0, -26), (-25, -4), (25, -4), (-17, -20), (17, -20)):
        x, y = 158 + dx, 56 + dy
        ux, uy = dx / 26, dy / 26
        out += pic.tone(poly((round(x - uy * 6, 1), round(y + ux * 6, 1)),
                             (round(x + ux * 10, 1), round(y + uy * 10, 1)),
                             (round(x + uy * 6, 1), round(y - ux * 6, 1))), head[0], head[1],
                        shift=(-1, -1), ink=3)
    out += paw(pic, 158, 150, 1.2)
    return out


def huge_shielder():
    pic = Picture("boss_huge_shielder",
                  "The huge shielder: a hulking skeleton under a spiked bascinet behind a tower "
                  "shield of iron-bound planks with a skull, swinging a spiked mace. The shield "
                  "comes up in front of it while it is covered.", "boss_huge_shielder")
    emblem = (pic.tone(circle(60, 146, 16), BONE, BONE_SHADE, shift=(-3, -3), ink=4) +
              pic.flat(circle(54, 144, 4.5) + circle(66, 144, 4.5), OUTLINE) +
              pic.line("M54 156 L66 156 M57 153 L57 159 M63 153 L63 159", 2.5))
    helm = pic.tone("M104 30 L110 0 L116 30 Z", IRON, IRON_SHADE, shift=(-2, 0), ink=4)
    helm += horned_helm(pic, IRON, IRON_SHADE, horns=False)
    big_biped(pic, IRON, IRON_SHADE, "#c2b6bc", IRON,
              helmet=helm,
              shield=tower_shield(pic, WOOD, WOOD_SHADE, IRON, IRON_SHADE, emblem),
              weapon=mace(pic), shield_drop=10)
    finish(pic, shielder_clips())


ICE, ICE_SHADE = "#bfe9ff", "#6fb4de"
FROST_BONE, FROST_BONE_SHADE = "#e8f4fb", "#a9c6d8"


def whitewalker():
    pic = Picture("boss_whitewalker",
                  "The Rime Warden, the ice boss: frost-bitten bones under a crown of icicles, "
                  "cold blue eyes, a tattered frost cloak, a slab of cracked ice for a shield and "
                  "a spear of ice.", "boss_whitewalker")
    crown = ""
    for i, x in enumerate((64, 80, 96, 110, 124, 140, 156)):
        h = (20, 30, 40, 50, 40, 30, 20)[i]
        base = 58 - abs(x - 110) * 0.18
        crown += pic.tone(poly((x - 8, base), (x, base - h), (x + 8, base)), ICE, ICE_SHADE,
                          shift=(-2, -1), ink=3)
    crown += pic.tone("M58 64 C72 54 92 50 110 50 C128 50 148 54 162 64 L160 74 C146 66 128 62 110 "
                      "62 C92 62 74 66 60 74 Z", "#dff4ff", ICE_SHADE, shift=(-2, -2), ink=4)
    crown += pic.glow(circle(110, 56, 6), "#8fe3ff", 0.9) + pic.flat(circle(110, 56, 4), "#ffffff")
    slab = "M24 104 L58 92 L96 102 L100 150 L88 196 L52 206 L22 188 L18 140 Z"
    shield = pic.tone(slab, ICE, ICE_SHADE, shift=(-7, -6), shine="M34 112 L54 104")
    shield += pic.line("M40 120 L56 142 L48 168 M56 142 L80 150 L86 176 M70 108 L66 128", 3,
                       "#4f8fb8", 0.9)
    shield += pic.flat("M30 150 L44 160 L36 176 Z", "#ffffff", 0.35)
    spear = pic.tone(rrect(153, 60, 10, 100, 4), "#6b7e99", "#46566e", shift=(-2, -2), ink=4)
    spear += pic.tone("M146 64 L158 6 L170 64 L158 76 Z", ICE, ICE_SHADE, shift=(-3, -2),
                      shine="M154 20 L152 50")
    spear += paw(pic, 158, 150, 1.2, FROST_BONE, FROST_BONE_SHADE)
    crown += pic.flat("M60 78 L66 92 L70 80 Z M150 80 L154 94 L160 78 Z", ICE, 0.9)
    cape = pic.tone("M74 110 L146 110 L164 180 L150 174 L142 190 L128 180 L112 192 L96 180 L82 190 "
                    "L72 176 L56 182 Z", "#8fa9c7", "#5d7594", shift=(-5, -4))
    big_biped(pic, "#9fb4cc", "#667c98", ICE, ICE_SHADE, eyes="#8fe3ff", cape=cape, helmet=crown,
              shield=shield, weapon=spear, bones=(FROST_BONE, FROST_BONE_SHADE), shield_drop=8,
              chest=pic.tone(poly((110, 128), (120, 140), (110, 152), (100, 140)), ICE, ICE_SHADE,
                             shift=(-2, -2), ink=3))
    finish(pic, shielder_clips())


SCALE, SCALE_SHADE = "#4fb58a", "#2a7a5c"


def dragon_tamer():
    pic = Picture("boss_dragon_tamer",
                  "The dragon tamer: a skeleton huntress in a horned cowl of green dragon scale "
                  "with a long pale braid and a red scarf, a shield carved as a dragon's head and a "
                  "coiled barbed whip.", "boss_dragon_tamer")
    cowl = pic.tone("M54 78 C50 40 78 20 110 20 C142 20 170 40 166 78 C156 66 136 58 110 58 C84 58 "
                    "64 66 54 78 Z", SCALE, SCALE_SHADE, shift=(-6, -5),
                    extra="".join(pic.line(f"M{x} {y} C{x + 6} {y + 6} {x + 12} {y + 6} {x + 18} {y}",
                                           3, SCALE_SHADE) for x, y in
                                  ((72, 44), (94, 34), (116, 34), (138, 44), (84, 52), (126, 52))))
    for side in (-1, 1):
        x0 = 110 + side * 34
        cowl += pic.tone(f"M{x0 - 8} 30 C{x0 + side * 10} 20 {x0 + side * 20} 6 {x0 + side * 14} -4 "
                         f"C{x0 + side * 24} 10 {x0 + side * 20} 26 {x0 + 8} 36 Z",
                         BONE, BONE_SHADE, shift=(-2, -2), ink=4)
    braid = ""
    for i in range(5):
        braid += pic.tone(ellipse(166 + i * 2, 70 + i * 16, 10 - i, 9), "#e6dcf5", "#b3a3cf",
                          shift=(-2, -2), ink=3)
    cowl = braid + cowl
    dragon = "M20 112 C40 96 80 96 100 112 L96 170 C88 192 72 202 60 206 C48 202 32 192 24 170 Z"
    shield = pic.tone(dragon, SCALE, SCALE_SHADE, shift=(-6, -6))
    shield += pic.tone("M34 150 C44 136 76 136 86 150 L80 178 C70 186 50 186 40 178 Z", "#ffe787",
                       "#d5a13a", shift=(-3, -3), ink=4)
    shield += pic.line("M42 160 L48 168 L54 160 L60 168 L66 160 L72 168 L78 160", 3)
    shield += pic.embers([(44, 128), (76, 128)], 6, "#ff6f3c", socket_r=(9, 8))
    for side in (-1, 1):
        shield += pic.tone(f"M{60 + side * 26} 108 L{60 + side * 40} 84 L{60 + side * 16} 104 Z", BONE,
                           BONE_SHADE, shift=(-1, -1), ink=3)
    whip = pic.tone(rrect(152, 118, 12, 40, 4), LEATHER, LEATHER_SHADE, shift=(-2, -2), ink=4)
    whip += pic.line("M158 118 C150 96 176 86 186 66 C196 46 172 30 160 44 C150 56 170 70 182 58",
                     9, OUTLINE)
    whip += pic.line("M158 118 C150 96 176 86 186 66 C196 46 172 30 160 44 C150 56 170 70 182 58",
                     4, LEATHER)
    whip += pic.tone(poly((178, 60), (194, 48), (186, 64)), "#c2b6bc", IRON, shift=(-1, -1), ink=3)
    whip += paw(pic, 158, 150, 1.2)
    scarf = pic.tone("M76 112 C96 120 124 120 144 112 L146 124 C124 132 96 132 74 124 Z", "#f04438",
                     "#b0222b", shift=(-3, -3), ink=4)
    scarf += pic.tone("M128 120 L144 122 L150 156 L136 150 Z", "#f04438", "#b0222b",
                      shift=(-3, -3), ink=4)
    # Long lashes over the sockets.
    for x in (88, 132):
        side = -1 if x < 110 else 1
        cowl += pic.line(f"M{x - 14} 68 L{x - 18} 60 M{x - 6} 65 L{x - 8} 56 M{x + 3} 65 L{x + 4} 56"
                         if side < 0 else
                         f"M{x + 14} 68 L{x + 18} 60 M{x + 6} 65 L{x + 8} 56 M{x - 3} 65 L{x - 4} 56",
                         3.5)
    big_biped(pic, SCALE, SCALE_SHADE, GOLD, GOLD_SHADE, eyes="#ff6f3c", helmet=cowl,
              shield=shield, weapon=whip, chest=scarf, shield_drop=8)
    finish(pic, shielder_clips())


# The huge chameleon: team-coloured, so each colour is a skin ("Color1" to "Color6").


def huge_chameleon():
    pic = Picture("boss_huge_chameleon",
                  "The huge chameleon: a squat bone lizard with a tall casque and a curled tail in "
                  "the colour it wears, bulging turret eyes and a gem on its brow. Its colour is "
                  "the skin, one per team colour.", "boss_huge_chameleon")
    pic.shadow(rx=72, ry=12)
    tail = pic.tone("M146 170 C176 174 204 160 204 132 C204 108 184 96 168 104 C154 112 158 132 172 "
                    "132 C182 132 184 120 178 116 C190 118 194 134 186 144 C176 156 158 158 144 152 "
                    "Z", ".team", ".team-dark", shift=(-5, -5))
    tail += "".join(pic.flat(circle(x, y, 3), ".team-light") for x, y in
                    ((160, 164), (178, 160), (192, 148), (198, 130)))
    pic.part("tail", (146, 160), "body", tail)
    for pid, x in (("foot_l", 80), ("foot_r", 140)):
        leg = pic.tone(rrect(x - 10, 164, 20, 22, 8), BONE, BONE_SHADE, shift=(-3, -3), ink=4)
        leg += pic.tone(tpath(FOOT, x, 190, 1.25), BONE, BONE_SHADE, shift=(-3, -4))
        leg += pic.line(f"M{x - 8} 194 L{x - 10} 200 M{x} 196 L{x} 202 M{x + 8} 194 L{x + 10} 200", 4)
        pic.part(pid, (x, 186), "body", leg)
    body = pic.tone("M58 140 C58 110 82 100 110 100 C138 100 162 110 162 140 C162 170 140 184 110 "
                    "184 C80 184 58 170 58 140 Z", BONE, BONE_SHADE, shift=(-6, -6))
    for y in (120, 136, 152, 168):
        w = 40 - abs(y - 144) * 0.5
        body += pic.line(f"M{110 - w} {y} C{110 - w / 2} {y - 6} {110 + w / 2} {y - 6} {110 + w} {y}",
                         4, BONE_SHADE)
    body += pic.line("M110 106 L110 180", 3, OUTLINE, 0.6)
    # A saddle of scales in the team colour, so the colour reads on the body too.
    body += pic.tone("M60 132 C80 122 140 122 160 132 L160 150 C140 140 80 140 60 150 Z", ".team",
                     ".team-dark", shift=(-3, -3), ink=4,
                     extra="".join(pic.flat(circle(x, 136, 3), ".team-light")
                                   for x in (76, 94, 110, 126, 144)))
    # The dewlap under the chin, in the team colour.
    body += pic.tone("M84 108 C96 126 124 126 136 108 C128 98 92 98 84 108 Z", ".team", ".team-dark",
                     shift=(-3, -3), ink=4)
    pic.part("body", (110, 184), None, body)
    pic.bone("body2", (110, 146), "body")
    crest = pic.tone("M70 66 C64 34 84 6 112 2 C140 0 156 22 152 50 C146 36 132 30 118 34 C104 38 "
                     "96 50 96 62 Z", ".team", ".team-dark", shift=(-6, -5),
                     shine="M82 40 C88 24 98 14 110 10")
    crest += "".join(pic.line(f"M{x} {y1} L{x + 4} {y2}", 3, ".team-dark") for x, y1, y2 in
                     ((90, 50, 22), (104, 40, 14), (120, 34, 10), (134, 34, 16)))
    crest += pic.tone(poly((106, 58), (116, 48), (126, 58), (116, 68)), ".team-light", ".team",
                      shift=(-2, -2), ink=3)
    crest += pic.flat(circle(112, 54, 2.5), "#ffffff", 0.8)
    head = pic.tone("M52 84 C52 58 80 46 110 46 C140 46 168 58 168 84 C168 104 150 116 110 116 "
                    "C70 116 52 104 52 84 Z", BONE, BONE_SHADE, shift=(-7, -7))
    head += pic.flat("M104 96 C104 92 108 92 108 96 Z M112 96 C112 92 116 92 116 96 Z", OUTLINE)
    pic.part("head", (110, 112), "body", head)
    jaw = pic.tone("M62 100 C80 118 140 118 158 100 L154 114 C140 128 80 128 66 114 Z", BONE,
                   BONE_SHADE, shift=(-4, -4))
    jaw += pic.line("M74 110 L78 118 M90 114 L92 122 M106 116 L106 124 M120 116 L120 124 "
                    "M134 114 L132 122 M148 110 L144 118", 3)
    pic.part("jaw", (110, 106), "head", jaw)
    pic.part("crest", (110, 56), "head", crest)
    for pid, x in (("eye_l", 62), ("eye_r", 158)):
        eye = pic.tone(circle(x, 78, 20), BONE, BONE_SHADE, shift=(-4, -4))
        eye += pic.tone(circle(x, 78, 12), ".team-light", ".team", shift=(-2, -2), ink=3)
        eye += pic.embers([(x + (3 if x > 110 else -3), 78)], 6.5, socket=False)
        eye += pic.flat(circle(x, 78, 3.5), OUTLINE)
        pic.part(pid, (x, 78), "head", eye)
    pic.bone("Target", (110, 130))
    roll = lambda a: keys([0, 0, "linear"], [0.6, a, "inOutSine"], [1.2, 0, "inOutSine"],  # noqa
                          [1.8, -a, "inOutSine"], [2.4, 0, "inOutSine"])
    idle = merge(breath(2.4), {
        "tail": {"rotate": keys([0, 0, "linear"], [1.2, -8, "inOutSine"], [2.4, 0, "inOutSine"])},
        "eye_l": {"rotate": roll(40)}, "eye_r": {"rotate": roll(-60)},
        "crest": {"rotate": keys([0, 0, "linear"], [1.2, 3, "inOutSine"], [2.4, 0, "inOutSine"])},
        "jaw": {"translate": keys([0, 0, 0, "linear"], [1.5, 0, 0, "linear"], [1.6, 0, 4, "outQuad"],
                                  [1.7, 0, 0, "inQuad"])}})
    lunge = {
        "head": {"translate": keys([0, 0, 0, "linear"], [0.3, 0, -10, "outQuad"],
                                   [0.4, 0, 10, "inQuad"], [0.9, 0, 0, "inOutQuad"]),
                 "scale": keys([0, 1, 1, "linear"], [0.3, 0.94, 1.06, "outQuad"],
                               [0.4, 1.1, 0.92, "inQuad"], [0.7, 1, 1, "outBack"])},
        "jaw": {"translate": keys([0, 0, 0, "linear"], [0.3, 0, 2, "linear"], [0.4, 0, 18, "outQuad"],
                                  [0.7, 0, 18, "linear"], [0.9, 0, 0, "outBounce"])},
        "body": {"scale": keys([0, 1, 1, "linear"], [0.3, 1.06, 0.94, "outQuad"],
                               [0.4, 0.96, 1.05, "inQuad"], [0.7, 1, 1, "outBack"])},
        "tail": {"rotate": keys([0, 0, "linear"], [0.3, 14, "outQuad"], [0.45, -12, "inQuad"],
                                [0.9, 0, "outBack"])},
        "eye_l": {"scale": keys([0, 1, 1, "linear"], [0.35, 1.25, 1.25, "outBack"],
                                [0.9, 1, 1, "inOutSine"])},
        "eye_r": {"scale": keys([0, 1, 1, "linear"], [0.35, 1.25, 1.25, "outBack"],
                                [0.9, 1, 1, "inOutSine"])},
        "crest": {"rotate": keys([0, 0, "linear"], [0.3, -8, "outQuad"], [0.45, 6, "inQuad"],
                                 [0.9, 0, "outBack"])}}
    shimmer = {
        "body": {"scale": keys([0, 1, 1, "linear"], [0.15, 1.08, 0.9, "outQuad"],
                               [0.3, 0.94, 1.06, "outQuad"], [0.45, 1.05, 0.95, "outQuad"],
                               [0.6, 0.97, 1.03, "outQuad"], [0.9, 1, 1, "outBack"])},
        "crest": {"scale": keys([0, 1, 1, "linear"], [0.2, 1.2, 1.2, "outBack"],
                                [0.5, 0.9, 0.9, "inOutSine"], [0.9, 1, 1, "outBack"]),
                  "alpha": keys([0, 1, "linear"], [0.2, 0.4, "linear"], [0.35, 1, "linear"],
                                [0.5, 0.4, "linear"], [0.65, 1, "linear"])},
        "tail": {"alpha": keys([0, 1, "linear"], [0.2, 0.4, "linear"], [0.35, 1, "linear"],
                               [0.5, 0.4, "linear"], [0.65, 1, "linear"]),
                 "rotate": keys([0, 0, "linear"], [0.45, -20, "inOutSine"], [0.9, 0, "outBack"])},
        "eye_l": {"rotate": keys([0, 0, "linear"], [0.9, 360, "inOutQuad"])},
        "eye_r": {"rotate": keys([0, 0, "linear"], [0.9, -360, "inOutQuad"])}}
    death = collapse(1.3)
    death.update({
        "crest": {"rotate": keys([0, 0, "linear"], [0.7, -30, "inQuad"]),
                  "alpha": keys([0, 1, "linear"], [0.95, 1, "linear"], [1.3, 0, "inQuad"])},
        "tail": {"rotate": keys([0, 0, "linear"], [0.7, 30, "inQuad"]),
                 "alpha": keys([0, 1, "linear"], [0.95, 1, "linear"], [1.3, 0, "inQuad"])},
        "eye_l": {"scale": keys([0, 1, 1, "linear"], [0.6, 0.3, 0.3, "inQuad"]),
                  "alpha": keys([0, 1, "linear"], [0.6, 0, "inQuad"])},
        "eye_r": {"scale": keys([0, 1, 1, "linear"], [0.6, 0.3, 0.3, "inQuad"]),
                  "alpha": keys([0, 1, "linear"], [0.6, 0, "inQuad"])}})
    finish(pic, {
        "idle": clip(2.4, idle, loop=True),
        "attack": clip(0.9, lunge, events=[[0.4, "hit"]]),
        "damage": clip(0.5, merge(flinch(), {"tail": {"rotate": keys(
            [0, 0, "linear"], [0.06, 12, "outQuad"], [0.45, 0, "outBack"])}})),
        "color_change": clip(0.9, shimmer),
        "death": clip(1.3, death),
    })


# The siege machine: a wheeled siege tower whose doors shut ("close") over its crew, in two states
# of health; the second shows its broken planks.


def siege_machine():
    pic = Picture("boss_siege_machine",
                  "The siege machine: a wheeled siege tower of old planks and rusted iron with a "
                  "skull banner; its doors shut over a skeleton crew whose eyes glow inside. Once "
                  "badly hurt it shows broken planks and a burning gap.", "boss_siege_machine")
    pic.shadow(rx=80, ry=12)
    planks = "".join(pic.line(f"M{x} 52 L{x} 178", 3, OUTLINE, 0.4) for x in (70, 90, 130, 150))
    frame = pic.tone(rrect(46, 48, 128, 132, 10), WOOD, WOOD_SHADE, shift=(-7, -6), extra=planks)
    frame += pic.tone(rrect(40, 160, 140, 18, 6), IRON, IRON_SHADE, shift=(-3, -3), ink=4,
                      extra=rust_spots(pic, (60, 168, 3), (150, 170, 3)))
    frame += "".join(pic.flat(circle(x, 169, 3), IRON_SHADE) for x in (52, 82, 110, 138, 168))
    for y in (70, 140):
        frame += pic.tone(rrect(42, y - 6, 136, 12, 4), IRON, IRON_SHADE, shift=(-2, -2), ink=4)
    # The dark doorway the crew looks out of.
    frame += pic.tone(rrect(74, 82, 72, 72, 8), "#3b2d52", OUTLINE, shift=(0, 0), ink=4)
    pic.part("body", (110, 180), None, frame)
    pic.bone("body2", (110, 118), "body")
    crew = pic.embers([(98, 108), (122, 108)], 7.5, socket=False)
    crew += pic.line("M96 130 L124 130 M102 126 L102 134 M110 126 L110 134 M118 126 L118 134", 3,
                     "#bfb296")
    pic.part("crew", (110, 118), "body", crew)
    for pid, x0, hinge in (("door_l", 74, 74), ("door_r", 110, 146)):
        door = pic.tone(rrect(x0, 82, 36, 72, 4), WOOD, WOOD_SHADE, shift=(-4, -4),
                        extra=pic.line(f"M{x0 + 12} 84 L{x0 + 12} 152 M{x0 + 24} 84 L{x0 + 24} 152",
                                       3, OUTLINE, 0.4))
        door += pic.tone(rrect(x0 - 1, 96, 38, 8, 3), IRON, IRON_SHADE, shift=(-1, -1), ink=3)
        door += pic.tone(rrect(x0 - 1, 132, 38, 8, 3), IRON, IRON_SHADE, shift=(-1, -1), ink=3)
        door += pic.flat(circle(x0 + (30 if pid == "door_l" else 6), 118, 3.5), GOLD_SHADE)
        pic.part(pid, (hinge, 118), "body", door)
    roof = pic.tone("M36 52 L36 26 L54 26 L54 36 L72 36 L72 26 L90 26 L90 36 L130 36 L130 26 L148 "
                    "26 L148 36 L166 36 L166 26 L184 26 L184 52 Z", IRON, IRON_SHADE, shift=(-4, -4),
                    shine="M42 32 L50 32", extra=rust_spots(pic, (60, 46, 3), (160, 44, 3)))
    roof += pic.line("M110 36 L110 -4", 6)
    roof += pic.tone("M110 -2 L152 4 L144 16 L152 28 L110 24 Z", "#b0222b", "#7a1620",
                     shift=(-3, -3), ink=4)
    roof += pic.tone(circle(126, 13, 6), BONE, BONE_SHADE, shift=(-1, -1), ink=2.5)
    pic.part("roof", (110, 50), "body", roof)
    cracks = pic.tone(poly((52, 60), (66, 66), (60, 80), (70, 92), (50, 96)), "#3b2d52", OUTLINE,
                      shift=(0, 0), ink=3)
    cracks += pic.glow(circle(58, 82, 9), "#ff7a1a", 0.9) + pic.flat(circle(58, 82, 4), "#ffe787")
    cracks += pic.line("M150 76 L160 96 L152 108 M158 96 L170 100 M132 164 L140 152 L152 158", 4)
    cracks += pic.tone(poly((156, 120), (176, 114), (178, 124), (160, 128)), WOOD, WOOD_SHADE,
                       shift=(-2, -2), ink=3)
    pic.part("cracks", (110, 110), "body", cracks)
    for pid, x in (("wheel_l", 66), ("wheel_r", 154)):
        wheel = pic.tone(circle(x, 182, 22), WOOD, WOOD_SHADE, shift=(-4, -4))
        wheel += pic.line(f"M{x - 16} 182 L{x + 16} 182 M{x} 166 L{x} 198 M{x - 11} 171 L{x + 11} "
                          f"193 M{x + 11} 171 L{x - 11} 193", 4)
        wheel += pic.tone(circle(x, 182, 7), IRON, IRON_SHADE, shift=(-2, -2), ink=3)
        pic.part(pid, (x, 182), "body", wheel)
    pic.bone("Target", (110, 118))

    shut = {"door_l": {}, "door_r": {}}
    opened = {"door_l": {"scale": keys([0, 0.18, 1, "linear"])},
              "door_r": {"scale": keys([0, 0.18, 1, "linear"])}}

    def doors(frm, to, duration, ease="outBack"):
        return {d: {"scale": keys([0, frm, 1, "linear"], [duration, to, 1, ease])}
                for d in ("door_l", "door_r")}

    sway = {"body": {"rotate": keys([0, 0, "linear"], [1.0, 1.2, "inOutSine"], [2.0, 0, "inOutSine"],
                                    [3.0, -1.2, "inOutSine"], [4.0, 0, "inOutSine"])},
            "roof": {"rotate": keys([0, 0, "linear"], [2.0, 1.5, "inOutSine"], [4.0, 0, "inOutSine"])},
            "crew": {"scale": keys([0, 1, 1, "linear"], [2.6, 1, 1, "linear"], [2.7, 1, 0.1, "linear"],
                                   [2.8, 1, 1, "linear"])}}

    def shake(duration=0.5, doors_open=False):
        t = {"body": {"rotate": keys([0, 0, "linear"], [0.05, -3, "outQuad"], [0.12, 2.5, "inOutQuad"],
                                     [0.2, -1.5, "inOutQuad"], [duration, 0, "outBack"]),
                      "scale": keys([0, 1, 1, "linear"], [0.05, 1.05, 0.94, "outQuad"],
                                    [duration * 0.7, 1, 1, "outBack"])},
             "roof": {"translate": keys([0, 0, 0, "linear"], [0.05, 0, -8, "outQuad"],
                                        [duration * 0.6, 0, 0, "outBounce"])},
             "wheel_l": {"rotate": keys([0, 0, "linear"], [0.1, -14, "outQuad"],
                                        [duration, 0, "outBack"])},
             "wheel_r": {"rotate": keys([0, 0, "linear"], [0.1, -14, "outQuad"],
                                        [duration, 0, "outBack"])}}
        if doors_open:
            t["crew"] = {"scale": keys([0, 1, 1, "linear"], [0.06, 0.6, 0.6, "outQuad"],
                                       [duration * 0.8, 1, 1, "outBack"])}
            t.update(opened)
        return t

    def topple(duration=1.667, doors_open=False):
        t = {"body": {"rotate": keys([0, 0, "linear"], [0.2, -4, "outQuad"], [0.9, 14, "inQuad"]),
                      "translate": keys([0, 0, 0, "linear"], [0.9, 10, 14, "inQuad"]),
                      "scale": keys([0, 1, 1, "linear"], [0.9, 1.05, 0.8, "inQuad"])},
             "roof": {"translate": keys([0, 0, 0, "linear"], [0.3, 0, -16, "outQuad"],
                                        [0.9, 40, 90, "inQuad"]),
                      "rotate": keys([0, 0, "linear"], [0.9, 70, "inQuad"])},
             "wheel_l": {"translate": keys([0, 0, 0, "linear"], [1.0, -40, 0, "outQuad"]),
                         "rotate": keys([0, 0, "linear"], [1.0, -200, "outQuad"])},
             "wheel_r": {"translate": keys([0, 0, 0, "linear"], [1.0, 40, 0, "outQuad"]),
                         "rotate": keys([0, 0, "linear"], [1.0, 200, "outQuad"])},
             "crew": {"alpha": keys([0, 1, "linear"], [0.5, 0, "inQuad"])},
             "door_l": {"rotate": keys([0, 0, "linear"], [0.7, -50, "inQuad"]),
                        "translate": keys([0, 0, 0, "linear"], [0.7, -10, 40, "inQuad"])},
             "door_r": {"rotate": keys([0, 0, "linear"], [0.7, 40, "inQuad"]),
                        "translate": keys([0, 0, 0, "linear"], [0.7, 14, 44, "inQuad"])}}
        if doors_open:
            for d in ("door_l", "door_r"):
                t[d]["scale"] = keys([0, 0.18, 1, "linear"])
        for part in ("body", "roof", "wheel_l", "wheel_r", "door_l", "door_r", "cracks", "shadow"):
            t.setdefault(part, {})["alpha"] = keys([0, 1, "linear"], [duration - 0.4, 1, "linear"],
                                                   [duration, 0, "inQuad"])
        return t

    clips = {}
    for state, broken in (("state1_", 0), ("state2_", 1)):
        cracks = {"cracks": {"alpha": keys([0, broken, "linear"])}}
        clips[state + "idle_close"] = clip(4.0, merge(sway, shut, cracks), loop=True)
        clips[state + "idle_open"] = clip(4.0, merge(sway, opened, cracks), loop=True)
        clips[state + "damage_close"] = clip(0.5, merge(shake(), cracks))
        clips[state + "damage_open"] = clip(0.5, merge(shake(doors_open=True), cracks))
        clips[state + "door_closing"] = clip(0.7, merge(
            {"crew": {"scale": keys([0, 1, 1, "linear"], [0.15, 1.4, 1.4, "outBack"],
                                    [0.3, 1, 1, "inQuad"])},
             "body": {"scale": keys([0, 1, 1, "linear"], [0.15, 0.96, 1.04, "outQuad"],
                                    [0.3, 1.04, 0.96, "inQuad"], [0.6, 1, 1, "outBack"])}},
            {d: {"scale": keys([0, 0.18, 1, "linear"], [0.25, 0.18, 1, "linear"],
                               [0.55, 1, 1, "outBounce"])} for d in ("door_l", "door_r")},
            cracks), events=[[0.2, "hit"]])
        clips[state + "door_opening"] = clip(0.5, merge(doors(1, 0.18, 0.5), cracks))
        clips[state + "death_close"] = clip(1.667, merge(topple(), {"cracks": {"alpha": keys(
            [0, broken, "linear"], [1.267, broken, "linear"], [1.667, 0, "inQuad"])}}))
        clips[state + "death_open"] = clip(1.667, merge(topple(doors_open=True), {"cracks": {
            "alpha": keys([0, broken, "linear"], [1.267, broken, "linear"], [1.667, 0, "inQuad"])}}))
    for door, doors_open in (("close", False), ("open", True)):
        clips["state1_damage_" + door + "_statechange"] = clip(0.8, merge(
            shake(0.8, doors_open),
            {"cracks": {"alpha": keys([0, 0, "linear"], [0.1, 1, "outQuad"]),
                        "scale": keys([0, 1.3, 1.3, "linear"], [0.3, 1, 1, "outBack"])}}))
    finish(pic, clips)


# The huge patrol: a 2 x 2 sentry that jumps between its areas and falls when the ground goes.


def fallen(tracks=None):
    """The sentry sat down hard, dazed: held through "fall_idle" and "fall_damage"."""
    pose = {"body": {"translate": keys([0, 0, 14, "linear"]), "rotate": keys([0, -8, "linear"]),
                     "scale": keys([0, 1.08, 0.88, "linear"])},
            "head": {"rotate": keys([0, 12, "linear"]), "translate": keys([0, 4, 6, "linear"])},
            "helmet": {"rotate": keys([0, -16, "linear"]), "translate": keys([0, -8, 4, "linear"])},
            "weapon": {"rotate": keys([0, 40, "linear"]), "translate": keys([0, 10, 24, "linear"])},
            "shield": {"rotate": keys([0, -30, "linear"]), "translate": keys([0, -8, 22, "linear"])},
            "foot_l": {"translate": keys([0, -10, -4, "linear"]), "rotate": keys([0, -30, "linear"])},
            "foot_r": {"translate": keys([0, 10, -4, "linear"]), "rotate": keys([0, 30, "linear"])},
            "eyes": {"scale": keys([0, 0.7, 0.5, "linear"])},
            "dizzy": {"alpha": keys([0, 1, "linear"])}}
    if tracks:
        for part, channels in tracks.items():
            for channel, rows in channels.items():
                pose.setdefault(part, {})[channel] = rows
    return pose


def huge_patrol():
    pic = Picture("boss_huge_patrol",
                  "The huge patrol: a barrel-chested bone sentry wearing a little watchtower for a "
                  "helm, a lantern on its halberd and a plank buckler. It leaps from area to area "
                  "and sits down dazed, stars round its head, when the ground under it breaks.",
                  "boss_huge_patrol")
    tower = pic.tone("M62 68 L62 30 L76 30 L76 38 L92 38 L92 30 L102 30 L102 38 L118 38 L118 30 "
                     "L128 30 L128 38 L144 38 L144 30 L158 30 L158 68 C140 62 80 62 62 68 Z", WOOD,
                     WOOD_SHADE, shift=(-5, -4),
                     extra=pic.line("M62 50 L158 50", 3, OUTLINE, 0.45))
    tower += pic.tone(rrect(96, 40, 28, 18, 8), "#3b2d52", OUTLINE, shift=(0, 0), ink=3)
    tower += pic.glow(circle(110, 50, 6), "#ffd45a", 0.9)
    tower += pic.tone("M56 70 C76 60 144 60 164 70 L162 80 C144 72 76 72 58 80 Z", IRON, IRON_SHADE,
                      shift=(-2, -2), ink=4)
    halberd = pic.tone(rrect(152, 40, 11, 120, 4), WOOD, WOOD_SHADE, shift=(-2, -2), ink=4)
    halberd += pic.tone("M163 46 C186 40 200 56 198 76 C188 70 176 70 163 74 Z", "#c2b6bc", IRON,
                        shift=(-3, -3), ink=4, shine="M170 50 C180 48 188 52 192 58")
    halberd += pic.tone("M152 48 L140 36 L152 40 Z", "#c2b6bc", IRON, shift=(-1, -1), ink=3)
    halberd += pic.tone("M150 32 L157 4 L165 32 Z", "#c2b6bc", IRON, shift=(-2, 0), ink=4)
    halberd += paw(pic, 158, 150, 1.2)
    lantern = pic.line("M192 74 L192 86", 3)
    lantern += pic.tone(rrect(180, 86, 24, 30, 6), "#ffe787", GOLD_SHADE, shift=(-3, -3), ink=4)
    lantern += pic.glow(circle(192, 102, 10), "#ffb347", 0.8)
    lantern += pic.line("M180 96 L204 96 M180 106 L204 106 M192 86 L192 116", 3, IRON_SHADE)
    buckler = round_shield(pic, 58, 152, 28, WOOD, WOOD_SHADE, IRON, IRON_SHADE)
    belly = pic.tone("M84 168 C84 150 96 144 110 144 C124 144 136 150 136 168 Z", IRON, IRON_SHADE,
                     shift=(-3, -3), ink=4)
    tower = f'<g transform="translate(0 -10)">{tower}</g>'
    big_biped(pic, LEATHER, LEATHER_SHADE, IRON, IRON_SHADE, helmet=tower, shield=buckler,
              weapon=halberd, chest=belly)
    pic.part("lantern", (192, 76), "weapon", lantern)
    stars = ""
    for x, y in ((70, 22), (110, 8), (150, 22)):
        stars += pic.tone(poly((x, y - 10), (x + 3, y - 3), (x + 10, y), (x + 3, y + 3), (x, y + 10),
                               (x - 3, y + 3), (x - 10, y), (x - 3, y - 3)), "#ffe787", GOLD_SHADE,
                          shift=(-1, -1), ink=3)
    pic.part("dizzy", (110, 18), "head", stars)
    hidden = {"dizzy": {"alpha": keys([0, 0, "linear"])}}
    swing = {"lantern": {"rotate": keys([0, 0, "linear"], [1.0, 8, "inOutSine"], [2.0, 0, "inOutSine"],
                                        [3.0, -8, "inOutSine"], [4.0, 0, "inOutSine"])}}
    idle = merge(breath(2.0), chatter(0.6), hidden,
                 {"lantern": {"rotate": keys([0, 0, "linear"], [1.0, 8, "inOutSine"],
                                             [2.0, 0, "inOutSine"])}})
    jump = merge(hidden, {
        "body": {"translate": keys([0, 0, 0, "linear"], [0.2, 0, 8, "outQuad"], [0.45, 0, -50, "outQuad"],
                                   [0.7, 0, 0, "inQuad"], [0.78, 0, 6, "outQuad"],
                                   [1.0, 0, 0, "outBack"]),
                 "scale": keys([0, 1, 1, "linear"], [0.2, 1.12, 0.86, "outQuad"],
                               [0.35, 0.9, 1.12, "outQuad"], [0.7, 1, 1, "linear"],
                               [0.78, 1.14, 0.84, "outQuad"], [1.0, 1, 1, "outBack"])},
        "shadow": {"scale": keys([0, 1, 1, "linear"], [0.45, 0.6, 0.6, "outQuad"],
                                 [0.7, 1, 1, "inQuad"])},
        "foot_l": {"rotate": keys([0, 0, "linear"], [0.45, -25, "outQuad"], [0.7, 0, "inQuad"])},
        "foot_r": {"rotate": keys([0, 0, "linear"], [0.45, 25, "outQuad"], [0.7, 0, "inQuad"])},
        "weapon": {"rotate": keys([0, 0, "linear"], [0.45, -16, "outQuad"], [0.78, 8, "inQuad"],
                                  [1.0, 0, "outBack"])},
        "lantern": {"rotate": keys([0, 0, "linear"], [0.45, 30, "outQuad"], [0.8, -24, "inOutQuad"],
                                   [1.0, 0, "outBack"])},
        "head": {"translate": keys([0, 0, 0, "linear"], [0.35, 0, -6, "outQuad"], [0.78, 0, 8, "inQuad"],
                                   [1.0, 0, 0, "outBack"])}})
    fall = into_pose(fallen(), 0, 0.25, 0.35)
    fall["dizzy"]["alpha"] = keys([0, 0, "linear"], [0.3, 0, "linear"], [0.5, 1, "outQuad"])
    fall["body"]["translate"] = keys([0, 0, 0, "linear"], [0.1, 0, -10, "outQuad"],
                                     [0.3, 0, 20, "inQuad"], [0.4, 0, 12, "outQuad"],
                                     [0.5, 0, 14, "inQuad"])
    wobble = {"head": {"rotate": keys([0, 12, "linear"], [0.8, 4, "inOutSine"], [1.6, 12, "inOutSine"])},
              "dizzy": {"rotate": keys([0, 0, "linear"], [1.6, 360, "linear"]),
                        "alpha": keys([0, 1, "linear"])}}
    fall_damage = fallen({
        "body": {"scale": keys([0, 1.08, 0.88, "linear"], [0.06, 1.16, 0.8, "outQuad"],
                               [0.4, 1.08, 0.88, "outBack"])},
        "head": {"rotate": keys([0, 12, "linear"], [0.06, 24, "outQuad"], [0.45, 12, "outBack"])},
        "eyes": {"scale": keys([0, 0.7, 0.5, "linear"], [0.06, 0.3, 0.3, "outQuad"],
                               [0.4, 0.7, 0.5, "outBack"])}})
    death = merge(collapse(1.333), {"lantern": {"rotate": keys([0, 0, "linear"], [0.6, 90, "inQuad"])},
                                    "dizzy": {"alpha": keys([0, 0, "linear"])}})
    finish(pic, {
        "idle": clip(2.0, idle, loop=True),
        "jump": clip(1.0, jump),
        "fall": clip(0.6, fall),
        "fall_idle": clip(1.6, fallen(wobble), loop=True),
        "damage": clip(0.5, merge(flinch(), hidden)),
        "fall_damage": clip(0.5, fall_damage),
        "death": clip(1.333, death),
    })


# The reanimator: a hooded necromancer that falls into a heap of bones once and rises again.

MOSS, MOSS_SHADE = "#5fae44", "#2a6a34"
SPIRIT = "#7dff8a"


def bone_heap():
    """The pose of the heap the reanimator lies in between its death and its rebirth."""
    return {"body": {"translate": keys([0, 0, 30, "linear"]), "scale": keys([0, 1.15, 0.7, "linear"])},
            # The skull undoes the body's squash, so it lies whole on top of the heap.
            "head": {"translate": keys([0, 14, 34, "linear"]), "rotate": keys([0, 16, "linear"]),
                     "scale": keys([0, 0.87, 1.43, "linear"])},
            "hood": {"translate": keys([0, -40, 40, "linear"]), "rotate": keys([0, -40, "linear"])},
            "jaw": {"translate": keys([0, 0, 6, "linear"])},
            "eyes": {"alpha": keys([0, 0, "linear"])},
            "weapon": {"rotate": keys([0, 84, "linear"]), "translate": keys([0, 30, 40, "linear"])},
            "flame": {"alpha": keys([0, 0.2, "linear"])},
            "shield": {"rotate": keys([0, -60, "linear"]), "translate": keys([0, 6, 30, "linear"])}}


def reanimator():
    pic = Picture("boss_reanimator",
                  "The reanimator: a hunched necromancer in a ragged moss-green robe and a deep "
                  "hood, ghost-green eyes, a skull lantern burning green on a crooked staff and a "
                  "hand glowing with the spell that raises it. It falls into a heap of bones once "
                  "and rises again.", "boss_reanimator")
    pic.shadow(rx=64, ry=11)
    robe = pic.tone("M72 110 C84 100 136 100 148 110 L168 184 C158 194 140 186 130 194 C120 186 100 "
                    "186 90 194 C80 186 62 194 52 184 Z", MOSS, MOSS_SHADE, shift=(-6, -5),
                    extra=pic.line("M110 112 L110 190 M90 120 L80 186 M130 120 L140 186", 3,
                                   OUTLINE, 0.35))
    robe += pic.tone("M96 176 L104 190 L96 192 Z M120 180 L128 192 L118 194 Z", MOSS_SHADE,
                     OUTLINE, shift=(0, 0), ink=3)
    robe += pic.tone("M84 118 C96 130 124 130 136 118 L132 132 C120 142 100 142 88 132 Z", BONE,
                     BONE_SHADE, shift=(-2, -2), ink=4)
    robe += pic.line("M92 126 L92 134 M101 130 L101 138 M110 131 L110 139 M119 130 L119 138 "
                     "M128 126 L128 134", 3)
    pic.part("body", (110, 186), None, robe)
    pic.bone("body2", (110, 148), "body")
    pic.part("head", (110, 118), "body", skull_head(pic, 110, 78, 0.92, cracks=False))
    pic.part("jaw", (110, 114), "head", jaw_part(pic, 110, 78, 0.92))
    pic.part("eyes", (110, 84), "head", pic.embers([(90, 84), (130, 84)], 9, SPIRIT, "#eaffea"))
    hood = pic.tone("M50 96 C44 48 74 12 112 8 C126 6 140 10 150 20 C168 36 174 66 170 96 C164 78 "
                    "150 58 110 56 C76 58 58 76 50 96 Z", MOSS, MOSS_SHADE, shift=(-7, -6),
                    shine="M70 50 C80 32 94 22 108 18")
    hood += pic.tone("M138 12 C158 -4 178 4 182 20 C170 16 160 18 150 26 Z", MOSS, MOSS_SHADE,
                     shift=(-3, -3), ink=4)
    hood += pic.tone(poly((74, 36), (80, 44), (72, 46)), "#a2e66f", MOSS, shift=(-1, -1), ink=2.5)
    pic.part("hood", (110, 60), "head", hood)
    hand = pic.glow(circle(58, 146, 18), SPIRIT, 0.55, "soft")
    hand += pic.tone("M70 124 C60 124 54 132 54 140 L62 146 C66 138 72 134 78 134 Z", MOSS,
                     MOSS_SHADE, shift=(-2, -2), ink=4)
    hand += paw(pic, 58, 148, 1.1)
    hand += pic.line("M50 138 L46 130 M58 136 L58 126 M66 138 L70 130", 4)
    pic.part("shield", (70, 130), "body", hand)
    staff = pic.line("M160 184 C156 150 164 120 158 90 C154 72 162 60 170 54", 12)
    staff += pic.line("M160 184 C156 150 164 120 158 90 C154 72 162 60 170 54", 6, WOOD)
    staff += pic.tone(circle(170, 46, 14), BONE, BONE_SHADE, shift=(-3, -3), ink=4)
    staff += pic.flat(circle(165, 45, 4) + circle(176, 45, 4), OUTLINE)
    staff += pic.line("M165 55 L175 55", 2.5)
    staff += paw(pic, 160, 150, 1.2)
    pic.part("weapon", (160, 150), "body", staff)
    flame = pic.glow(ellipse(170, 22, 12, 18), SPIRIT, 0.8)
    flame += pic.tone("M170 0 C178 12 184 20 180 30 C177 36 163 36 160 30 C156 20 164 14 170 0 Z",
                      SPIRIT, "#2fbf5a", shift=(-2, -2), ink=3)
    flame += pic.flat(ellipse(170, 26, 4, 6), "#eaffea")
    pic.part("flame", (170, 34), "weapon", flame)
    pic.bone("Target", (110, 130))

    flicker = {"flame": {"scale": keys([0, 1, 1, "linear"], [0.3, 0.9, 1.12, "inOutSine"],
                                       [0.6, 1.06, 0.94, "inOutSine"], [0.9, 0.94, 1.1, "inOutSine"],
                                       [1.2, 1, 1, "inOutSine"], [1.5, 0.92, 1.1, "inOutSine"],
                                       [1.8, 1.04, 0.96, "inOutSine"], [2.4, 1, 1, "inOutSine"])}}
    hover = {"body": {"translate": keys([0, 0, 0, "linear"], [1.2, 0, -4, "inOutSine"],
                                        [2.4, 0, 0, "inOutSine"])},
             "shield": {"rotate": keys([0, 0, "linear"], [1.2, -8, "inOutSine"], [2.4, 0, "inOutSine"])}}
    cast = {
        "weapon": {"rotate": keys([0, 0, "linear"], [0.35, 16, "outQuad"], [0.5, -18, "inQuad"],
                                  [1.0, 0, "inOutQuad"])},
        "flame": {"scale": keys([0, 1, 1, "linear"], [0.35, 0.7, 0.7, "outQuad"],
                                [0.5, 1.6, 1.6, "outBack"], [1.0, 1, 1, "inOutSine"])},
        "shield": {"translate": keys([0, 0, 0, "linear"], [0.35, -6, -14, "outQuad"],
                                     [0.5, 10, -4, "inQuad"], [1.0, 0, 0, "inOutQuad"])},
        "body": {"scale": keys([0, 1, 1, "linear"], [0.35, 0.95, 1.06, "outQuad"],
                               [0.5, 1.06, 0.95, "inQuad"], [0.8, 1, 1, "outBack"])},
        "jaw": {"translate": keys([0, 0, 0, "linear"], [0.45, 0, 12, "outQuad"], [0.8, 0, 12, "linear"],
                                  [1.0, 0, 0, "outBounce"])},
        "eyes": {"scale": keys([0, 1, 1, "linear"], [0.4, 1.4, 1.4, "outBack"], [1.0, 1, 1, "inOutSine"])}}
    heap = bone_heap()

    stir = {}
    for part, channels in heap.items():
        for channel, rows in channels.items():
            stir.setdefault(part, {})[channel] = rows
    stir["body"]["translate"] = keys([0, 0, 30, "linear"], [0.15, -3, 27, "outQuad"],
                                     [0.3, 3, 31, "inQuad"], [0.45, -3, 27, "outQuad"],
                                     [0.6, 3, 31, "inQuad"], [0.8, -2, 26, "outQuad"],
                                     [1.0, 0, 30, "inQuad"])
    stir["head"]["rotate"] = keys([0, 16, "linear"], [0.2, 6, "outQuad"], [0.4, 22, "inOutQuad"],
                                  [0.6, 8, "inOutQuad"], [1.0, 16, "inOutQuad"])
    stir["flame"] = {"alpha": keys([0, 0.2, "linear"], [0.5, 0.9, "outQuad"], [1.0, 0.5, "inQuad"])}
    stir["eyes"] = {"alpha": keys([0, 0, "linear"], [0.3, 1, "outQuad"], [0.6, 0.3, "inQuad"],
                                  [1.0, 1, "outQuad"])}
    finish(pic, {
        "idle": clip(2.4, merge(breath(2.4, 0.6), hover, flicker, chatter(1.4)), loop=True),
        "attack": clip(1.0, cast, events=[[0.5, "hit"]]),
        "damage": clip(0.5, merge(flinch(), {"flame": {"scale": keys(
            [0, 1, 1, "linear"], [0.06, 0.6, 0.6, "outQuad"], [0.45, 1, 1, "outBack"])}})),
        "death": clip(1.4, into_pose(heap, 0.35, 1.12, 1.4)),
        "reborn_in": clip(1.0, stir),
        "reborn_out": clip(1.0, out_of_pose(heap, 0.3, 1.0)),
    })


def fade_all(parts, start, end, ease="inQuad", frm=1, to=0):
    """Alpha tracks that take every part from `frm` to `to` between `start` and `end`."""
    rows = [[0, frm, "linear"]]
    if start > 0:
        rows.append([start, frm, "linear"])
    rows.append([end, to, ease])
    return {part: {"alpha": keys(*rows)} for part in parts}


# The mole: comes up through a mound of earth, digs down again, and is never seen while away.

EARTH, EARTH_SHADE = "#8a6a4a", "#5c4433"


def mole():
    pic = Picture("boss_mole",
                  "The mole: a bone mole with a long snout, a miner's helmet with a lamp and two "
                  "great digging claws, coming up through a mound of earth. It digs down out of "
                  "sight, and its death ends with nothing left to see.", "boss_mole")
    pic.shadow(rx=62, ry=11)
    mound = pic.tone("M34 196 C40 168 70 154 110 154 C150 154 180 168 186 196 Z", EARTH,
                     EARTH_SHADE, shift=(-5, -5),
                     extra="".join(pic.flat(circle(x, y, r), EARTH_SHADE) for x, y, r in
                                   ((60, 180, 4), (150, 176, 5), (100, 186, 3), (128, 168, 3))))
    body = pic.tone("M62 170 C58 126 80 100 110 100 C140 100 162 126 158 170 Z", BONE, BONE_SHADE,
                    shift=(-6, -6))
    body += ribcage(pic, 110, 150, 0.9, 0.7)
    pic.part("body", (110, 170), None, body)
    pic.bone("body2", (110, 140), "body")
    head = pic.tone("M56 86 C56 54 80 36 110 36 C140 36 164 54 164 86 C164 104 150 116 110 116 "
                    "C70 116 56 104 56 86 Z", BONE, BONE_SHADE, shift=(-7, -7))
    head += pic.tone("M90 96 C90 86 130 86 130 96 C130 116 120 128 110 128 C100 128 90 116 90 96 Z",
                     BONE, BONE_SHADE, shift=(-3, -3), ink=4)
    head += pic.tone(ellipse(110, 124, 10, 7), "#ff9fb8", "#cc6f88", shift=(-2, -2), ink=3)
    head += pic.line("M88 110 L66 106 M88 116 L68 118 M132 110 L154 106 M132 116 L152 118", 2.5)
    pic.part("head", (110, 116), "body", head)
    pic.part("eyes", (110, 80), "head", pic.embers([(86, 80), (134, 80)], 8))
    helmet = pic.tone("M58 66 C56 40 80 22 110 22 C140 22 164 40 162 66 C146 60 128 58 110 58 C92 "
                      "58 74 60 58 66 Z", "#ffc62a", "#d5870e", shift=(-6, -5),
                      shine="M76 44 C84 36 94 31 104 30")
    helmet += pic.tone("M54 66 C72 58 148 58 166 66 L164 74 C146 68 74 68 56 74 Z", "#ffc62a",
                       "#d5870e", shift=(-2, -2), ink=4)
    helmet += pic.tone(rrect(98, 26, 24, 20, 6), IRON, IRON_SHADE, shift=(-2, -2), ink=4)
    helmet += pic.glow(circle(110, 36, 12), "#fff1b8", 0.9) + pic.flat(circle(110, 36, 6), "#ffffff")
    pic.part("helmet", (110, 60), "head", helmet)
    pic.part("mound", (110, 190), None, mound)
    for pid, x, side in (("claw_l", 64, -1), ("claw_r", 156, 1)):
        claw = pic.tone(ellipse(x, 146, 20, 16), BONE, BONE_SHADE, shift=(-3, -3))
        for i in range(3):
            cx = x + side * 8 + (i - 1) * 12
            claw += pic.tone(f"M{cx - 5} 160 C{cx - 5} 172 {cx} 182 {cx + side * 4} 186 C{cx + 6} "
                             f"176 {cx + 6} 168 {cx + 5} 160 Z", "#c2b6bc", IRON, shift=(-1, -1),
                             ink=3)
        pic.part(pid, (x, 140), "body", claw)
    pic.bone("Target", (110, 130))
    parts = ["shadow", "body", "claw_l", "claw_r", "head", "eyes", "helmet", "mound"]
    dig = {"claw_l": {"rotate": keys([0, 0, "linear"], [0.15, -30, "outQuad"], [0.3, 10, "inQuad"],
                                     [0.45, -30, "outQuad"], [0.6, 10, "inQuad"])},
           "claw_r": {"rotate": keys([0, 0, "linear"], [0.15, 30, "outQuad"], [0.3, -10, "inQuad"],
                                     [0.45, 30, "outQuad"], [0.6, -10, "inQuad"])}}
    idle = merge(breath(2.0), {
        "head": {"rotate": keys([0, 0, "linear"], [0.5, -6, "inOutSine"], [1.0, 0, "inOutSine"],
                                [1.5, 6, "inOutSine"], [2.0, 0, "inOutSine"])},
        "claw_l": {"rotate": keys([0, 0, "linear"], [1.0, -6, "inOutSine"], [2.0, 0, "inOutSine"])},
        "claw_r": {"rotate": keys([0, 0, "linear"], [1.0, 6, "inOutSine"], [2.0, 0, "inOutSine"])}})
    down = {"body": {"translate": keys([0, 0, 0, "linear"], [0.2, 0, -10, "outQuad"],
                                       [0.7, 0, 70, "inQuad"]),
                     "scale": keys([0, 1, 1, "linear"], [0.2, 0.9, 1.1, "outQuad"],
                                   [0.7, 1, 0.6, "inQuad"])},
            "mound": {"scale": keys([0, 1, 1, "linear"], [0.5, 1.15, 1.2, "outQuad"],
                                    [0.9, 0.4, 0.2, "inQuad"])}}
    disappear = merge(dig, down, fade_all(parts, 0.5, 0.9))
    up = {"body": {"translate": keys([0, 0, 70, "linear"], [0.3, 0, 70, "linear"],
                                     [0.6, 0, -14, "outQuad"], [0.8, 0, 0, "inQuad"]),
                   "scale": keys([0, 1, 0.6, "linear"], [0.3, 1, 0.6, "linear"],
                                 [0.6, 0.9, 1.12, "outQuad"], [0.9, 1, 1, "outBack"])},
          "mound": {"scale": keys([0, 0.4, 0.2, "linear"], [0.3, 1.15, 1.2, "outBack"],
                                  [0.9, 1, 1, "outQuad"])}}
    spawn = merge(up, fade_all(parts, 0, 0.35, "outQuad", 0, 1),
                  {"mound": {"alpha": keys([0, 0, "linear"], [0.2, 1, "outQuad"])}})
    death = merge(flinch(0.5), {
        "body": {"translate": keys([0, 0, 0, "linear"], [0.3, 0, -12, "outQuad"], [1.0, 0, 60, "inQuad"]),
                 "scale": keys([0, 1, 1, "linear"], [1.0, 1.1, 0.5, "inQuad"])},
        "head": {"rotate": keys([0, 0, "linear"], [0.3, -10, "outQuad"], [1.0, 30, "inQuad"])},
        "eyes": {"scale": keys([0, 1, 1, "linear"], [0.2, 1.4, 1.4, "outBack"], [0.6, 0.1, 0.1, "inQuad"])}},
        fade_all(parts, 0.5, 1.2))
    finish(pic, {
        "idle": clip(2.0, idle, loop=True),
        "spawn": clip(0.9, spawn),
        "disappear": clip(0.9, disappear),
        "damage": clip(0.5, merge(flinch(), {"claw_l": {"rotate": keys(
            [0, 0, "linear"], [0.06, -20, "outQuad"], [0.45, 0, "outBack"])}, "claw_r": {"rotate": keys(
                [0, 0, "linear"], [0.06, 20, "outQuad"], [0.45, 0, "outBack"])}})),
        "death": clip(1.2, death),
    })


# The siege master: a catapult worked by a skeleton engineer behind four barrels that leap out to
# fight on their own (a ram and three defenders) and come back.

BARRELS = [(40, 150), (80, 158), (140, 158), (180, 150)]


def barrel(pic, cx, cy, s=1.0, band=IRON, band_shade=IRON_SHADE):
    w, h = 30 * s, 38 * s
    d = (f"M{cx - w * 0.8} {cy - h} C{cx - w * 1.05} {cy - h * 0.4} {cx - w * 1.05} {cy + h * 0.4} "
         f"{cx - w * 0.8} {cy + h} L{cx + w * 0.8} {cy + h} C{cx + w * 1.05} {cy + h * 0.4} "
         f"{cx + w * 1.05} {cy - h * 0.4} {cx + w * 0.8} {cy - h} Z")
    staves = "".join(pic.line(f"M{cx + dx * w} {cy - h} C{cx + dx * w * 1.2} {cy} {cx + dx * w * 1.2} "
                              f"{cy} {cx + dx * w} {cy + h}", 3, OUTLINE, 0.4) for dx in (-0.35, 0.35))
    out = pic.tone(d, WOOD, WOOD_SHADE, shift=(-5, -5), extra=staves)
    for y in (cy - h * 0.62, cy + h * 0.62):
        out += pic.tone(rrect(cx - w * 0.98, y - 4 * s, w * 1.96, 8 * s, 3), band, band_shade,
                        shift=(-2, -2), ink=3)
    out += pic.tone(ellipse(cx, cy - h, w * 0.8, 6 * s), WOOD_SHADE, OUTLINE, shift=(0, 0), ink=3)
    return out


def siege_master():
    pic = Picture("boss_siege_master",
                  "The siege master: a skeleton engineer in goggles and a leather cap working a "
                  "catapult, four iron-bound barrels standing guard in front; the barrels leap out "
                  "to fight and roll back in.", "boss_siege_master")
    pic.shadow(rx=84, ry=12)
    frame = pic.tone(poly((40, 170), (180, 170), (170, 150), (50, 150)), WOOD, WOOD_SHADE,
                     shift=(-4, -4))
    frame += pic.tone(poly((70, 152), (98, 92), (122, 92), (150, 152), (136, 152), (110, 106),
                           (84, 152)), WOOD, WOOD_SHADE, shift=(-3, -3), ink=4)
    frame += pic.tone(circle(110, 100, 9), IRON, IRON_SHADE, shift=(-2, -2), ink=4)
    pic.part("body", (110, 176), None, frame)
    pic.bone("body2", (110, 130), "body")
    arm = pic.tone(poly((104, 104), (116, 96), (70, 20), (58, 28)), WOOD, WOOD_SHADE, shift=(-2, -2),
                   ink=4)
    arm += pic.tone("M40 14 C40 2 66 -2 72 10 C74 24 56 32 44 28 Z", IRON, IRON_SHADE, shift=(-3, -3),
                    ink=4)
    arm += pic.tone(circle(56, 10, 9), "#5d4a80", "#3b2d52", shift=(-2, -2), ink=3)
    pic.part("arm", (110, 100), "body", arm)
    # The engineer, peeking over the barrels at the catapult's side.
    head = skull_head(pic, 150, 100, 0.6, cracks=False)
    head += jaw_part(pic, 150, 100, 0.6)
    head += pic.tone("M120 88 C118 68 134 58 150 58 C166 58 182 68 180 88 C170 82 130 82 120 88 Z",
                     LEATHER, LEATHER_SHADE, shift=(-3, -3), ink=4)
    pic.part("head", (150, 128), "body", head)
    goggles = ""
    for x in (137, 163):
        goggles += pic.tone(circle(x, 99, 10), IRON, IRON_SHADE, shift=(-1, -1), ink=3)
        goggles += pic.glow(circle(x, 99, 6.5), EMBER, 0.9) + pic.flat(circle(x, 99, 4.5), EMBER)
        goggles += pic.flat(circle(x - 2, 97, 1.8), "#fff1b8")
    goggles += pic.line("M147 99 L153 99", 3)
    pic.part("eyes", (150, 99), "head", goggles)
    for i, (x, y) in enumerate(BARRELS):
        pic.part(f"barrel_{i + 1}", (x, y + 38), "body", barrel(pic, x, y, 0.9))
    pic.part("wheel_l", (64, 182), "body",
             pic.tone(circle(64, 182, 16), WOOD, WOOD_SHADE, shift=(-3, -3)) +
             pic.tone(circle(64, 182, 5), IRON, IRON_SHADE, shift=(-1, -1), ink=3))
    pic.part("wheel_r", (156, 182), "body",
             pic.tone(circle(156, 182, 16), WOOD, WOOD_SHADE, shift=(-3, -3)) +
             pic.tone(circle(156, 182, 5), IRON, IRON_SHADE, shift=(-1, -1), ink=3))
    pic.bone("Target", (110, 130))
    barrel_names = [f"barrel_{i + 1}" for i in range(4)]
    present = {b: {"alpha": keys([0, 1, "linear"])} for b in barrel_names}
    gone = {b: {"alpha": keys([0, 0, "linear"])} for b in barrel_names}
    idle = merge({"arm": {"rotate": keys([0, 0, "linear"], [1.0, 3, "inOutSine"], [2.0, 0, "inOutSine"])},
                  "head": {"translate": keys([0, 0, 0, "linear"], [0.5, 0, -3, "inOutSine"],
                                             [1.0, 0, 0, "inOutSine"], [1.5, 0, -3, "inOutSine"],
                                             [2.0, 0, 0, "inOutSine"]),
                           "rotate": keys([0, 0, "linear"], [1.0, -6, "inOutSine"], [2.0, 0, "inOutSine"])}},
                 {b: {"translate": keys([0, 0, 0, "linear"], [0.5 + i * 0.1, 0, -2, "inOutSine"],
                                        [1.0 + i * 0.1, 0, 0, "inOutSine"])}
                  for i, b in enumerate(barrel_names)})
    idle_alone = merge(idle, gone, {"eyes": {"scale": keys(
        [0, 1, 1, "linear"], [1.0, 1.2, 1.2, "inOutSine"], [2.0, 1, 1, "inOutSine"])}})
    out_of = {}
    back_in = {}
    for i, b in enumerate(barrel_names):
        dx = (-1 if i < 2 else 1) * (30 + 10 * (i % 2))
        t0 = i * 0.08
        out_of[b] = {"translate": keys([0, 0, 0, "linear"], [t0, 0, 0, "linear"],
                                       [t0 + 0.3, dx, -70, "outQuad"], [t0 + 0.5, dx * 1.6, -40, "inQuad"]),
                     "alpha": keys([0, 1, "linear"], [t0 + 0.3, 1, "linear"], [t0 + 0.5, 0, "inQuad"])}
        back_in[b] = {"translate": keys([0, dx * 1.6, -40, "linear"], [t0, dx * 1.6, -40, "linear"],
                                        [t0 + 0.2, dx, -70, "outQuad"], [t0 + 0.45, 0, 0, "inQuad"],
                                        [t0 + 0.55, 0, -6, "outQuad"], [t0 + 0.65, 0, 0, "inQuad"]),
                      "alpha": keys([0, 0, "linear"], [t0, 0, "linear"], [t0 + 0.15, 1, "outQuad"])}
    throw = {"arm": {"rotate": keys([0, 0, "linear"], [0.35, -18, "outQuad"], [0.5, 95, "inQuad"],
                                    [0.65, 80, "outQuad"], [1.2, 0, "inOutQuad"])},
             "body": {"scale": keys([0, 1, 1, "linear"], [0.35, 1.04, 0.96, "outQuad"],
                                    [0.5, 0.96, 1.04, "inQuad"], [0.8, 1, 1, "outBack"])},
             "head": {"translate": keys([0, 0, 0, "linear"], [0.35, 0, 6, "outQuad"], [0.55, 0, -10, "outQuad"],
                                        [1.0, 0, 0, "inOutQuad"])}}
    hit = {"body": {"rotate": keys([0, 0, "linear"], [0.06, 3, "outQuad"], [0.2, -2, "inOutQuad"],
                                   [0.5, 0, "outBack"]),
                    "scale": keys([0, 1, 1, "linear"], [0.06, 1.06, 0.93, "outQuad"], [0.4, 1, 1, "outBack"])},
           "head": {"translate": keys([0, 0, 0, "linear"], [0.06, 6, -8, "outQuad"], [0.4, 0, 0, "outBounce"])},
           "eyes": {"scale": keys([0, 1, 1, "linear"], [0.06, 0.5, 0.5, "outQuad"], [0.4, 1, 1, "outBack"])},
           "arm": {"rotate": keys([0, 0, "linear"], [0.08, -8, "outQuad"], [0.5, 0, "outElastic"])}}
    parts = ["shadow", "body", "arm", "head", "eyes", "wheel_l", "wheel_r"] + barrel_names
    wreck = merge({"arm": {"rotate": keys([0, 0, "linear"], [0.4, 40, "inQuad"], [0.6, 30, "outQuad"],
                                          [0.9, 70, "inQuad"])},
                   "body": {"rotate": keys([0, 0, "linear"], [0.7, -8, "inQuad"]),
                            "scale": keys([0, 1, 1, "linear"], [0.8, 1.1, 0.7, "inQuad"])},
                   "head": {"translate": keys([0, 0, 0, "linear"], [0.3, 0, -20, "outQuad"],
                                              [0.8, 20, 50, "inQuad"]),
                            "rotate": keys([0, 0, "linear"], [0.8, 90, "inQuad"])},
                   "wheel_l": {"translate": keys([0, 0, 0, "linear"], [1.0, -36, 0, "outQuad"]),
                               "rotate": keys([0, 0, "linear"], [1.0, -240, "outQuad"])},
                   "wheel_r": {"translate": keys([0, 0, 0, "linear"], [1.0, 36, 0, "outQuad"]),
                               "rotate": keys([0, 0, "linear"], [1.0, 240, "outQuad"])}},
                  {b: {"translate": keys([0, 0, 0, "linear"], [0.6, (i - 1.5) * 30, 24, "inQuad"]),
                       "rotate": keys([0, 0, "linear"], [0.6, (i - 1.5) * 40, "inQuad"])}
                   for i, b in enumerate(barrel_names)},
                  fade_all(parts, 1.0, 1.4))
    finish(pic, {
        "idle_1": clip(2.0, merge(idle, present), loop=True),
        "idle_2": clip(2.0, idle_alone, loop=True),
        "shield_in": clip(0.8, out_of),
        "shield_out": clip(0.9, back_in),
        "attack": clip(1.2, throw, events=[[0.5, "hit"]]),
        "getDamage": clip(0.5, hit),
        "death": clip(1.4, wreck),
    })


def barrel_piece(name, comment, ram):
    pic = Picture(name, comment, name, bones="Target body body2")
    pic.shadow(rx=56, ry=10)
    size = 1.6
    cx, cy = 110, 128
    k = size / 1.15
    top = cy - 38 * size
    body = barrel(pic, cx, cy, size)
    if ram:
        body += pic.tone(tpath("M-38 14 C-38 -8 -20 -20 0 -20 C20 -20 38 -8 38 14 Z", cx, top, k),
                         IRON, IRON_SHADE, shift=(-5, -4),
                         shine=tpath("M-26 0 C-20 -8 -12 -12 -4 -13", cx, top, k))
        for side in (-1, 1):
            horn = (f"M{side * 28} -4 C{side * 56} -16 {side * 58} 20 {side * 36} 22 C{side * 48} 12 "
                    f"{side * 44} 0 {side * 30} 8 Z")
            body += pic.tone(tpath(horn, cx, top, k), BONE, BONE_SHADE, shift=(-2, -2), ink=4)
        eye_y = cy - 10 * k
    else:
        x0, y0 = cx - 30 * k, cy - 22 * k
        body += pic.tone(rrect(round(x0), round(y0), round(60 * k), round(48 * k), 10), STEEL,
                         STEEL_SHADE, shift=(-4, -4), ink=4,
                         shine=f"M{x0 + 10} {y0 + 9} L{x0 + 26} {y0 + 9}")
        body += pic.tone(tpath("M-6 -22 L0 -40 L6 -22 Z", cx, cy, k), STEEL, STEEL_SHADE,
                         shift=(-1, 0), ink=3)
        body += pic.tone(circle(cx, cy + 2 * k, 8 * k), GOLD, GOLD_SHADE, shift=(-2, -2), ink=3)
        eye_y = cy - 44 * k
    pic.part("body", (110, 192), None, body)
    pic.bone("body2", (110, cy), "body")
    eyes = pic.embers([(cx - 14 * k, eye_y), (cx + 14 * k, eye_y)], 6.5 * k)
    if not ram:
        eyes = pic.flat(rrect(round(cx - 28 * k), round(eye_y - 9 * k), round(56 * k),
                              round(18 * k), 8), OUTLINE) + eyes
    pic.part("eyes", (110, round(eye_y)), "body", eyes)
    pic.bone("Target", (110, 130))
    parts = ["shadow", "body", "eyes"]
    landing = merge({"body": {"translate": keys([0, 0, -160, "linear"], [0.35, 0, 0, "inQuad"],
                                                [0.5, 0, -14, "outQuad"], [0.62, 0, 0, "inQuad"]),
                              "scale": keys([0, 0.9, 1.12, "linear"], [0.35, 0.9, 1.12, "linear"],
                                            [0.42, 1.18, 0.82, "outQuad"], [0.7, 1, 1, "outBack"])},
                     "shadow": {"scale": keys([0, 0.3, 0.3, "linear"], [0.35, 1, 1, "inQuad"])}},
                    fade_all(["body", "eyes"], 0, 0.12, "outQuad", 0, 1))
    jump_back = merge({"body": {"translate": keys([0, 0, 0, "linear"], [0.15, 0, 8, "outQuad"],
                                                  [0.6, 0, -180, "inQuad"]),
                                "scale": keys([0, 1, 1, "linear"], [0.15, 1.15, 0.85, "outQuad"],
                                              [0.3, 0.88, 1.14, "outQuad"]),
                                "rotate": keys([0, 0, "linear"], [0.6, 200, "inQuad"])},
                       "shadow": {"scale": keys([0, 1, 1, "linear"], [0.5, 0.2, 0.2, "inQuad"])}},
                      fade_all(parts, 0.45, 0.6))
    bob = lambda d, a: {"body": {"rotate": keys([0, 0, "linear"], [d / 4, a, "inOutSine"],  # noqa
                                                [d * 3 / 4, -a, "inOutSine"], [d, 0, "inOutSine"])}}
    hit = {"body": {"rotate": keys([0, 0, "linear"], [0.06, 8, "outQuad"], [0.2, -5, "inOutQuad"],
                                   [0.5, 0, "outBack"]),
                    "scale": keys([0, 1, 1, "linear"], [0.06, 1.1, 0.9, "outQuad"], [0.4, 1, 1, "outBack"])},
           "eyes": {"scale": keys([0, 1, 1, "linear"], [0.06, 0.4, 0.4, "outQuad"], [0.4, 1, 1, "outBack"])}}
    clips = {
        "idle_1": clip(1.6, bob(1.6, 4)),
        "idle_2": clip(1.4, merge(bob(1.4, 2), {"eyes": {"translate": keys(
            [0, 0, 0, "linear"], [0.3, -5, 0, "inOutSine"], [0.7, 5, 0, "inOutSine"],
            [1.1, 0, 0, "inOutSine"])}})),
        "landing": clip(0.8, landing),
        "jump_back": clip(0.6, jump_back),
        "getDamage": clip(0.5, hit),
    }
    if ram:
        clips["jump"] = clip(0.7, {
            "body": {"translate": keys([0, 0, 0, "linear"], [0.15, 0, 10, "outQuad"],
                                       [0.4, 0, -60, "outQuad"], [0.6, 0, 0, "inQuad"]),
                     "scale": keys([0, 1, 1, "linear"], [0.15, 1.15, 0.85, "outQuad"],
                                   [0.3, 0.9, 1.12, "outQuad"], [0.6, 1.2, 0.8, "inQuad"],
                                   [0.7, 1, 1, "outBack"]),
                     "rotate": keys([0, 0, "linear"], [0.4, -12, "outQuad"], [0.6, 0, "inQuad"])},
            "shadow": {"scale": keys([0, 1, 1, "linear"], [0.4, 0.5, 0.5, "outQuad"],
                                     [0.6, 1, 1, "inQuad"])}})
        clips["getDamage_empty"] = clip(0.4, {"body": {"scale": keys(
            [0, 1, 1, "linear"], [0.06, 1.04, 0.96, "outQuad"], [0.3, 1, 1, "outBack"])}})
    finish(pic, clips)


def siege_master_ram():
    barrel_piece("boss_siege_master_ram",
                 "The siege master's ram: one of its barrels, capped with an iron ram's head with "
                 "curled bone horns; it leaps at the board and back.", True)


def siege_master_defender():
    barrel_piece("boss_siege_master_defender",
                 "The siege master's defender: one of its barrels with a steel shield plate and a "
                 "spike, peeking out through a dark slit.", False)


# The catadragon, its nest and the baby dragons.

DRAKE, DRAKE_SHADE = "#c9d9a6", "#93a56f"
WING, WING_SHADE = "#8a5a7a", "#5c3a52"


def dragon_head(pic, cx, cy, s, bone=BONE, shade=BONE_SHADE):
    """A long bony snout with nostrils and brow ridges, looking at the player."""
    head = pic.tone(tpath("M-44 -6 C-44 -34 -22 -48 0 -48 C22 -48 44 -34 44 -6 C44 10 30 20 18 24 "
                          "L14 40 C8 46 -8 46 -14 40 L-18 24 C-30 20 -44 10 -44 -6 Z", cx, cy, s),
                    bone, shade, shift=(-6, -6))
    head += pic.flat(tpath("M-8 30 C-8 26 -3 26 -3 30 Z M3 30 C3 26 8 26 8 30 Z", cx, cy, s),
                     OUTLINE)
    head += pic.line(tpath("M-34 -22 C-26 -30 -16 -30 -10 -24 M34 -22 C26 -30 16 -30 10 -24", cx,
                           cy, s), 4)
    return head


def horns(pic, cx, cy, s, colour=(BONE, BONE_SHADE)):
    out = ""
    for side in (-1, 1):
        d = (f"M{side * 24} -36 C{side * 40} -52 {side * 54} -70 {side * 50} -88 C{side * 62} -70 "
             f"{side * 56} -46 {side * 38} -28 Z")
        out += pic.tone(tpath(d, cx, cy, s), colour[0], colour[1], shift=(-2, -2), ink=4)
    return out


def catadragon():
    pic = Picture("boss_catadragon",
                  "The catadragon: a bone dragon with ragged plum wings and a long tail that ends "
                  "in a catapult cup, loaded with a barricade it flings onto the board.",
                  "boss_catadragon")
    pic.shadow(rx=80, ry=12)
    for pid, side in (("wing_l", -1), ("wing_r", 1)):
        x = 110 + side * 34
        d = (f"M{x} 120 C{x + side * 26} 84 {x + side * 52} 60 {x + side * 66} 44 "
             f"C{x + side * 70} 72 {x + side * 68} 96 {x + side * 62} 118 "
             f"C{x + side * 58} 110 {x + side * 50} 112 {x + side * 46} 126 "
             f"C{x + side * 38} 118 {x + side * 30} 120 {x + side * 24} 132 Z")
        wing = pic.tone(d, WING, WING_SHADE, shift=(-5, -5))
        wing += pic.line(f"M{x} 120 L{x + side * 66} 44 M{x + side * 10} 122 L{x + side * 62} 118 "
                         f"M{x + side * 14} 126 L{x + side * 46} 126", 4, BONE_SHADE)
        pic.part(pid, (x, 120), "body", wing)
    tail = pic.line("M140 172 C176 176 198 150 190 112 C186 92 176 76 170 60", 16)
    tail += pic.line("M140 172 C176 176 198 150 190 112 C186 92 176 76 170 60", 9, BONE)
    tail += "".join(pic.flat(circle(x, y, 3), BONE_SHADE) for x, y in
                    ((160, 174), (180, 164), (192, 142), (190, 118), (182, 94)))
    tail += pic.tone("M146 56 C146 40 190 36 194 52 C194 66 150 70 146 56 Z", WOOD, WOOD_SHADE,
                     shift=(-3, -3), ink=4)
    tail += pic.tone(rrect(152, 30, 36, 18, 3), WOOD, WOOD_SHADE, shift=(-2, -2), ink=4,
                     extra=pic.line("M164 30 L164 48 M176 30 L176 48", 3, OUTLINE, 0.5))
    tail += pic.line("M156 34 L184 44 M156 44 L184 34", 3, IRON_SHADE)
    pic.part("tail", (140, 170), "body", tail)
    foot(pic, "foot_l", 84, 190, 1.25)
    foot(pic, "foot_r", 136, 190, 1.25)
    body = pic.tone("M66 150 C66 118 86 104 110 104 C134 104 154 118 154 150 C154 176 136 186 110 "
                    "186 C84 186 66 176 66 150 Z", DRAKE, DRAKE_SHADE, shift=(-6, -6))
    body += ribcage(pic, 110, 150, 1.1, 0.95)
    body += "".join(pic.tone(poly((x - 6, 106 + abs(x - 110) * 0.3), (x, 92 + abs(x - 110) * 0.3),
                                  (x + 6, 106 + abs(x - 110) * 0.3)), BONE, BONE_SHADE,
                             shift=(-1, -1), ink=3) for x in (92, 110, 128))
    pic.part("body", (110, 184), None, body)
    pic.bone("body2", (110, 148), "body")
    pic.part("horns", (110, 40), "body", horns(pic, 110, 78, 0.8))
    head = dragon_head(pic, 110, 74, 1.0)
    # A long muzzle with flared nostrils and a row of neck spikes, so it reads as a dragon.
    head += pic.tone("M86 84 C86 70 134 70 134 84 L132 104 C126 112 94 112 88 104 Z", BONE,
                     BONE_SHADE, shift=(-4, -4), ink=4)
    head += pic.flat(ellipse(100, 96, 5, 3.5) + " " + ellipse(120, 96, 5, 3.5), OUTLINE)
    head += pic.line("M92 86 C100 82 120 82 128 86", 3, BONE_SHADE)
    pic.part("head", (110, 110), "body", head)
    jaw = pic.tone("M84 102 C96 112 124 112 136 102 L132 122 C122 132 98 132 88 122 Z", BONE,
                   BONE_SHADE, shift=(-3, -3))
    jaw += pic.tone(poly((92, 106), (96, 94), (100, 108)), "#ffffff", BONE_SHADE, shift=(0, 0),
                    ink=2.5)
    jaw += pic.tone(poly((120, 108), (124, 94), (128, 106)), "#ffffff", BONE_SHADE, shift=(0, 0),
                    ink=2.5)
    jaw += pic.line("M104 114 L104 122 M116 114 L116 122", 3)
    pic.part("jaw", (110, 100), "head", jaw)
    pic.part("eyes", (110, 66), "head", pic.embers([(86, 66), (134, 66)], 8.5, "#ff6f3c"))
    pic.bone("Target", (110, 130))
    flap = lambda d, a: {  # noqa: E731
        "wing_l": {"rotate": keys([0, 0, "linear"], [d / 2, -a, "inOutSine"], [d, 0, "inOutSine"])},
        "wing_r": {"rotate": keys([0, 0, "linear"], [d / 2, a, "inOutSine"], [d, 0, "inOutSine"])}}
    tail_sway = {"tail": {"rotate": keys([0, 0, "linear"], [1.0, -4, "inOutSine"],
                                         [2.0, 0, "inOutSine"])}}
    idle = merge(breath(2.0), flap(2.0, 8), tail_sway, chatter(1.2))
    idle_2 = merge(breath(2.4), flap(0.8, 18), {
        "head": {"rotate": keys([0, 0, "linear"], [0.6, -10, "inOutSine"], [1.2, 8, "inOutSine"],
                                [2.4, 0, "inOutSine"])},
        "jaw": {"translate": keys([0, 0, 0, "linear"], [0.6, 0, 12, "outQuad"],
                                  [1.4, 0, 12, "linear"], [1.8, 0, 0, "outBounce"])}})
    fling = {
        "tail": {"rotate": keys([0, 0, "linear"], [0.4, 24, "outQuad"], [0.6, -70, "inQuad"],
                                [0.75, -60, "outQuad"], [1.2, 0, "inOutQuad"])},
        "body": {"rotate": keys([0, 0, "linear"], [0.4, 4, "outQuad"], [0.6, -6, "inQuad"],
                                [1.2, 0, "inOutQuad"]),
                 "scale": keys([0, 1, 1, "linear"], [0.4, 0.95, 1.05, "outQuad"],
                               [0.6, 1.06, 0.94, "inQuad"], [0.9, 1, 1, "outBack"])},
        "jaw": {"translate": keys([0, 0, 0, "linear"], [0.55, 0, 14, "outQuad"],
                                  [0.9, 0, 14, "linear"], [1.2, 0, 0, "outBounce"])},
        "wing_l": {"rotate": keys([0, 0, "linear"], [0.4, -20, "outQuad"], [0.7, 10, "inQuad"],
                                  [1.2, 0, "inOutQuad"])},
        "wing_r": {"rotate": keys([0, 0, "linear"], [0.4, 20, "outQuad"], [0.7, -10, "inQuad"],
                                  [1.2, 0, "inOutQuad"])}}
    parts = ["shadow", "wing_l", "wing_r", "tail", "foot_l", "foot_r", "body", "horns", "head",
             "jaw", "eyes"]
    death = merge(collapse(1.4, fade=False), {
        "wing_l": {"rotate": keys([0, 0, "linear"], [0.8, 50, "inQuad"])},
        "wing_r": {"rotate": keys([0, 0, "linear"], [0.8, -50, "inQuad"])},
        "tail": {"rotate": keys([0, 0, "linear"], [0.8, 40, "inQuad"])},
        "horns": {"translate": keys([0, 0, 0, "linear"], [0.9, 0, 40, "inQuad"])}},
        fade_all(parts, 1.0, 1.4))
    finish(pic, {
        "idle": clip(2.0, idle, loop=True),
        "idle_2": clip(2.4, idle_2, loop=True),
        "spawn_barricades": clip(1.2, fling, events=[[0.6, "hit"]]),
        "damage": clip(0.5, merge(flinch(), {"horns": {"rotate": keys(
            [0, 0, "linear"], [0.06, 10, "outQuad"], [0.45, 0, "outBack"])}})),
        "death": clip(1.4, death),
    })


def catadragon_nest():
    pic = Picture("boss_catadragon_nest",
                  "The catadragon's nest: a bowl of twigs, old bones and a broken shield holding a "
                  "speckled egg. Its skins are the egg by the moves left: \"3\" whole, \"2\" "
                  "cracked, \"1\" hatching, a snout peeking through.", "boss_catadragon_nest",
                  skins=["1", "2", "3"])
    pic.shadow(rx=74, ry=12)
    back = pic.tone("M40 150 C40 126 70 116 110 116 C150 116 180 126 180 150 Z", WOOD_SHADE,
                    OUTLINE, shift=(0, 0), ink=4)
    pic.part("body", (110, 184), None, back)
    pic.bone("body2", (110, 140), "body")
    egg = pic.tone(ellipse(110, 112, 36, 46), "#f3ead8", "#c9b994", shift=(-7, -7),
                   shine="M88 90 C92 80 98 74 106 72",
                   extra="".join(pic.flat(circle(x, y, r), "#9d4fe2", 0.6) for x, y, r in
                                 ((98, 100, 5), (124, 92, 4), (118, 124, 6), (94, 130, 4),
                                  (130, 112, 3))))
    egg += (f'<g class="skin-2">' +
            pic.line("M84 100 L96 108 L92 118 L104 124 M124 80 L118 94 L128 100", 4) + "</g>")
    egg += (f'<g class="skin-1">' +
            pic.line("M78 104 L92 112 L88 124 L102 130 L116 122 L128 130 L140 112 M120 76 "
                     "L114 92 L126 98 L134 88", 4) +
            pic.flat("M92 118 L104 108 L118 112 L128 104 L132 118 L118 124 L104 124 Z", OUTLINE) +
            pic.embers([(104, 116), (120, 116)], 4.5, "#ff6f3c", socket=False) + "</g>")
    pic.part("egg", (110, 150), "body", egg)
    front = pic.tone("M30 146 C40 140 180 140 190 146 C192 172 160 190 110 190 C60 190 28 172 30 "
                     "146 Z", WOOD, WOOD_SHADE, shift=(-5, -5),
                     extra="".join(pic.line(f"M{x} {y} C{x + 20} {y - 6} {x + 40} {y + 4} {x + 60} "
                                            f"{y - 2}", 4, WOOD_SHADE) for x, y in
                                   ((36, 156), (80, 166), (124, 156), (56, 176), (110, 180))))
    front += pic.tone(rrect(44, 146, 40, 10, 5), BONE, BONE_SHADE, shift=(-2, -2), ink=3)
    front += pic.tone(circle(44, 151, 7) + " " + circle(84, 151, 7), BONE, BONE_SHADE,
                      shift=(-2, -2), ink=3)
    front += pic.tone("M140 148 C140 140 170 140 172 150 L168 170 C160 176 146 172 142 164 Z", IRON,
                      IRON_SHADE, shift=(-2, -2), ink=4, extra=rust_spots(pic, (156, 158, 3)))
    pic.part("twigs", (110, 170), "body", front)
    pic.bone("Target", (110, 140))
    wobble = lambda d, a: {"egg": {"rotate": keys(  # noqa: E731
        [0, 0, "linear"], [d * 0.25, a, "inOutSine"], [d * 0.75, -a, "inOutSine"],
        [d, 0, "inOutSine"])}}
    egg_gone = {"egg": {"alpha": keys([0, 0, "linear"])}}
    settle = {"twigs": {"scale": keys([0, 1, 1, "linear"], [1.0, 1.02, 0.98, "inOutSine"],
                                      [2.0, 1, 1, "inOutSine"])}}
    hatch = {"egg": {"rotate": keys([0, 0, "linear"], [0.1, -10, "outQuad"], [0.2, 10, "inOutQuad"],
                                    [0.3, -10, "inOutQuad"], [0.4, 8, "inOutQuad"]),
                     "scale": keys([0, 1, 1, "linear"], [0.4, 1, 1, "linear"],
                                   [0.5, 1.2, 0.85, "outQuad"], [0.6, 1.4, 1.4, "outQuad"]),
                     "alpha": keys([0, 1, "linear"], [0.5, 1, "linear"], [0.65, 0, "inQuad"])},
             "twigs": {"scale": keys([0, 1, 1, "linear"], [0.5, 1.08, 0.92, "outQuad"],
                                     [0.8, 1, 1, "outBack"])}}
    stage = {"egg": {"translate": keys([0, 0, 60, "linear"], [0.4, 0, -10, "outQuad"],
                                       [0.6, 0, 0, "inQuad"]),
                     "alpha": keys([0, 0, "linear"], [0.2, 1, "outQuad"])},
             "twigs": {"scale": keys([0, 1, 1, "linear"], [0.4, 1.06, 0.94, "outQuad"],
                                     [0.7, 1, 1, "outBack"])}}
    hit = {"twigs": {"scale": keys([0, 1, 1, "linear"], [0.06, 1.08, 0.9, "outQuad"],
                                   [0.4, 1, 1, "outBack"])},
           "body": {"scale": keys([0, 1, 1, "linear"], [0.06, 1.05, 0.94, "outQuad"],
                                  [0.4, 1, 1, "outBack"])}}
    finish(pic, {
        "idle_egg": clip(2.0, merge(wobble(2.0, 3), settle), loop=True),
        "idle_nest": clip(2.0, merge(egg_gone, settle), loop=True),
        "stage": clip(0.7, stage),
        "spawn": clip(0.8, hatch),
        "damage": clip(0.5, merge(hit, wobble(0.5, 8))),
    })


def baby_dragon():
    pic = Picture("baby_dragon",
                  "A baby dragon: a round little bone dragon hatched from the nest, a bit of "
                  "eggshell still on its head, stubby wings, breathing sparks.", "baby_dragon",
                  folder="enemies")
    pic.shadow(rx=46, ry=9)
    for pid, side in (("wing_l", -1), ("wing_r", 1)):
        x = 110 + side * 30
        d = (f"M{x} 140 C{x + side * 20} 118 {x + side * 40} 110 {x + side * 50} 104 "
             f"C{x + side * 52} 124 {x + side * 44} 140 {x + side * 30} 150 Z")
        pic.part(pid, (x, 140), "body", pic.tone(d, WING, WING_SHADE, shift=(-3, -3), ink=4))
    foot(pic, "foot_l", 94, 190)
    foot(pic, "foot_r", 126, 190)
    body = pic.tone(ellipse(110, 158, 40, 32), DRAKE, DRAKE_SHADE, shift=(-5, -5))
    body += pic.tone(ellipse(110, 164, 24, 20), BONE, BONE_SHADE, shift=(-3, -3), ink=3)
    body += pic.line("M96 156 C104 152 116 152 124 156 M98 166 C104 162 116 162 122 166", 3,
                     BONE_SHADE)
    tail = pic.tone("M140 172 C160 176 176 168 180 152 C170 160 156 162 144 160 Z", DRAKE,
                    DRAKE_SHADE, shift=(-2, -2), ink=4)
    pic.part("body", (110, 186), None, tail + body)
    pic.bone("body2", (110, 158), "body")
    head = dragon_head(pic, 110, 102, 0.82, DRAKE, DRAKE_SHADE)
    pic.part("head", (110, 132), "body", head)
    pic.part("eyes", (110, 96), "head", pic.embers([(92, 96), (128, 96)], 8, "#ff9a3c"))
    shell = pic.tone("M80 70 C82 52 96 42 110 42 C124 42 138 52 140 70 L132 64 L124 72 L116 62 "
                     "L108 72 L100 62 L92 72 L86 64 Z", "#f3ead8", "#c9b994", shift=(-3, -3), ink=4,
                     extra=pic.flat(circle(100, 54, 3) + " " + circle(122, 56, 2.5), "#9d4fe2", 0.6))
    pic.part("helmet", (110, 64), "head", shell)
    pic.bone("Target", (110, 150))
    hop = {"body": {"translate": keys([0, 0, 0, "linear"], [0.2, 0, 4, "outQuad"],
                                      [0.4, 0, -12, "outQuad"], [0.6, 0, 0, "inQuad"]),
                    "scale": keys([0, 1, 1, "linear"], [0.2, 1.1, 0.9, "outQuad"],
                                  [0.4, 0.94, 1.06, "outQuad"], [0.6, 1.08, 0.92, "inQuad"],
                                  [0.8, 1, 1, "outBack"])}}
    flutter = {"wing_l": {"rotate": keys([0, 0, "linear"], [0.1, -25, "inOutSine"], [0.2, 0, "inOutSine"],
                                         [0.3, -25, "inOutSine"], [0.4, 0, "inOutSine"])},
               "wing_r": {"rotate": keys([0, 0, "linear"], [0.1, 25, "inOutSine"], [0.2, 0, "inOutSine"],
                                         [0.3, 25, "inOutSine"], [0.4, 0, "inOutSine"])}}
    idle = merge(breath(1.6), {"helmet": {"rotate": keys([0, 0, "linear"], [0.8, -6, "inOutSine"],
                                                         [1.6, 0, "inOutSine"])}})
    spawn = merge(flutter, {
        "body": {"rotate": keys([0, 0, "linear"], [0.45, 360, "outQuad"]),
                 "scale": keys([0, 0.5, 0.5, "linear"], [0.3, 1.1, 1.1, "outQuad"],
                               [0.567, 1, 1, "outBack"])},
        "shadow": {"scale": keys([0, 0.3, 0.3, "linear"], [0.567, 1, 1, "outQuad"])}})
    puff = {"head": {"translate": keys([0, 0, 0, "linear"], [0.2, 0, -6, "outQuad"],
                                       [0.3, 0, 6, "inQuad"], [0.6, 0, 0, "outBack"]),
                     "scale": keys([0, 1, 1, "linear"], [0.2, 0.92, 1.08, "outQuad"],
                                   [0.3, 1.12, 0.9, "inQuad"], [0.6, 1, 1, "outBack"])},
            "eyes": {"scale": keys([0, 1, 1, "linear"], [0.3, 1.3, 1.3, "outBack"],
                                   [0.6, 1, 1, "inOutSine"])}}
    damage = merge(flinch(), {"helmet": {"rotate": keys([0, 0, "linear"], [0.06, -20, "outQuad"],
                                                        [0.45, 0, "outElastic"])}})
    finish(pic, {
        "idle": clip(1.6, merge(idle, hop), loop=True),
        "spawn": clip(0.567, spawn),
        "attack": clip(0.6, merge(puff, flutter), events=[[0.3, "hit"]]),
        "damage": clip(0.5, damage),
    })


# The vulture: flies in, perches, and flies away out of reach.

FEATHER, FEATHER_SHADE = "#5d4a80", "#3b2d52"
NECK, NECK_SHADE = "#e4a6a0", "#b9726c"


def vulture():
    pic = Picture("boss_vulture",
                  "The vulture: a huge carrion bird of bare bone wings with ragged violet "
                  "feathers, a pink bald neck in a ruff, a skull face with a hooked beak and ember "
                  "eyes. It flies in, perches and flies away out of reach.", "boss_vulture")
    pic.shadow(rx=66, ry=11)
    for pid, side in (("wing_l", -1), ("wing_r", 1)):
        x = 110 + side * 30
        d = (f"M{x} 112 C{x + side * 28} 92 {x + side * 56} 84 {x + side * 74} 96 "
             f"C{x + side * 74} 112 {x + side * 72} 122 {x + side * 68} 134 "
             f"L{x + side * 60} 128 L{x + side * 58} 146 L{x + side * 46} 138 L{x + side * 42} 156 "
             f"L{x + side * 30} 146 L{x + side * 22} 164 Z")
        wing = pic.tone(d, FEATHER, FEATHER_SHADE, shift=(-5, -5))
        wing += pic.line(f"M{x} 112 C{x + side * 28} 96 {x + side * 54} 90 {x + side * 74} 96", 6,
                         OUTLINE)
        wing += pic.line(f"M{x} 112 C{x + side * 28} 96 {x + side * 54} 90 {x + side * 74} 96", 3,
                         BONE)
        pic.part(pid, (x, 112), "body", wing)
    for pid, x in (("foot_l", 96), ("foot_r", 124)):
        claw = pic.line(f"M{x} 170 L{x} 186", 7, OUTLINE) + pic.line(f"M{x} 170 L{x} 186", 3, GOLD)
        claw += pic.line(f"M{x} 186 L{x - 8} 194 M{x} 186 L{x} 196 M{x} 186 L{x + 8} 194", 5,
                         OUTLINE)
        pic.part(pid, (x, 176), "body", claw)
    body = pic.tone("M78 126 C78 104 94 96 110 96 C126 96 142 104 142 126 L138 166 C128 178 92 178 "
                    "82 166 Z", FEATHER, FEATHER_SHADE, shift=(-6, -6),
                    extra="".join(pic.line(f"M{x} {y} L{x + 6} {y + 10} L{x + 12} {y}", 3,
                                           FEATHER_SHADE) for x, y in
                                  ((88, 130), (104, 140), (120, 130), (96, 154), (114, 156))))
    body += pic.tone("M84 104 C94 92 126 92 136 104 L132 116 L124 108 L118 118 L110 108 L102 118 "
                     "L96 108 L88 116 Z", "#f3ead8", "#c9b994", shift=(-3, -3), ink=4)
    pic.part("body", (110, 176), None, body)
    pic.bone("body2", (110, 140), "body")
    neck = pic.tone(rrect(98, 70, 24, 40, 10), NECK, NECK_SHADE, shift=(-3, -3), ink=4)
    pic.part("neck", (110, 104), "body", neck)
    head = pic.tone("M80 58 C80 34 94 24 110 24 C126 24 140 34 140 58 C140 72 130 80 110 80 C90 80 "
                    "80 72 80 58 Z", BONE, BONE_SHADE, shift=(-5, -5))
    big = 'transform="translate(110 62) scale(1.3) translate(-110 -62)"'
    pic.part("head", (110, 76), "neck", f"<g {big}>{head}</g>")
    beak = pic.tone("M100 58 C100 50 120 50 120 58 L122 78 C120 90 112 96 106 96 C110 88 110 82 "
                    "100 74 Z", GOLD, GOLD_SHADE, shift=(-3, -3), ink=4)
    pic.part("jaw", (110, 60), "head", f"<g {big}>{beak}</g>")
    pic.part("eyes", (110, 52), "head", f"<g {big}>{pic.embers([(94, 52), (126, 52)], 7)}</g>")
    pic.bone("Target", (110, 130))
    wings = ["wing_l", "wing_r"]

    def beat(duration, times, angle=30, lift=0):
        rows_l, rows_r = [[0, 0, "linear"]], [[0, 0, "linear"]]
        step = duration / (times * 2)
        for i in range(times):
            rows_l += [[round(step * (2 * i + 1), 3), -angle, "inOutSine"],
                       [round(step * (2 * i + 2), 3), angle * 0.3, "inOutSine"]]
            rows_r += [[round(step * (2 * i + 1), 3), angle, "inOutSine"],
                       [round(step * (2 * i + 2), 3), -angle * 0.3, "inOutSine"]]
        return {"wing_l": {"rotate": keys(*rows_l)}, "wing_r": {"rotate": keys(*rows_r)}}

    parts = ["shadow", "wing_l", "wing_r", "foot_l", "foot_r", "body", "neck", "head", "jaw", "eyes"]
    sky = -260
    fly_in = merge(beat(1.0, 4, 40), {
        "body": {"translate": keys([0, 0, sky, "linear"], [0.8, 0, -10, "outQuad"],
                                   [0.9, 0, 4, "inQuad"], [1.0, 0, 0, "outBack"])},
        "shadow": {"scale": keys([0, 0.2, 0.2, "linear"], [0.8, 1, 1, "outQuad"])}},
        fade_all(parts, 0, 0.3, "outQuad", 0, 1))
    fly_out = merge(beat(1.0, 4, 40), {
        "body": {"translate": keys([0, 0, 0, "linear"], [0.2, 0, 8, "outQuad"],
                                   [1.0, 0, sky, "inQuad"])},
        "shadow": {"scale": keys([0, 1, 1, "linear"], [0.9, 0.2, 0.2, "inQuad"])}},
        fade_all(parts, 0.7, 1.0))
    flying = merge(beat(1.4, 5, 40), {
        "body": {"translate": keys([0, 0, 0, "linear"], [0.2, 0, 8, "outQuad"],
                                   [0.7, 0, -60, "outQuad"], [1.4, 60, sky, "inQuad"]),
                 "rotate": keys([0, 0, "linear"], [0.7, -8, "inOutSine"], [1.4, 12, "inQuad"])},
        "shadow": {"scale": keys([0, 1, 1, "linear"], [1.2, 0.2, 0.2, "inQuad"])}},
        fade_all(parts, 1.0, 1.4))
    idle01 = merge(breath(1.6), {"neck": {"rotate": keys([0, 0, "linear"], [0.8, 4, "inOutSine"],
                                                         [1.6, 0, "inOutSine"])},
                                 "head": {"rotate": keys([0, 0, "linear"], [0.4, -6, "inOutSine"],
                                                         [1.2, 6, "inOutSine"], [1.6, 0, "inOutSine"])}})
    idle02 = merge(breath(2.0), {
        "neck": {"rotate": keys([0, 0, "linear"], [0.4, -30, "inOutSine"], [1.4, -30, "linear"],
                                [2.0, 0, "inOutSine"])},
        "head": {"rotate": keys([0, 0, "linear"], [0.4, -20, "inOutSine"], [0.6, -30, "inOutSine"],
                                [0.8, -20, "inOutSine"], [1.0, -30, "inOutSine"],
                                [1.4, -20, "inOutSine"], [2.0, 0, "inOutSine"])},
        "wing_l": {"rotate": keys([0, 0, "linear"], [0.4, -14, "inOutSine"], [1.4, -14, "linear"],
                                  [2.0, 0, "inOutSine"])}})
    idle03 = merge(beat(1.6, 2, 50), {
        "neck": {"translate": keys([0, 0, 0, "linear"], [0.3, 0, -16, "outBack"],
                                   [1.2, 0, -16, "linear"], [1.6, 0, 0, "inOutSine"])},
        "jaw": {"rotate": keys([0, 0, "linear"], [0.3, 16, "outQuad"], [0.5, 4, "inOutQuad"],
                               [0.7, 16, "inOutQuad"], [1.2, 0, "inOutQuad"])},
        "eyes": {"scale": keys([0, 1, 1, "linear"], [0.3, 1.4, 1.4, "outBack"],
                               [1.2, 1.4, 1.4, "linear"], [1.6, 1, 1, "inOutSine"])}})
    swoop = merge(beat(1.0, 2, 30), {
        "neck": {"translate": keys([0, 0, 0, "linear"], [0.3, 0, -10, "outQuad"],
                                   [0.45, 0, 16, "inQuad"], [1.0, 0, 0, "inOutQuad"])},
        "jaw": {"rotate": keys([0, 0, "linear"], [0.4, 20, "outQuad"], [0.8, 0, "inOutQuad"])},
        "body": {"scale": keys([0, 1, 1, "linear"], [0.3, 0.94, 1.08, "outQuad"],
                               [0.45, 1.08, 0.92, "inQuad"], [0.8, 1, 1, "outBack"])}})
    death = merge(collapse(1.3, fade=False), beat(0.6, 2, 30), {
        "neck": {"rotate": keys([0, 0, "linear"], [0.8, 60, "inQuad"])},
        "wing_l": {"rotate": keys([0, 0, "linear"], [0.6, -30, "inOutSine"], [1.0, 40, "inQuad"])},
        "wing_r": {"rotate": keys([0, 0, "linear"], [0.6, 30, "inOutSine"], [1.0, -40, "inQuad"])}},
        fade_all(parts, 0.9, 1.3))
    finish(pic, {
        "in": clip(1.0, fly_in),
        "out": clip(1.0, fly_out),
        "flying": clip(1.4, flying),
        "idle01": clip(1.6, idle01),
        "idle02": clip(2.0, idle02),
        "idle03": clip(1.6, idle03),
        "attack": clip(1.0, swoop, events=[[0.45, "hit"]]),
        "damage": clip(0.5, merge(flinch(), {"neck": {"rotate": keys(
            [0, 0, "linear"], [0.06, 14, "outQuad"], [0.45, 0, "outBack"])}})),
        "death": clip(1.3, death),
    })


# The small enemies that come with the bosses: drawn like the skeleton guardian, one cell tall,
# with the enemy clips (five idles and the flinch).


def enemy_clips():
    clips = enemy_idles()
    clips["getdamage"] = clip(0.5, flinch())
    return clips


def skeleton_ram():
    pic = Picture("skeleton_ram",
                  "The ram: a skeleton in a horned iron helm carrying a battering log capped with "
                  "an iron ram's head, crushing what stands in its way.", "skeleton_ram",
                  folder="enemies")
    body = small_skeleton(pic)
    body += pic.tone(poly((90, 170), (130, 170), (128, 186), (110, 190), (92, 186)), LEATHER,
                     LEATHER_SHADE, shift=(-3, -3), ink=4)
    body += pic.line("M86 130 L136 176", 8, OUTLINE) + pic.line("M86 130 L136 176", 4, LEATHER)
    pic.part("body", (110, 184), None, body)
    pic.bone("body2", (110, 150), "body")
    small_skull(pic)
    helm = ""
    for side in (-1, 1):
        x = 110 + side * 44
        helm += pic.tone(f"M{x} 62 C{x + side * 30} 50 {x + side * 46} 66 {x + side * 40} 88 "
                         f"C{x + side * 34} 102 {x + side * 16} 100 {x + side * 14} 86 "
                         f"C{x + side * 22} 90 {x + side * 30} 84 {x + side * 26} 74 "
                         f"C{x + side * 22} 66 {x + side * 10} 70 {x} 74 Z", BONE, BONE_SHADE,
                         shift=(-2, -2), ink=4)
    helm += pot_helm(pic, IRON, IRON_SHADE)
    pic.part("helmet", (110, 70), "head", helm)
    log = pic.tone("M30 150 C30 138 40 134 52 134 L170 134 C182 134 190 140 190 150 C190 160 182 "
                   "166 170 166 L52 166 C40 166 30 162 30 150 Z", WOOD, WOOD_SHADE, shift=(-4, -4),
                   extra=pic.line("M70 142 L110 142 M120 158 L160 158", 3, OUTLINE, 0.4))
    log += pic.tone("M16 150 C16 130 30 122 46 124 L56 128 L56 172 L46 176 C30 178 16 170 16 150 Z",
                    IRON, IRON_SHADE, shift=(-3, -3), shine="M24 140 C28 132 34 128 42 128")
    log += pic.tone("M30 130 C20 112 40 100 52 112 C44 112 40 120 44 128 Z", BONE, BONE_SHADE,
                    shift=(-2, -2), ink=3)
    log += pic.embers([(30, 146)], 4, socket=False)
    log += pic.tone(rrect(96, 130, 12, 40, 4), IRON, IRON_SHADE, shift=(-2, -2), ink=3)
    log += paw(pic, 74, 152) + paw(pic, 150, 152)
    pic.part("shield", (110, 150), "body", log)
    pic.bone("Target", (110, 130))
    finish(pic, enemy_clips())


def skeleton_body_snatcher():
    pic = Picture("skeleton_body_snatcher",
                  "The body snatcher: a hunched grave robber in a tattered violet hood with a "
                  "lumpy sack over its shoulder and a shepherd's hook; it throws its bonds at units "
                  "and turns them.", "skeleton_body_snatcher", folder="enemies")
    pic.shadow(rx=50, ry=10)
    foot(pic, "foot_l", 96, 190)
    foot(pic, "foot_r", 124, 190)
    cloak = pic.tone("M76 120 C88 110 132 110 144 120 L156 184 C146 192 132 186 124 192 C116 186 "
                     "104 186 96 192 C88 186 74 192 64 184 Z", "#6b4f8a", "#45325e", shift=(-5, -5),
                     extra=pic.line("M110 122 L110 188 M92 126 L84 184 M128 126 L136 184", 3,
                                    OUTLINE, 0.35))
    cloak += pic.tone(rrect(78, 150, 64, 10, 4), LEATHER, LEATHER_SHADE, shift=(-2, -2), ink=3)
    cloak += pic.tone(rrect(104, 148, 12, 14, 3), GOLD, GOLD_SHADE, shift=(-1, -1), ink=3)
    pic.part("body", (110, 186), None, cloak)
    pic.bone("body2", (110, 150), "body")
    pic.part("head", (110, 124), "body", skull_head(pic, 110, 88, 0.9, cracks=False))
    pic.part("jaw", (110, 120), "head", jaw_part(pic, 110, 88, 0.9))
    pic.part("eyes", (110, 94), "head", pic.embers([(90, 94), (130, 94)], 8.5, "#d08cff"))
    hood = pic.tone("M54 104 C48 60 74 30 108 28 C140 26 168 52 166 104 C158 84 140 70 110 70 "
                    "C82 70 62 84 54 104 Z", "#6b4f8a", "#45325e", shift=(-6, -5),
                    shine="M72 60 C80 46 92 38 104 36")
    hood += pic.tone("M130 34 C146 20 166 24 172 40 C160 36 150 40 144 48 Z", "#6b4f8a", "#45325e",
                     shift=(-2, -2), ink=4)
    hood += pic.flat("M64 96 L60 110 L70 102 Z M156 96 L160 110 L150 102 Z", "#45325e")
    pic.part("helmet", (110, 70), "head", hood)
    sack = pic.tone("M34 124 C30 100 46 86 64 90 C80 94 88 112 84 132 C80 150 62 158 48 152 C38 "
                    "146 36 136 34 124 Z", "#c9a27e", "#8f6d50", shift=(-5, -5),
                    extra=pic.line("M46 110 L56 118 M52 132 L64 128", 3, "#8f6d50"))
    sack += pic.line("M64 90 C72 80 80 76 88 80", 6, OUTLINE) + pic.line("M64 90 C72 80 80 76 88 80",
                                                                         2.5, LEATHER)
    sack += paw(pic, 80, 138)
    pic.part("shield", (70, 130), "body", sack)
    hook = pic.line("M160 184 L160 54 C160 30 186 30 186 50 C186 62 176 66 170 60", 11)
    hook += pic.line("M160 184 L160 54 C160 30 186 30 186 50 C186 62 176 66 170 60", 5, WOOD)
    hook += pic.line("M152 110 C140 120 146 134 158 130 C170 126 168 112 156 116", 4, "#c9a27e")
    hook += paw(pic, 160, 150)
    pic.part("weapon", (160, 150), "body", hook)
    pic.bone("Target", (110, 130))
    finish(pic, enemy_clips())


def vines():
    """The vine overlay, one picture per thickness: thin shoots for the first, a thorny tangle
    with leaves for the second. Both leave the middle open so the unit under them shows."""
    for tier, (width, leaves, thorns) in ((1, (7, 3, False)), (2, (11, 6, True))):
        pic = Picture(f"vine_{tier}", "", "", folder="obstacles", size=140)
        stems = ["M10 130 C30 110 16 84 30 66 C44 48 26 26 44 10",
                 "M130 130 C110 112 126 86 110 66 C96 48 116 28 98 8",
                 "M6 100 C34 104 46 126 72 132 C96 138 116 120 136 124"]
        if tier == 2:
            stems += ["M134 36 C112 36 100 20 78 16 C56 12 44 28 18 24"]
        body = ""
        for d in stems:
            body += pic.line(d, width + 5) + pic.line(d, width, "#4fc23a") + pic.line(
                d, max(2, width - 6), "#a2e66f", 0.8)
        spots = [(30, 66), (110, 66), (72, 132), (44, 10), (98, 8), (18, 112), (122, 118),
                 (78, 16), (130, 40)][:leaves + (3 if tier == 2 else 0)]
        for i, (x, y) in enumerate(spots):
            angle = (i * 70) % 360
            leaf = (f'<g transform="rotate({angle} {x} {y})">' +
                    pic.tone(f"M{x} {y} C{x + 8} {y - 14} {x + 22} {y - 14} {x + 28} {y} C{x + 22} "
                             f"{y + 10} {x + 8} {y + 10} {x} {y} Z", "#4fc23a", "#2a8a2e",
                             shift=(-2, -2), ink=3) + "</g>")
            body += leaf
        if thorns:
            for x, y in ((22, 92), (38, 40), (118, 92), (104, 40), (50, 120), (96, 128), (60, 18)):
                body += pic.tone(poly((x - 4, y + 3), (x, y - 8), (x + 4, y + 3)), "#efe6d2",
                                 "#bfb296", shift=(-1, -1), ink=2.5)
        text = (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"'
                f' width="140" height="140" viewBox="0 0 140 140">\n'
                f'  <!-- Vines grown over a unit, thickness {tier}. Written by '
                f'tools/art/make_bosses.py: change it there. -->\n'
                f'  <defs>{"".join(pic.defs)}</defs>\n'
                f'  <g transform="translate(70 70) scale(0.86) translate(-70 -70)">{body}</g>\n'
                f'</svg>\n')
        with open(os.path.join(ROOT_ART, "obstacles", f"vine_{tier}.svg"), "w") as out:
            out.write(text)


CHARACTERS = [huge_guardian, yin, yang, mini_guardian, huge_shielder, whitewalker, dragon_tamer,
              huge_chameleon, siege_machine, huge_patrol, reanimator, mole,
              siege_master, siege_master_ram, siege_master_defender, catadragon,
              catadragon_nest, baby_dragon, vulture, skeleton_ram,
              skeleton_body_snatcher, vines]


def main():
    wanted = set(sys.argv[1:])
    for make in CHARACTERS:
        if not wanted or make.__name__ in wanted:
            make()


if __name__ == "__main__":
    main()
