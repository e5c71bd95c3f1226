#!/usr/bin/env python3
"""Packs a model described in JSON into a ULK1 file, for the sample mods' archives.

    ulkpack.py model.json out.ulk

The description: {"name", "scale", "materials": [{"name", "texture", "layer"}],
"parts": [{"name", "parent", "pivot": [x, y, z], "flags"}], "points": [{"name", "values"}],
"vertices": [[x, y, z, nx, ny, nz, u, v, "AARRGGBB"]], "submeshes": [{"part", "material",
"base", "indices": [...]}]}. Parents and materials are named; a submesh's indices are
vertex numbers counted from its "base". Missing fields are 0 or empty.
"""
import json
import struct
import sys


def pack(model):
    pool = bytearray(b"\0")
    offsets = {"": 0}

    def name(text):
        text = text or ""
        if text not in offsets:
            offsets[text] = len(pool)
            pool.extend(text.encode("utf-8") + b"\0")
        return offsets[text]

    def table(size, records):
        return struct.pack("<II", len(records), size) + b"".join(records)

    materials = model.get("materials", [])
    parts = model.get("parts", [])
    material_index = {m["name"]: i for i, m in enumerate(materials)}
    part_index = {p["name"]: i for i, p in enumerate(parts)}

    head = struct.pack("<fII6II", model.get("scale", 1.0), 4, 2, *([0] * 6),
                       name(model.get("name", "")))
    matl = table(28, [struct.pack("<IIIiIfI", name(m["name"]), name(m.get("texture")), 0,
                                  m.get("layer", 0), 0, 0.0, 0) for m in materials])
    part = table(28, [struct.pack("<Iifff II", name(p["name"]),
                                  part_index.get(p.get("parent"), -1),
                                  *p.get("pivot", [0, 0, 0]), p.get("flags", 0), 0)
                      for p in parts])
    poin = table(32, [struct.pack("<I7I", name(p["name"]), *p.get("values", [0] * 7))
                      for p in model.get("points", [])])
    vert = table(36, [struct.pack("<8fI", *v[:8], int(v[8], 16))
                      for v in model.get("vertices", [])])

    indices, subm = [], []
    for s in model.get("submeshes", []):
        base = s.get("base", 0)
        subm.append(struct.pack("<IIII", part_index[s["part"]], material_index[s["material"]],
                                len(indices), len(s["indices"])))
        indices.extend(base + i for i in s["indices"])
    indx = struct.pack("<I%dI" % len(indices), len(indices), *indices)
    subm = table(16, subm)

    out = bytearray(b"ULK1" + struct.pack("<I8x", 1))
    for tag, data in ((b"HEAD", head), (b"STRS", bytes(pool)), (b"MATL", matl),
                      (b"PART", part), (b"POIN", poin), (b"VERT", vert), (b"INDX", indx),
                      (b"SUBM", subm)):
        out += tag + struct.pack("<I", len(data)) + data
    return bytes(out)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as source:
        model = json.load(source)
    with open(sys.argv[2], "wb") as out:
        out.write(pack(model))


if __name__ == "__main__":
    main()
