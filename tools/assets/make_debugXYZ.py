#!/usr/bin/python3
"""Makes the debug axis gizmo: data/models/debugXYZ.obj and data/textures/debugXYZ.png.

Three bars along +x, +y and +z from a small cube at the origin. The texture has
four colour bands (red X, green Y, blue Z, white origin); each bar maps its
texture coordinates into the middle of its band. Run from anywhere:
    /usr/bin/python3 tools/assets/make_debugXYZ.py
"""
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data")
BANDS = [(230, 40, 40), (40, 200, 40), (40, 80, 230), (240, 240, 240)]  # X, Y, Z, origin
BAND_WIDTH, HEIGHT = 8, 8


def band_u(index):
    return (index + 0.5) / len(BANDS)


def box(lo, hi, band):
    """Triangles of an axis-aligned box: (position, uv, normal) triples, outward, counter-clockwise."""
    (x0, y0, z0), (x1, y1, z1) = lo, hi
    corners = {
        (i, j, k): (x1 if i else x0, y1 if j else y0, z1 if k else z0)
        for i in (0, 1) for j in (0, 1) for k in (0, 1)
    }
    faces = [  # four corners counter-clockwise seen from outside, and the normal
        ([(1, 0, 0), (1, 1, 0), (1, 1, 1), (1, 0, 1)], (1, 0, 0)),
        ([(0, 0, 1), (0, 1, 1), (0, 1, 0), (0, 0, 0)], (-1, 0, 0)),
        ([(0, 1, 0), (0, 1, 1), (1, 1, 1), (1, 1, 0)], (0, 1, 0)),
        ([(0, 0, 1), (0, 0, 0), (1, 0, 0), (1, 0, 1)], (0, -1, 0)),
        ([(0, 0, 1), (1, 0, 1), (1, 1, 1), (0, 1, 1)], (0, 0, 1)),
        ([(1, 0, 0), (0, 0, 0), (0, 1, 0), (1, 1, 0)], (0, 0, -1)),
    ]
    uv = (band_u(band), 0.5)
    triangles = []
    for quad, normal in faces:
        a, b, c, d = (corners[q] for q in quad)
        triangles += [(a, uv, normal), (b, uv, normal), (c, uv, normal)]
        triangles += [(a, uv, normal), (c, uv, normal), (d, uv, normal)]
    return triangles


def write_obj(path):
    t, length = 0.05, 1.0
    vertices = box((t, -t, -t), (length, t, t), 0)
    vertices += box((-t, t, -t), (t, length, t), 1)
    vertices += box((-t, -t, t), (t, t, length), 2)
    vertices += box((-t, -t, -t), (t, t, t), 3)
    positions, uvs, normals, faces = [], [], [], []

    def index(table, value):
        if value not in table:
            table.append(value)
        return table.index(value) + 1

    for p, uv, n in vertices:
        faces.append((index(positions, p), index(uvs, uv), index(normals, n)))
    with open(path, "w") as out:
        out.write("# Debug axis gizmo: X red, Y green, Z blue (tools/assets/make_debugXYZ.py)\n")
        for p in positions:
            out.write("v %g %g %g\n" % p)
        for uv in uvs:
            out.write("vt %g %g\n" % uv)
        for n in normals:
            out.write("vn %g %g %g\n" % n)
        for i in range(0, len(faces), 3):
            out.write("f " + " ".join("%d/%d/%d" % f for f in faces[i:i + 3]) + "\n")


def write_png(path):
    width = BAND_WIDTH * len(BANDS)
    row = b"".join(bytes(colour) * BAND_WIDTH for colour in BANDS)
    raw = b"".join(b"\x00" + row for _ in range(HEIGHT))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, HEIGHT, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


if __name__ == "__main__":
    write_obj(os.path.join(ROOT, "models", "debugXYZ.obj"))
    write_png(os.path.join(ROOT, "textures", "debugXYZ.png"))
