"""Writes the mods of the live-switching tests at build time.

Usage: SwitchArchives.py <output folder> switcher=<library file>
Mods with the scripted switching library (one of them serving a file and shipping an icon, one
declaring launcher), a mod whose library the system refuses, a files-only mod, one whose
manifest names an icon its archive lacks, and one that only declares capabilities.
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ZipFixture import DEFLATED, STORED, Entry, write_archive  # noqa: E402


def manifest(mod_id, **fields):
    document = {"id": mod_id, "name": mod_id.replace("_", " ").title(), "version": "1.0.0",
                "api_version": 1}
    document.update(fields)
    return Entry("mod.json", json.dumps(document, indent=2).encode("utf-8"), DEFLATED)


def main():
    out = sys.argv[1]
    libraries = dict(argument.split("=", 1) for argument in sys.argv[2:])
    switcher = open(libraries["switcher"], "rb").read()
    def library():
        return Entry("switcher.dll", switcher, DEFLATED)
    os.makedirs(out, exist_ok=True)
    archives = {
        "switcher": [manifest("switcher", entry="switcher.dll", capabilities=["files"]),
                     library()],
        "target": [manifest("target", entry="switcher.dll", author="Vestrel",
                            description="Serves the motd.", capabilities=["files", "frame"]),
                   library(),
                   Entry("files/data/motd.txt", b"target's motd\n", DEFLATED),
                   Entry("icon.bmp", b"BM target's icon", STORED)],
        "refusing": [manifest("refusing", entry="switcher.dll"), library()],
        "starter": [manifest("starter", entry="switcher.dll", capabilities=["launcher"]),
                    library()],
        "broken": [manifest("broken", entry="broken.dll"),
                   Entry("broken.dll", b"This is a text file, not a library.\n", DEFLATED)],
        "files_only": [manifest("files_only"),
                       Entry("files/data/credits.txt", b"files_only's credits\n", DEFLATED),
                       Entry("icon.bmp", b"BM files_only's icon", STORED)],
        "missing_icon": [manifest("missing_icon", icon="nowhere.bmp")],
        "listed": [manifest("listed", capabilities=["files", "frame"])],
    }
    for mod_id, entries in archives.items():
        write_archive(os.path.join(out, mod_id + ".oxel"), entries)


if __name__ == "__main__":
    main()
