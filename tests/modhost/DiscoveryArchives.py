"""Writes the mods folders that the discovery tests boot the loader over, at build time.

Usage: DiscoveryArchives.py <output folder>
Each sub-folder is one mods folder; a test copies it into its game folder's mods folder.
DiscoveryTests.cpp and ManifestTests.cpp expect exactly what is described beside each one.
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ZipFixture import DEFLATED, STORED, Entry, write_archive  # noqa: E402

BOM = b"\xef\xbb\xbf"


def manifest(mod_id, version="1.0", **fields) -> bytes:
    document = {"id": mod_id, "name": fields.pop("name", mod_id.capitalize()),
                "version": version, "api_version": 1}
    document.update(fields)
    return json.dumps(document, ensure_ascii=False).encode("utf-8")


def mod(folder, file_name, manifest_bytes, *others, method=DEFLATED):
    write_archive(os.path.join(folder, file_name),
                  [Entry("mod.json", manifest_bytes, method)] + list(others))


def good(folder):
    """Five accepted mods. Read in file-name order (upper case first, é last), loaded in id
    order except where load_after says otherwise; beside them, files that are no archives."""
    # A byte-order mark, api_version written 1.0.
    mod(folder, "Gamma.OXEL",
        BOM + b'{"id": "gamma", "name": "Gamma", "version": "3.1", "api_version": 1.0,'
              b' "game_version": "1.07"}')
    # The entry is found through the archive's normalised, lowered keys.
    mod(folder, "alpha.oxel",
        manifest("alpha", author="Ann", entry="Bin\\Alpha.so", icon="icon.bmp"),
        Entry("bin/", b"", STORED), Entry("bin/alpha.so", b"\x7fELF library", DEFLATED),
        Entry("icon.bmp", b"BM icon", STORED), method=STORED)
    # Loads after alpha although its id sorts first; ghost is not installed; no author.
    mod(folder, "beta.oxel",
        manifest("able", "2.0", name='Able "B"', author="", load_after=["alpha", "ghost", "alpha"]))
    # Unknown keys are ignored.
    mod(folder, "delta.Oxel",
        manifest("aaa-first", "0.1", name="First", author="Someone",
                 extra={"nested": [1, 2, {"deep": None}]}, enabled=False))
    # A files-only mod with a non-ASCII file name and name.
    mod(folder, "éclair.oxel",
        manifest("eclair", "1.2", name="Éclair", author="Chef", requires=["render"]),
        Entry("files/textures/wall.bmp", b"BM wall", DEFLATED))
    # Not archives: a text file, other extensions, a dot file and a folder named like one.
    with open(os.path.join(folder, "notes.txt"), "w") as out:
        out.write("not a mod\n")
    mod(folder, "old.oxel.bak", manifest("old"))
    mod(folder, "mod.oxelx", manifest("oxelx"))
    mod(folder, ".oxel", manifest("hidden"))
    os.makedirs(os.path.join(folder, "folder.oxel"), exist_ok=True)


def bad(folder):
    """One archive for each way an archive is rejected, and two that are accepted."""
    mod(folder, "a-dup.oxel", manifest("dup"))
    mod(folder, "b-dup.oxel", manifest("dup", "2.0"))
    with open(os.path.join(folder, "broken.oxel"), "wb") as out:
        out.write(b"this is a text file and no archive at all\n")
    # Rejected for its entry, so the id stays free for d-claim.oxel.
    mod(folder, "c-claim.oxel", manifest("claim", entry="lib/claim.so"))
    mod(folder, "d-claim.oxel", manifest("claim", entry="lib/claim.so"),
        Entry("lib/claim.so", b"library", DEFLATED))
    write_archive(os.path.join(folder, "crc.oxel"),
                  [Entry("mod.json", manifest("crc"), STORED, crc=0x12345678)])
    mod(folder, "device.oxel", manifest("nul.tools"))
    mod(folder, "invalid.oxel", manifest("invalid", api_version=2))
    write_archive(os.path.join(folder, "nomanifest.oxel"), [Entry("readme.txt", b"hello")])
    mod(folder, "twobom.oxel", BOM + BOM + manifest("twobom"))


def conflicts(folder):
    """x and y conflict with each other, w with a mod that is not installed; z loads after x,
    which the conflict removes; p and q load after each other."""
    mod(folder, "w.oxel", manifest("w", conflicts=["absent"]))
    mod(folder, "x.oxel", manifest("x", conflicts=["y", "absent"]))
    mod(folder, "y.oxel", manifest("y", conflicts=["x"]))
    mod(folder, "z.oxel", manifest("z", load_after=["x"]))
    mod(folder, "p.oxel", manifest("p", load_after=["q"]))
    mod(folder, "q.oxel", manifest("q", load_after=["p"]))


# The start of many-values.oxel's manifest; its load_after then holds "m" 100,000 times,
# so the 65,537th value (the one past the bound) starts at len(MANY_PREFIX) + 4 * 65530.
MANY_PREFIX = b'{"id": "many", "name": "Many", "version": "1.0", "api_version": 1, "load_after": ['


def hostile(folder):
    """Small archives whose manifests would cost a huge tree or a flood of log lines, a
    UTF-16 manifest, and one archive that memory runs out on while it is read (the test
    injects that); beside them one good mod."""
    # Exactly 64 MiB (the most any entry may hold) of one long array, 65 KB deflated:
    # refused from the directory alone. Its CRC is wrong, so inflating it would show.
    write_archive(os.path.join(folder, "huge.oxel"),
                  [Entry("mod.json", b"[" + b"0," * 33554430 + b"0 ]", DEFLATED, crc=0x12345678)])
    mod(folder, "many-values.oxel", MANY_PREFIX + b",".join([b'"m"'] * 100000) + b"]}")
    mod(folder, "flood-conflicts.oxel",
        manifest("flood", conflicts=["c%d" % i for i in range(1000)]))
    mod(folder, "notepad.oxel", b"\xff\xfe" + manifest("notepad").decode().encode("utf-16-le"))
    mod(folder, "exhausted.oxel", manifest("exhausted"))
    mod(folder, "good.oxel", manifest("good", load_after=["many", "flood"]))


def not_archives(folder):
    """Only names that are not .oxel archives."""
    with open(os.path.join(folder, "notes.txt"), "w") as out:
        out.write("not a mod\n")
    mod(folder, ".oxel", manifest("hidden"))
    mod(folder, "mod.oxel.zip", manifest("zipped"))
    os.makedirs(os.path.join(folder, "folder.oxel"), exist_ok=True)


def main():
    out = sys.argv[1]
    for name, make in (("good", good), ("bad", bad), ("conflicts", conflicts),
                       ("hostile", hostile), ("not-archives", not_archives)):
        folder = os.path.join(out, name)
        os.makedirs(folder, exist_ok=True)
        for entry in os.listdir(folder):
            path = os.path.join(folder, entry)
            if os.path.isfile(path):
                os.remove(path)
        make(folder)


if __name__ == "__main__":
    main()
