"""Helpers for the skeleton army's characters: two-tone shapes with the thick outline, path
templates that scale without thickening their outline, ember eyes, and a picture that writes one
rig's SVG (its top-level groups are the rig's parts) and its clip file."""
import json
import os
import re

OUTLINE = "#2b2135"
BONE, BONE_SHADE = "#efe6d2", "#bfb296"
IRON, IRON_SHADE = "#7d6b74", "#564852"
RUST = "#b0643a"
WOOD, WOOD_SHADE = "#9a7656", "#66493a"
EMBER, EMBER_CORE = "#ff9a3c", "#fff1b8"
STEEL, STEEL_SHADE = "#dfe7f0", "#8e9fb8"
GOLD, GOLD_SHADE = "#ffd45a", "#d89a1e"
LEATHER, LEATHER_SHADE = "#9a6040", "#6c3f2b"

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "art")

_NUMBER = re.compile(r"-?\d+(?:\.\d+)?")


def tpath(template, dx=0, dy=0, sx=1, sy=None):
    """A path of absolute M, L, C, Q and Z commands, scaled about its own (0, 0) and moved."""
    sy = sx if sy is None else sy
    out = []
    index = 0
    for token in re.findall(r"[MLCQZ]|-?\d+(?:\.\d+)?", template):
        if token.isalpha():
            out.append(token)
            continue
        value = float(token)
        value = value * sx + dx if index % 2 == 0 else value * sy + dy
        index += 1
        out.append(f"{value:.1f}".rstrip("0").rstrip("."))
    return " ".join(out).replace(" Z", " Z")


def circle(cx, cy, r):
    return ellipse(cx, cy, r, r)


def ellipse(cx, cy, rx, ry):
    k = 0.5523
    return (f"M{cx - rx:.1f} {cy:.1f} C{cx - rx:.1f} {cy - ry * k:.1f} {cx - rx * k:.1f} "
            f"{cy - ry:.1f} {cx:.1f} {cy - ry:.1f} C{cx + rx * k:.1f} {cy - ry:.1f} {cx + rx:.1f} "
            f"{cy - ry * k:.1f} {cx + rx:.1f} {cy:.1f} C{cx + rx:.1f} {cy + ry * k:.1f} "
            f"{cx + rx * k:.1f} {cy + ry:.1f} {cx:.1f} {cy + ry:.1f} C{cx - rx * k:.1f} "
            f"{cy + ry:.1f} {cx - rx:.1f} {cy + ry * k:.1f} {cx - rx:.1f} {cy:.1f} Z")


