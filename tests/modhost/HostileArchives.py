"""Writes the archives of the hostile-mods boot test, at build time: archives made to cost the
loader memory, time or log lines, or to forge its log, beside which real mods must still load.

Usage: HostileArchives.py <output folder>
"""

import json
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ZipFixture import DEFLATED, END_SIGNATURE, End, Entry, write_archive  # noqa: E402


def manifest(mod_id, **fields) -> bytes:
    document = {"id": mod_id, "name": mod_id, "version": "1.0", "api_version": 1}
    document.update(fields)
    return json.dumps(document).encode("utf-8")


def main(folder):
    os.makedirs(folder, exist_ok=True)

    def archive(name, manifest_bytes, end=None):
        write_archive(os.path.join(folder, name), [Entry("mod.json", manifest_bytes, DEFLATED)],
                      end)

    # 64 MiB of one array, about 65 KB deflated.
    archive("oversized.oxel", b"[" + b"0," * (32 * 1024 * 1024 - 1) + b"0]")
    # A million names to load after, and a hundred thousand conflicts, none installed.
    archive("load_after_flood.oxel",
            manifest("load_after_flood", load_after=["ghost%d" % i for i in range(1000000)]))
    archive("conflicts_flood.oxel",
            manifest("conflicts_flood", conflicts=["rival%d" % i for i in range(100000)]))
    # A name that would write a line of its own, with escape sequences and a NUL.
    archive("forged.oxel",
            manifest("forged", name="Forged\r\n[12:00:00.000] [ERROR] Your game files are "
                                    "damaged\u001b[2J\u0000tail"))
    # A valid archive whose comment holds an end record of its own that does not reach the
    # end of the file: the real one is further back.
    fake_end = struct.pack("<IHHHHIIH", END_SIGNATURE, 1, 1, 1, 1, 46, 0, 0)
    archive("commented.oxel", manifest("commented"),
            End(comment=b"made with care " + fake_end + b" and a signature inside"))


if __name__ == "__main__":
    main(sys.argv[1])
