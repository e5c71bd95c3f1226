"""Writes the save section fuzz target's large seeds at build time: slots near the target's
input bound whose sections each hold a head of their own, so that mutations start where a
search that walked every head would walk to the end from each one.

Usage: SaveSectionSeeds.py <seed folder>
"""

import os
import struct
import sys

SIZE = 1 << 20
MAGIC = b"OXELSAVE"


def section(name: bytes, data: bytes) -> bytes:
    return name.ljust(64, b"\0") + struct.pack("<I", len(data)) + data


def crafted(count_of_lookalikes: int, real: bool) -> bytes:
    """The game's bytes, sections whose data is a head with a count no walk reaches, then the
    real head with one section ending the file (or, without it, the look-alikes alone)."""
    tail = MAGIC + struct.pack("<I", 1) + section(b"mod", b"kept") if real else b""
    unit = section(b"", MAGIC + struct.pack("<I", count_of_lookalikes))
    body = b"g" * 2300
    while len(body) + len(unit) + len(tail) < SIZE:
        body += unit
    return body + tail


def main(folder):
    os.makedirs(folder, exist_ok=True)
    seeds = {
        "lookalikes-then-real.sav": crafted(0xFFFFFFFF, True),
        "lookalikes-only.sav": crafted(0xFFFFFFFF, False),
        # Counts one short of reaching the end from the first look-alike.
        "lookalikes-near-count.sav": crafted((SIZE - 2300) // 80 - 1, True),
    }
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main(sys.argv[1])
