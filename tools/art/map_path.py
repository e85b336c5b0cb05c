"""The geometry of a chapter page's road: a smooth curve through control points (Catmull-Rom),
sampled evenly along its length, so that the painting and the level holders agree."""
import math


def catmull_rom(points, steps=24):
    """Dense points of the curve through `points` (page coordinates)."""
    pts = [points[0]] + list(points) + [points[-1]]
    out = []
    for i in range(1, len(pts) - 2):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[i + 1], pts[i + 2]
        for s in range(steps):
            t = s / steps
            t2, t3 = t * t, t * t * t
            out.append(tuple(0.5 * ((2 * p1[k]) + (-p0[k] + p2[k]) * t +
                                    (2 * p0[k] - 5 * p1[k] + 4 * p2[k] - p3[k]) * t2 +
                                    (-p0[k] + 3 * p1[k] - 3 * p2[k] + p3[k]) * t3)
                             for k in range(2)))
    out.append(tuple(points[-1]))
    return out


class Curve:
    def __init__(self, control):
        self.points = catmull_rom(control)
        self.lengths = [0.0]
        for a, b in zip(self.points, self.points[1:]):
            self.lengths.append(self.lengths[-1] + math.dist(a, b))

    @property
    def length(self):
        return self.lengths[-1]

    def at(self, s):
        """The point at arc length s."""
        s = max(0.0, min(self.length, s))
        for i in range(1, len(self.lengths)):
            if self.lengths[i] >= s:
                a, b = self.points[i - 1], self.points[i]
                span = self.lengths[i] - self.lengths[i - 1] or 1
                t = (s - self.lengths[i - 1]) / span
                return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)
        return self.points[-1]

    def nearest_s(self, y):
        """The arc length of the first point at or above height y."""
        for i, p in enumerate(self.points):
            if p[1] >= y:
                return self.lengths[i]
        return self.length

    def distance(self, x, y):
        return min(math.dist((x, y), p) for p in self.points)
