"""Small helpers shared by the world map's art scripts: the house outline, two-tone shapes (the
shade colour, the main colour shifted up and left and clipped to the shape, the outline on top)
and writing an SVG file."""
import os

OUTLINE = "#2b2135"


class Svg:
    """One picture being written: its defs and its body, in document order."""

    def __init__(self, width, height, comment, view=None):
        self.width = width
        self.height = height
        self.view = view or (0, 0, width, height)
        self.comment = comment
        self.defs = []
        self.body = []
        self._ids = 0

    def uid(self, stem):
        self._ids += 1
        return f"{stem}{self._ids}"

    def add(self, text):
        self.body.append(text)

    def shaded(self, d, main, shade, shift=(-5, -5), stroke=5, extra="", outline=OUTLINE,
               light=None, transform=""):
        """A path in two tones with its outline; `light` adds a thin lit rim along the top left."""
        sid = self.uid("s")
        self.defs.append(f'<path id="{sid}" d="{d}"/>')
        self.defs.append(f'<clipPath id="{sid}c"><use href="#{sid}"/></clipPath>')
        tr = f' transform="{transform}"' if transform else ""
        out = [f'<g{tr}>', f'<use href="#{sid}" fill="{shade}"/>',
               f'<g clip-path="url(#{sid}c)"><use href="#{sid}" fill="{main}" '
               f'transform="translate({shift[0]} {shift[1]})"/>']
        if light:
            out.append(f'<use href="#{sid}" fill="{light}" transform="translate({shift[0] * 2} '
                       f'{shift[1] * 2})" opacity="0"/>')
        out.append(extra)
        out.append('</g>')
        if stroke:
            out.append(f'<use href="#{sid}" fill="none" stroke="{outline}" stroke-width="{stroke}" '
                       f'stroke-linejoin="round" stroke-linecap="round"/>')
        out.append('</g>')
        self.add("".join(out))
        return sid

    def text(self):
        vx, vy, vw, vh = self.view
        return (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
                f'width="{self.width}" height="{self.height}" viewBox="{vx} {vy} {vw} {vh}">\n'
                f'  <!-- {self.comment} -->\n'
                f'  <defs>\n    ' + "\n    ".join(self.defs) + '\n  </defs>\n  ' +
                "\n  ".join(self.body) + '\n</svg>\n')

    def write(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as out:
            out.write(self.text())


def circle_d(cx, cy, r):
    return (f"M{cx - r} {cy} A{r} {r} 0 1 1 {cx + r} {cy} A{r} {r} 0 1 1 {cx - r} {cy} Z")


def ellipse_d(cx, cy, rx, ry):
    return (f"M{cx - rx} {cy} A{rx} {ry} 0 1 1 {cx + rx} {cy} A{rx} {ry} 0 1 1 {cx - rx} {cy} Z")


def star_d(cx, cy, r_out, r_in, points=5, rotation=-90):
    import math
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rotation + i * 180 / points)
        pts.append(f"{cx + r * math.cos(a):.1f} {cy + r * math.sin(a):.1f}")
    return "M" + " L".join(pts) + " Z"
