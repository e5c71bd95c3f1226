"""Packs the mod host's test mods into .oxel archives at build time.

Usage: ModTestArchives.py <output folder> <role>=<library file>...
Each archive holds a mod.json and, unless the mod is files-only, the entry it names. The roles
are the test mod libraries the build made (ok, fails, newer, odd, no_shutdown, dependent,
unresolved, bar_mover, allocating); a few entries are bytes written here instead. The mod host's
tests expect exactly these archives.
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ZipFixture import DEFLATED, Entry, write_archive  # noqa: E402


def manifest(mod_id, entry=True, capabilities=None, requires=None):
    document = {"id": mod_id, "name": mod_id.replace("_", " ").title(), "version": "1.2.3",
                "api_version": 1}
    if entry:
        document["entry"] = mod_id + ".dll"
    if capabilities is not None:
        document["capabilities"] = capabilities
    if requires is not None:
        document["requires"] = requires
    return document


# (mod id, manifest overrides, what the entry holds): a library role, bytes, or a library
# role whose stored CRC is wrong, so that any read of it fails.
ARCHIVES = [
    ("alpha", {}, "ok"),
    ("allocates_in_load", {}, "allocating"),
    ("beta", {}, "ok"),
    ("gamma", {}, "ok"),
    ("starter", {"capabilities": ["launcher"]}, "ok"),
    ("launcher_fails", {"capabilities": ["launcher"]}, "fails"),
    ("bar_mover", {}, "bar_mover"),
    ("declarer", {"capabilities": ["frame", "interop"]}, "ok"),
    ("fails", {}, "fails"),
    ("needs_newer", {}, "newer"),
    ("odd_answer", {}, "odd"),
    ("no_shutdown", {}, "no_shutdown"),
    ("missing_dependency", {}, "dependent"),
    ("unresolved", {}, "unresolved"),
    ("not_a_library", {}, b"This is a text file, not a library.\n"),
    ("empty_entry", {}, b""),
    ("needs_frame", {"requires": ["frame"]}, ("ok", "corrupt")),
    ("needs_misspelt", {"requires": ["block_expression", "Frame"]}, ("ok", "corrupt")),
    ("needs_block_expression", {"requires": ["block_expression"]}, "ok"),
    ("files_only", {"entry": False}, None),
]


def main():
    out = sys.argv[1]
    libraries = dict(argument.split("=", 1) for argument in sys.argv[2:])
    os.makedirs(out, exist_ok=True)
    for mod_id, overrides, content in ARCHIVES:
        document = manifest(mod_id, **overrides)
        entries = [Entry("mod.json", json.dumps(document, indent=2).encode("utf-8"), DEFLATED)]
        if content is not None:
            corrupt = isinstance(content, tuple)
            role = content[0] if corrupt else content
            data = role if isinstance(role, bytes) else open(libraries[role], "rb").read()
            entry = Entry(document["entry"], data, DEFLATED)
            if corrupt:
                entry.crc = 0xBADC0DE
            entries.append(entry)
        else:
            entries.append(Entry("files/readme.txt", b"A mod of files only.\n", DEFLATED))
        write_archive(os.path.join(out, mod_id + ".oxel"), entries)


if __name__ == "__main__":
    main()
