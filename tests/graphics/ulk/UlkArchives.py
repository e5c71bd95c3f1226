"""Writes the archive the ULK1 file tests install, at build time.

Usage: UlkArchives.py <output folder>
ulk_served.oxel: a files-only mod serving files/models/served.ulk, a one-triangle model whose
part is named "served", and files/models/empty.ulk, which has no bytes.
"""

import json
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "modhost"))
sys.path.insert(0, os.path.join(here, "..", "..", "..", "scripts"))
from ZipFixture import DEFLATED, Entry, write_archive  # noqa: E402
from ulkpack import pack  # noqa: E402


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    model = pack({
        "name": "served",
        "materials": [{"name": "plain"}],
        "parts": [{"name": "served"}],
        "vertices": [[0, 0, 0, 0, 0, 1, 0, 0, "FF102030"], [1, 0, 0, 0, 0, 1, 1, 0, "FF102030"],
                     [0, 1, 0, 0, 0, 1, 0, 1, "FF102030"]],
        "submeshes": [{"part": "served", "material": "plain", "indices": [0, 1, 2]}],
    })
    manifest = json.dumps({"id": "ulk_served", "name": "Ulk served", "version": "1.0",
                           "api_version": 1}).encode("utf-8")
    write_archive(os.path.join(folder, "ulk_served.oxel"),
                  [Entry("mod.json", manifest, DEFLATED),
                   Entry("files/models/served.ulk", model, DEFLATED),
                   Entry("files/models/empty.ulk", b"", DEFLATED)])


if __name__ == "__main__":
    main()
