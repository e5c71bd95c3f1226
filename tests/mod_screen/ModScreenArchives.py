"""Writes the mods of the mod screen's tests at build time.

Usage: ModScreenArchives.py <output folder> switcher=<library file>
A mod with a library and a real BMP icon, a files-only mod, one whose library the system
refuses, a launcher mod, one whose manifest names an icon its archive lacks, one whose name
and description run to hundreds of kilobytes, and a few files-only mods that fill a second
page.
"""

import json
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "modhost"))
from ZipFixture import DEFLATED, STORED, Entry, write_archive  # noqa: E402


def manifest(mod_id, name, **fields):
    document = {"id": mod_id, "name": name, "version": "1.2.0", "api_version": 1}
    document.update(fields)
    return Entry("mod.json", json.dumps(document, indent=2).encode("utf-8"), DEFLATED)


def bmp(width, height, colour):
    """An uncompressed 24-bit BMP of one colour (R, G, B), rows from the bottom."""
    stride = (width * 3 + 3) & ~3
    row = bytes([colour[2], colour[1], colour[0]]) * width + b"\0" * (stride - width * 3)
    pixels = row * height
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


ICON_COLOUR = (0x20, 0xC0, 0x40)


def main():
    out = sys.argv[1]
    libraries = dict(argument.split("=", 1) for argument in sys.argv[2:])
    switcher = open(libraries["switcher"], "rb").read()

    def library():
        return Entry("switcher.dll", switcher, DEFLATED)

    os.makedirs(out, exist_ok=True)
    archives = {
        "alpha": [manifest("alpha", "Alpha With An Icon", entry="switcher.dll",
                           author="Vestrel", description="Shows its icon on the mod screen.",
                           capabilities=["files", "frame"]),
                  library(),
                  Entry("icon.bmp", bmp(8, 8, ICON_COLOUR), STORED)],
        "broken": [manifest("broken", "Broken Library", entry="broken.dll"),
                   Entry("broken.dll", b"This is a text file, not a library.\n", DEFLATED)],
        "files_only": [manifest("files_only", "Files Only"),
                       Entry("files/data/credits.txt", b"files_only's credits\n", DEFLATED)],
        "missing_icon": [manifest("missing_icon", "Missing Icon", icon="nowhere.bmp")],
        # Texts far longer than any tile or panel shows.
        "long_text": [manifest("long_text", "Long Name " * 10000,
                               description="A long description. " * 25000)],
        "starter": [manifest("starter", "Starter", entry="switcher.dll",
                             capabilities=["launcher"]),
                    library()],
    }
    for index in range(1, 4):
        mod_id = "page_%d" % index
        archives[mod_id] = [manifest(mod_id, "Page Filler %d" % index)]
    for mod_id, entries in archives.items():
        write_archive(os.path.join(out, mod_id + ".oxel"), entries)


if __name__ == "__main__":
    main()
