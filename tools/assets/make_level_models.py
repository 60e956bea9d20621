#!/usr/bin/python3
"""Makes the box models the levels build from, under data/models/:

    floor.obj    20 x 0.5 x 20 slab          wall.obj     20 x 4 x 0.5
    crate.obj    1 x 1 x 1 crate              pillar.obj   1 x 4 x 1
    step.obj     2 x 0.5 x 2
        (texture repeated once per unit of length)
    gun.obj      the gun seen in the lower right corner: body, barrel, grip, sight
                 and a glowing stripe along the body, pointing along -z; drawn in
                 front of its small box collider, which stays 0.06 x 0.06 x 0.16
    block.obj    1 x 1 x 1 unit cube (scale it; the texture once over each face)
    sign.obj     2 x 1 x 0.05 board, the texture once over its front (+z); the
                 edges and back take the texture's lower left corner (the frame)
    plate.obj    1.5 x 0.1 x 1.5 pressure plate, the texture over the top
    door.obj     2 x 3 x 0.2 door, the texture over front and back
    exit.obj     exit frame 2.4 wide, 3.2 high, 0.3 deep, open in the middle,
                 standing on its origin: the lintel shows the texture's upper
                 quarter (front and back), the posts its lower part
    panel.obj    1 x 0.05 x 1 ceiling panel, the texture over its underside
    platform.obj 2 x 0.3 x 2 platform, the texture once over each face

All but exit.obj and gun.obj are centred on their origin, so a level gives its box collider
the same half extents. Every face is two counter-clockwise triangles seen from
outside with its outward normal; images read upright seen from outside (the
loader puts v = 0 at the image's bottom). Every model uses the matte material of
matte.mtl. Run from anywhere:
    /usr/bin/python3 tools/assets/make_level_models.py
"""
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "models")

MATERIAL = """# The levels' surface: white diffuse (the texture gives the colour), a soft highlight.
newmtl matte
Ka 1 1 1
Kd 1 1 1
Ks 0.3 0.3 0.3
Ns 0.1
d 1
"""

# The six faces: outward normal and the direction that is "up" in the image
# seen from outside (y for the sides, -z on top, +z underneath).
FACES = {
    "+x": ((1, 0, 0), (0, 1, 0)),
    "-x": ((-1, 0, 0), (0, 1, 0)),
    "+y": ((0, 1, 0), (0, 0, -1)),
    "-y": ((0, -1, 0), (0, 0, 1)),
    "+z": ((0, 0, 1), (0, 1, 0)),
    "-z": ((0, 0, -1), (0, 1, 0)),
}
WHOLE = (0.0, 0.0, 1.0, 1.0)


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


class Mesh:
    """Faces collected as (position, uv, normal) corners, written as one OBJ."""

    def __init__(self):
        self.positions, self.uvs, self.normals, self.faces = [], [], [], []

    def box(self, lo, hi, uv_of_face):
        """An axis-aligned box; uv_of_face(face) gives a (u0, v0, u1, v1) rectangle
        the face spans, or "unit" to repeat the texture once per unit of length."""
        for face, (normal, up) in FACES.items():
            right = cross(up, normal)
            axis = [i for i in range(3) if normal[i]][0]
            side = hi[axis] if normal[axis] > 0 else lo[axis]
            # The face's corners ordered by (right, up): counter-clockwise from outside.
            span = [(lo[i], hi[i]) for i in range(3)]
            corners = []
            for r, u in ((0, 0), (1, 0), (1, 1), (0, 1)):
                p = [0.0, 0.0, 0.0]
                p[axis] = side
                for direction, t in ((right, r), (up, u)):
                    i = [k for k in range(3) if direction[k]][0]
                    low, high = span[i]
                    p[i] = (high if t else low) if direction[i] > 0 else (low if t else high)
                corners.append(tuple(p))
            rect = uv_of_face(face)
            self.normals.append(normal)
            n = len(self.normals)
            r0 = min(dot(c, right) for c in corners)
            u0 = min(dot(c, up) for c in corners)
            width = max(dot(c, right) for c in corners) - r0
            height = max(dot(c, up) for c in corners) - u0
            indices = []
            for c in corners:
                s, t = (dot(c, right) - r0) / width, (dot(c, up) - u0) / height
                if rect == "unit":
                    uv = (s * width, t * height)
                else:
                    uv = (rect[0] + s * (rect[2] - rect[0]), rect[1] + t * (rect[3] - rect[1]))
                self.positions.append(c)
                self.uvs.append(uv)
                indices.append(len(self.positions))
            a, b, c, d = indices
            self.faces += [(a, b, c, n), (a, c, d, n)]

    def text(self, title):
        lines = [f"# {title} (tools/assets/make_level_models.py)", "mtllib matte.mtl"]
        lines += [f"v {x:g} {y:g} {z:g}" for x, y, z in self.positions]
        lines += [f"vt {u:g} {v:g}" for u, v in self.uvs]
        lines += [f"vn {x:g} {y:g} {z:g}" for x, y, z in self.normals]
        lines += [f"f {a}/{a}/{n} {b}/{b}/{n} {c}/{c}/{n}" for a, b, c, n in self.faces]
        return "\n".join(lines) + "\n"


