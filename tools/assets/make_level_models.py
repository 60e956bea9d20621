#!/usr/bin/python3
"""Makes the box models the start levels build from, under data/models/:

    floor.obj   20 x 0.5 x 20 slab          wall.obj    20 x 4 x 0.5
    crate.obj   1 x 1 x 1 crate              pillar.obj  1 x 4 x 1
    gun.obj     0.06 x 0.06 x 0.16 barrel     step.obj    2 x 0.5 x 2

Each is an axis-aligned box centred on its origin, so a level gives its box
collider the same half extents. Texture coordinates repeat once per unit of
length (the textures wrap), and every model uses the matte material of
matte.mtl. Run from anywhere:
    /usr/bin/python3 tools/assets/make_level_models.py
"""
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "models")
MODELS = {
    "floor": (10, 0.25, 10),
    "wall": (10, 2, 0.25),
    "crate": (0.5, 0.5, 0.5),
    "pillar": (0.5, 2, 0.5),
    "gun": (0.03, 0.03, 0.08),
    "step": (1, 0.25, 1),
}
# Four corners counter-clockwise seen from outside, the normal, and which two
# axes span the face (for the texture coordinates).
FACES = [
    ([(1, 0, 0), (1, 1, 0), (1, 1, 1), (1, 0, 1)], (1, 0, 0), (2, 1)),
    ([(0, 0, 1), (0, 1, 1), (0, 1, 0), (0, 0, 0)], (-1, 0, 0), (2, 1)),
    ([(0, 1, 0), (0, 1, 1), (1, 1, 1), (1, 1, 0)], (0, 1, 0), (0, 2)),
    ([(0, 0, 1), (0, 0, 0), (1, 0, 0), (1, 0, 1)], (0, -1, 0), (0, 2)),
    ([(0, 0, 1), (1, 0, 1), (1, 1, 1), (0, 1, 1)], (0, 0, 1), (0, 1)),
    ([(1, 0, 0), (0, 0, 0), (0, 1, 0), (1, 1, 0)], (0, 0, -1), (0, 1)),
]
MATERIAL = """# The start levels' surface: white diffuse (the texture gives the colour), a soft highlight.
newmtl matte
Ka 1 1 1
Kd 1 1 1
Ks 0.3 0.3 0.3
Ns 0.1
d 1
"""


def box_obj(name, half):
    lines = [f"# {name}: box of half extents {half[0]} {half[1]} {half[2]} (tools/assets/make_level_models.py)",
             "mtllib matte.mtl"]
    positions, uvs, normals, faces = [], [], [], []
    for corners, normal, (u_axis, v_axis) in FACES:
        normals.append(normal)
        indices = []
        for corner in corners:
            p = tuple(half[a] if corner[a] else -half[a] for a in range(3))
            positions.append(p)
            uvs.append((p[u_axis] + half[u_axis], p[v_axis] + half[v_axis]))
            indices.append(len(positions))
        n = len(normals)
        a, b, c, d = indices
        faces += [(a, b, c, n), (a, c, d, n)]
    lines += [f"v {x:g} {y:g} {z:g}" for x, y, z in positions]
    lines += [f"vt {u:g} {v:g}" for u, v in uvs]
    lines += [f"vn {x:g} {y:g} {z:g}" for x, y, z in normals]
    lines += [f"f {a}/{a}/{n} {b}/{b}/{n} {c}/{c}/{n}" for a, b, c, n in faces]
    return "\n".join(lines) + "\n"


def main():
    os.makedirs(ROOT, exist_ok=True)
    with open(os.path.join(ROOT, "matte.mtl"), "w") as out:
        out.write(MATERIAL)
    for name, half in MODELS.items():
        with open(os.path.join(ROOT, name + ".obj"), "w") as out:
            out.write(box_obj(name, half))
        print("wrote", os.path.join("data/models", name + ".obj"))


if __name__ == "__main__":
    main()
