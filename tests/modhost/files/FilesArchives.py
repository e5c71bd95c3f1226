"""Writes the mods of the resource-override and files tests at build time.

Usage: FilesArchives.py <output folder> server=<library file>
Files-only mods that replace the stand-in game's data files (two of them the same file), mods
with icons, one whose override fails its CRC check, one holding an entry of exactly 64 MiB, and
two mods that serve files at run time with the server library.
"""

import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from ZipFixture import DEFLATED, STORED, Entry, deflated_zeros, write_archive  # noqa: E402

BIG_SIZE = 64 * 1024 * 1024


def manifest(mod_id, **fields):
    document = {"id": mod_id, "name": mod_id.replace("_", " ").title(), "version": "1.0.0",
                "api_version": 1}
    document.update(fields)
    return Entry("mod.json", json.dumps(document, indent=2).encode("utf-8"), DEFLATED)


def text(name, data, method=DEFLATED):
    return Entry(name, data.encode("utf-8"), method)


def big_entry():
    raw, crc = deflated_zeros(BIG_SIZE)
    return Entry("files/data/big.bin", b"", DEFLATED, raw=raw, crc=crc, size=BIG_SIZE)


def corrupt(entry):
    entry.crc = 0xBADC0DE
    return entry


def main():
    out = sys.argv[1]
    libraries = dict(argument.split("=", 1) for argument in sys.argv[2:])
    server = open(libraries["server"], "rb").read()
    os.makedirs(out, exist_ok=True)
    archives = {
        "wall_a": [manifest("wall_a"),
                   text("files/textures/wall.bmp", "BM wall_a's wall"),
                   text("files/data/motd.txt", "wall_a's motd\n", STORED),
                   text("files/Data/Readme.TXT", "wall_a's readme\n")],
        # Stored under other spellings: the same keys.
        "wall_b": [manifest("wall_b"),
                   text("files\\Textures\\Wall.BMP", "BM wall_b's wall"),
                   text("./files/levels/pack1.lvl", "wall_b's level pack\n")],
        "switched_off": [manifest("switched_off"),
                         text("files/data/credits.txt", "switched_off's credits\n"),
                         Entry("icon.bmp", b"BM switched_off's icon", STORED)],
        "with_icon": [manifest("with_icon", icon="Art\\Logo.PNG"),
                      Entry("art/logo.png", b"PNG with_icon's logo", STORED)],
        # The last '.' of the whole key gives the extension, here in a folder's name.
        "dotted_icon": [manifest("dotted_icon", icon="img.v2/icon"),
                        Entry("img.v2/icon", b"dotted_icon's icon", STORED)],
        "missing_icon": [manifest("missing_icon", icon="nowhere.bmp"),
                         text("files/data/missing.txt", "missing_icon's file\n")],
        # Its files/ tree holds the very path its icon is offered under: the file wins.
        "own_icon": [manifest("own_icon"),
                     Entry("icon.bmp", b"BM own_icon's icon", STORED),
                     text("files/torve/icons/own_icon.bmp", "BM own_icon's file")],
        "corrupt": [manifest("corrupt"),
                    corrupt(text("files/data/credits.txt", "corrupt's credits\n"))],
        "big": [manifest("big"), big_entry()],
        "server": [manifest("server", entry="server.dll"), Entry("server.dll", server, DEFLATED)],
        "server_two": [manifest("server_two", entry="server.dll"),
                       Entry("server.dll", server, DEFLATED)],
    }
    for mod_id, entries in archives.items():
        write_archive(os.path.join(out, mod_id + ".oxel"), entries)


if __name__ == "__main__":
    main()
