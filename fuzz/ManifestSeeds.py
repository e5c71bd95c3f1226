"""Writes the manifest fuzz target's large seeds at build time: documents at and just past the
manifest's own bounds (its text size and its number of values), too large to keep in the
corpus folder, so that mutations start on both sides of each bound.

Usage: ManifestSeeds.py <seed folder>
"""

import json
import os
import sys

TEXT_BOUND = 1 << 20
VALUE_BOUND = 65536


def document(**fields) -> bytes:
    base = {"id": "seed", "name": "Seed", "version": "1.0", "api_version": 1}
    base.update(fields)
    return json.dumps(base, separators=(",", ":")).encode("utf-8")


def padded_to(size: int) -> bytes:
    """A valid manifest of exactly size bytes, the rest of it in its description."""
    empty = len(document(description=""))
    return document(description="d" * (size - empty))


def main(folder):
    os.makedirs(folder, exist_ok=True)
    seeds = {
        "text-at-bound.json": padded_to(TEXT_BOUND),
        "text-past-bound.json": padded_to(TEXT_BOUND + 1),
        # An extra key's array: one value short of the bound with the manifest's own values,
        # and one past it.
        "values-under-bound.json": document(extra=[0] * (VALUE_BOUND - 16)),
        "values-past-bound.json": document(extra=[0] * VALUE_BOUND),
    }
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main(sys.argv[1])