def centred(half, uv_of_face):
    mesh = Mesh()
    mesh.box(tuple(-h for h in half), tuple(half), uv_of_face)
    return mesh


def only(faces, rect, elsewhere):
    """The rectangle on the named faces, `elsewhere` on the others."""
    return lambda face: rect if face in faces else elsewhere


# Spots of a single colour in the textures, for edges nobody reads.
SIGN_FRAME = (0.004, 0.004, 0.008, 0.008)     # the sign's frame, lower left
PANEL_FRAME = (0.01, 0.01, 0.04, 0.04)        # the grey rim round the diffuser
PLATE_RIM = (0.0, 0.0, 1.0, 0.06)             # the hazard ring's lower rows
DOOR_EDGE = (0.005, 0.3, 0.02, 0.7)           # the dark left frame
EXIT_BANNER = (0.0, 0.75, 1.0, 1.0)           # upper quarter: EXIT and the arrow
EXIT_CHEVRONS = (0.22, 0.0, 0.78, 0.72)       # chevrons pointing up
EXIT_BODY = (0.02, 0.05, 0.15, 0.7)           # plain amber


GUN_METAL = (0.0, 0.0, 1.0, 0.3)             # gun.png's dark metal
GUN_STRIPE = (0.0, 0.46, 1.0, 0.54)           # its light stripe, glowing in glow.png


def gun():
    """The gun in its rigid body's frame (the player holds that 0.2 right, 0.15 down
    and 0.1 ahead of the eye): everything lies ahead of the near plane and reaches
    from the screen's lower right corner towards its centre."""
    mesh = Mesh()
    metal = lambda face: GUN_METAL
    mesh.box((-0.03, -0.025, -0.36), (0.03, 0.035, -0.10), metal)      # body
    mesh.box((-0.013, 0.0, -0.55), (0.013, 0.026, -0.36), metal)       # barrel
    mesh.box((-0.022, -0.14, -0.2), (0.022, -0.025, -0.13), metal)     # grip
    mesh.box((-0.006, 0.035, -0.2), (0.006, 0.05, -0.15), metal)       # sight
    mesh.box((-0.032, 0.005, -0.34), (0.032, 0.015, -0.14), lambda face: GUN_STRIPE)
    return mesh


def exit_frame():
    mesh = Mesh()
    post_top, depth = 2.6, 0.15
    for x0, x1 in ((-1.2, -0.9), (0.9, 1.2)):
        mesh.box((x0, 0.0, -depth), (x1, post_top, depth), lambda face: EXIT_CHEVRONS)
    mesh.box((-1.2, post_top, -depth), (1.2, 3.2, depth), only(("+z", "-z"), EXIT_BANNER, EXIT_BODY))
    return mesh


MODELS = {
    "floor": (lambda: centred((10, 0.25, 10), lambda face: "unit"), "box of half extents 10 0.25 10"),
    "wall": (lambda: centred((10, 2, 0.25), lambda face: "unit"), "box of half extents 10 2 0.25"),
    "crate": (lambda: centred((0.5, 0.5, 0.5), lambda face: "unit"), "box of half extents 0.5 0.5 0.5"),
    "pillar": (lambda: centred((0.5, 2, 0.5), lambda face: "unit"), "box of half extents 0.5 2 0.5"),
    "gun": (gun, "body, barrel, grip, sight and glowing stripe, pointing along -z"),
    "step": (lambda: centred((1, 0.25, 1), lambda face: "unit"), "box of half extents 1 0.25 1"),
    "block": (lambda: centred((0.5, 0.5, 0.5), lambda face: WHOLE), "unit cube, half extents 0.5, texture once per face"),
    "sign": (lambda: centred((1, 0.5, 0.025), only(("+z",), WHOLE, SIGN_FRAME)), "sign board 2 x 1 x 0.05, front +z"),
    "plate": (lambda: centred((0.75, 0.05, 0.75), only(("+y",), WHOLE, PLATE_RIM)), "pressure plate 1.5 x 0.1 x 1.5"),
    "door": (lambda: centred((1, 1.5, 0.1), only(("+z", "-z"), WHOLE, DOOR_EDGE)), "door 2 x 3 x 0.2"),
    "exit": (exit_frame, "exit frame 2.4 x 3.2 x 0.3 standing on its origin, open in the middle"),
    "panel": (lambda: centred((0.5, 0.025, 0.5), only(("-y",), WHOLE, PANEL_FRAME)), "ceiling panel 1 x 0.05 x 1, lit underside"),
    "platform": (lambda: centred((1, 0.15, 1), lambda face: WHOLE), "platform 2 x 0.3 x 2"),
}


def main():
    os.makedirs(ROOT, exist_ok=True)
    with open(os.path.join(ROOT, "matte.mtl"), "w") as out:
        out.write(MATERIAL)
    for name, (make, title) in MODELS.items():
        with open(os.path.join(ROOT, name + ".obj"), "w") as out:
            out.write(make().text(f"{name}: {title}"))
        print("wrote", os.path.join("data/models", name + ".obj"))


if __name__ == "__main__":
    main()