def rrect(x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    return (f"M{x + r} {y} L{x + w - r} {y} Q{x + w} {y} {x + w} {y + r} L{x + w} {y + h - r} "
            f"Q{x + w} {y + h} {x + w - r} {y + h} L{x + r} {y + h} Q{x} {y + h} {x} {y + h - r} "
            f"L{x} {y + r} Q{x} {y} {x + r} {y} Z")


def poly(*points):
    return "M" + " L".join(f"{x} {y}" for x, y in points) + " Z"


def _paint(colour, attr="fill"):
    """A colour, or a team class (".team", ".team-dark", ".team-light")."""
    if colour.startswith("."):
        return f'class="{colour[1:]}"'
    return f'{attr}="{colour}"'


class Picture:
    """One character: a 220 px canvas whose board-cell centre is (110, 130), parts in document
    order. `clips` is the name of its clip file."""

    def __init__(self, name, comment, clips, folder="bosses", bones="Target body body2",
                 origin=(110, 130), size=220, skins=None):
        self.name, self.comment, self.clips_name = name, comment, clips
        self.folder, self.bones, self.origin, self.size, self.skins = (folder, bones, origin, size,
                                                                       skins)
        self.defs = [f'<filter id="glow" x="-1" y="-1" width="3" height="3">'
                     f'<feGaussianBlur stdDeviation="4"/></filter>',
                     f'<filter id="soft" x="-1" y="-1" width="3" height="3">'
                     f'<feGaussianBlur stdDeviation="7"/></filter>']
        self.parts = []
        self._ids = 0

    def uid(self, stem="s"):
        self._ids += 1
        return f"{stem}{self._ids}"

    # Shapes -------------------------------------------------------------------------------------

    def tone(self, d, main, shade, shift=(-5, -5), ink=5, shine=None, extra=""):
        """A path drawn in its shade, the main colour shifted up-left and clipped to it, then the
        outline. `shine` is a short white stroke (a path) laid on the lit side. `extra` is drawn
        inside the clip, over the main colour (rust spots, planks)."""
        sid = self.uid()
        self.defs.append(f'<path id="{sid}" d="{d}"/>')
        self.defs.append(f'<clipPath id="{sid}c"><use xlink:href="#{sid}"/></clipPath>')
        out = [f'<use xlink:href="#{sid}" {_paint(shade)}/>',
               f'<g clip-path="url(#{sid}c)"><use xlink:href="#{sid}" {_paint(main)} '
               f'transform="translate({shift[0]} {shift[1]})"/>{extra}</g>']
        if shine:
            out.append(f'<path d="{shine}" fill="none" stroke="#ffffff" stroke-width="4" '
                       f'stroke-linecap="round" opacity="0.5"/>')
        if ink:
            out.append(f'<use xlink:href="#{sid}" fill="none" stroke="{OUTLINE}" '
                       f'stroke-width="{ink}" stroke-linejoin="round"/>')
        return "".join(out)

    @staticmethod
    def flat(d, colour, opacity=1.0):
        op = f' opacity="{opacity}"' if opacity != 1 else ""
        return f'<path d="{d}" {_paint(colour)}{op}/>'

    @staticmethod
    def line(d, width=3, colour=OUTLINE, opacity=1.0):
        op = f' opacity="{opacity}"' if opacity != 1 else ""
        return (f'<path d="{d}" fill="none" {_paint(colour, "stroke")} stroke-width="{width}" '
                f'stroke-linecap="round" stroke-linejoin="round"{op}/>')

    @staticmethod
    def glow(d, colour, opacity=0.85, blur="glow"):
        return f'<path d="{d}" fill="{colour}" filter="url(#{blur})" opacity="{opacity}"/>'

    def embers(self, points, r=9, colour=EMBER, core=EMBER_CORE, socket=True, socket_r=None):
        """Glowing eyes in dark sockets: `points` are the eye centres."""
        out = []
        sr = socket_r or (r * 1.6, r * 1.5)
        for x, y in points:
            if socket:
                out.append(self.flat(ellipse(x, y, sr[0], sr[1]), OUTLINE))
        for x, y in points:
            out.append(self.glow(circle(x, y + 1, r), colour))
            out.append(self.flat(circle(x, y + 1, r * 0.62), colour))
            out.append(self.flat(circle(x - r * 0.12, y, r * 0.28), core))
        return "".join(out)

    def shadow(self, cx=110, cy=194, rx=60, ry=11):
        self.part("shadow", (cx, cy), None,
                  f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{OUTLINE}" '
                  f'opacity="0.22"/>')

    # Parts --------------------------------------------------------------------------------------

    def part(self, pid, pivot=None, parent=None, *items, classes=""):
        attrs = f' id="{pid}"'
        if parent:
            attrs += f' data-parent="{parent}"'
        if pivot:
            attrs += f' data-pivot="{pivot[0]} {pivot[1]}"'
        if classes:
            attrs += f' class="{classes}"'
        self.parts.append(f"  <g{attrs}>{''.join(items)}</g>")

    def bone(self, pid, pivot, parent=None):
        """An empty part that only places (a point the battle aims at or follows)."""
        self.part(pid, pivot, parent)

    def write(self, clips):
        folder = os.path.join(ROOT, self.folder)
        os.makedirs(folder, exist_ok=True)
        skins = f' data-skins="{" ".join(self.skins)}"' if self.skins else ""
        text = (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"\n'
                f'     width="{self.size}" height="{self.size}" viewBox="0 0 {self.size} {self.size}"\n'
                f'     data-origin="{self.origin[0]} {self.origin[1]}" data-clips="{self.clips_name}" '
                f'data-bones="{self.bones}"{skins}>\n'
                f'  <!-- {self.comment}\n'
                f'       Written by tools/art/make_bosses.py: change it there. -->\n'
                f'  <defs>\n    ' + "\n    ".join(self.defs) + '\n  </defs>\n' +
                "\n".join(self.parts) + "\n</svg>\n")
        with open(os.path.join(folder, self.name + ".svg"), "w") as out:
            out.write(text)
        write_clips(self.clips_name, clips)


def write_clips(name, clips):
    """One clip file; each clip on one line of tracks, so a diff shows which clip changed."""
    lines = ["{", '  "clips": {']
    items = list(clips.items())
    for i, (clip, data) in enumerate(items):
        body = json.dumps(data, separators=(", ", ": "))
        lines.append(f'    "{clip}": {body}' + ("," if i + 1 < len(items) else ""))
    lines += ["  }", "}"]
    path = os.path.join(ROOT, "clips", name + ".json")
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")


# Clip building -----------------------------------------------------------------------------------


def clip(duration, tracks, loop=False, events=None):
    out = {"duration": duration}
    if loop:
        out["loop"] = True
    out["tracks"] = tracks
    if events:
        out["events"] = events
    return out


def keys(*rows):
    """Key rows as lists: (time, values..., ease)."""
    return [list(row) for row in rows]


def merge(*track_sets):
    """Joins track dictionaries part by part (later channels win)."""
    out = {}
    for tracks in track_sets:
        for part, channels in tracks.items():
            out.setdefault(part, {}).update(channels)
    return out


def only(tracks, parts):
    """The tracks of the parts a rig has."""
    return {part: channels for part, channels in tracks.items() if part in parts}
