"""Makes the archive reader's test archives at build time.

Usage: ZipTestArchives.py <output folder> <fuzz seed folder>
The archives the reader opens are also copied to the seed folder for the fuzz target.
What each archive holds is described beside it; ZipArchiveTests.cpp expects exactly this.
"""

import io
import os
import sys
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from ZipFixture import (DEFLATED, STORED, End, Entry, archive_bytes,  # noqa: E402
                        deflate, deflated_zeros, write_archive)

MIB64 = 64 * 1024 * 1024


def numbers(count):
    """The test's own formula: byte i is (i * 7) % 251."""
    return bytes((i * 7) % 251 for i in range(count))


def basic():
    """Stored, deflated, empty and directory entries, backslash and ./ names."""
    return [
        Entry("readme.txt", b"Stored text\n", STORED),
        Entry("data/", b"", STORED),
        Entry("data/numbers.bin", numbers(5000), DEFLATED),
        Entry("Textures\\A.BMP", b"BM" + numbers(300), DEFLATED),
        Entry("./docs/Guide.md", b"# Guide\n", STORED),
        Entry("empty.txt", b"", STORED),
        # A zero size wins over a CRC field that is not zero: no data, nothing compared.
        Entry("zero-crc.bin", b"", STORED, crc=0xDEADBEEF),
        Entry("zero-deflate.bin", b"", DEFLATED, raw=deflate(b""), crc=0x12345678),
        # The local header's own name and extra lengths place the data.
        Entry("local-longer.txt", b"placed by the local header", STORED,
              local_name=b"local-longer.txt.with-a-longer-local-name", local_extra=b"\x00" * 9),
        Entry("a/../", b"", STORED),          # a directory: skipped, never checked
    ]


def made_by_zipfile(path):
    """An archive the way a common writer makes it, with data descriptors (flag bit 3)."""
    class Unseekable(io.RawIOBase):
        def __init__(self):
            self.buffer = bytearray()

        def writable(self):
            return True

        def seekable(self):
            return False

        def write(self, data):
            self.buffer += data
            return len(data)

    sink = Unseekable()
    with zipfile.ZipFile(sink, "w") as archive:
        archive.writestr("mod.json", b'{"id": "sample"}', zipfile.ZIP_DEFLATED)
        archive.writestr("files/", b"")
        archive.writestr("files/textures/wall.bmp", b"BM" + numbers(2000), zipfile.ZIP_DEFLATED)
        archive.writestr("notes.txt", b"plain\n", zipfile.ZIP_STORED)
    with open(path, "wb") as out:
        out.write(bytes(sink.buffer))


def extract_faults():
    """Opens; each entry but the first fails at extraction with its own reason."""
    return [
        Entry("good.txt", b"good", STORED),
        Entry("method12.bin", b"xyz", 12, raw=b"xyz"),
        Entry(b"", b"xyz", 12, raw=b"xyz"),
        Entry("mismatch.bin", b"0123456789", STORED, raw=b"012345678", size=10),
        Entry("huge.bin", b"", DEFLATED, raw=deflate(b"x"), size=MIB64 + 1),
        Entry("huge-compressed.bin", b"abcde", STORED, raw=b"abcde",
              compressed_size=MIB64 + 1, size=MIB64 + 1),
        Entry("huge-input.bin", b"abcde", DEFLATED, raw=deflate(b"abcde"),
              compressed_size=MIB64 + 1),
        Entry("bad-local.bin", b"abc", STORED, local_signature=0x04034B51),
        Entry("local-outside.bin", b"abc", STORED, local_offset=0x7FFFFFF0),
        Entry("bad-crc.txt", b"stored text", STORED, crc=0x1234),
        Entry("bad-crc-deflate.txt", numbers(400), DEFLATED, crc=0x1234),
        Entry("short.bin", numbers(10), DEFLATED, size=11),
        Entry("long.bin", numbers(10), DEFLATED, size=9),
        Entry("reserved.bin", b"abc", DEFLATED, raw=b"\xff\xff\xff"),
        Entry("data-past-end.bin", b"abc", STORED, raw=b"abc", compressed_size=10_000_000,
              size=10_000_000),
    ]


def large(path):
    """Exactly 64 MiB extracts; one byte more is refused. Both are real deflated zeros."""
    exact, exact_crc = deflated_zeros(MIB64)
    over, over_crc = deflated_zeros(MIB64 + 1)
    write_archive(path, [
        Entry("exact.bin", b"", DEFLATED, raw=exact, crc=exact_crc, size=MIB64),
        Entry("over.bin", b"", DEFLATED, raw=over, crc=over_crc, size=MIB64 + 1),
    ])


def one_entry():
    return [Entry("only.txt", b"only", STORED)]


def mod_entry():
    return [Entry("mod.json", b'{"id": "commented"}', STORED)]


# Comments holding the end record's signature, each still a comment: the record is the one
# whose comment length runs to the end of the file.
SIGNATURE_IN_COMMENT = {
    "signature-in-comment.zip": b"see PK\x05\x06 in the text",
    # A whole record that claims to be split, followed by more comment.
    "fake-split-end-in-comment.zip": b"note " + archive_bytes([], End(disk=1)) + b" more",
    # A whole record of an empty archive, its comment length short of the end.
    "fake-empty-end-in-comment.zip": b"x" + archive_bytes([]) + b"tail",
    # A record whose comment length reaches beyond the end.
    "fake-long-end-in-comment.zip": archive_bytes([], End(comment_length=500)) + b"...",
}


# Archives refused at Open, with the text ZipArchiveTests.cpp expects for each.
def refused_at_open(out):
    def write(name, entries, end=None):
        write_archive(os.path.join(out, name), entries, end)

    write("split-disk.zip", one_entry(), End(disk=1))
    write("split-directory-disk.zip", one_entry(), End(directory_disk=1))
    write("split-count.zip", one_entry(), End(records_on_disk=0))
    write("zip64-count.zip", [], End(records_on_disk=0xFFFF, total_records=0xFFFF))
    write("zip64-offset.zip", one_entry(), End(directory_offset=0xFFFFFFFF))
    write("zip64-compressed.zip", [Entry("a", b"a", STORED, compressed_size=0xFFFFFFFF)])
    write("zip64-size.zip", [Entry("a", b"a", STORED, size=0xFFFFFFFF)])
    write("zip64-local-offset.zip", [Entry("a", b"a", STORED, local_offset=0xFFFFFFFF)])
    write("encrypted.zip", [Entry("secret.txt", b"x", STORED, flags=0x0001)])
    write("bad-directory-signature.zip", [Entry("a", b"a", STORED, signature=0x02014B51)])
    write("directory-outside.zip", one_entry(), End(directory_offset=0x10000000))
    # More records declared than written: the end record is read as the second one.
    write("count-beyond.zip", one_entry(), End(records_on_disk=3, total_records=3,
                                               comment=b"c" * 40))
    write("name-past-end.zip", [Entry("abc", b"x", STORED, name_length=0xFFFF)])
    write("duplicate-case.zip", [Entry("Data/x.txt", b"1", STORED),
                                 Entry("data\\X.TXT", b"2", STORED)])
    write("duplicate-dot.zip", [Entry("a.txt", b"1", STORED), Entry("./a.txt", b"2", STORED)])
    # A whole record closing the comment, its comment length reaching the end: it is taken.
    write("fake-end-ending-comment.zip", mod_entry(),
          End(comment=b"note " + archive_bytes([], End(disk=1))))
    # Bytes after the record that its comment length does not cover.
    write("bytes-after-end.zip", mod_entry(), End(tail=b"appended"))
    # The end record followed by one byte more than the longest comment.
    write("end-beyond-window.zip", one_entry(), End(comment_length=0xFFFF, tail=b"c" * 65536))
    with open(os.path.join(out, "no-end.zip"), "wb") as f:
        f.write(b"PK\x03\x04" + bytes(range(96)))
    with open(os.path.join(out, "tiny21.zip"), "wb") as f:
        f.write(archive_bytes([])[:21])
    cut = archive_bytes(basic())
    with open(os.path.join(out, "truncated.zip"), "wb") as f:
        f.write(cut[:len(cut) * 3 // 5])


# Names that would climb out of a folder refuse the whole archive: (file, entry name).
ESCAPES = [
    ("escape-dots-in-name.zip", "notes..txt"),
    ("escape-parent.zip", "../evil.txt"),
    ("escape-inner-parent.zip", "files/../../evil.dll"),
    ("escape-backslash-parent.zip", "files\\..\\..\\evil.dll"),
    ("escape-dotdot.zip", ".."),
    ("escape-root-slash.zip", "/etc/passwd"),
    ("escape-root-backslash.zip", "\\Windows\\evil.dll"),
    ("escape-unc.zip", "\\\\server\\share\\evil.dll"),
    ("escape-dot-root.zip", ".//evil.dll"),
    ("escape-drive.zip", "C:evil.dll"),
    ("escape-drive-root.zip", "c:\\Windows\\evil.dll"),
]


def main():
    out, seeds = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    os.makedirs(seeds, exist_ok=True)

    opened = {
        "basic.zip": archive_bytes(basic()),
        "extract-faults.zip": archive_bytes(extract_faults()),
        "empty22.zip": archive_bytes([]),
        "names-accepted.zip": archive_bytes([
            Entry("dir.v2/a.txt", b"1", STORED), Entry(".hidden", b"2", STORED),
            Entry("a/./b.txt", b"3", STORED), Entry(".", b"4", STORED),
            Entry("files/x:y.txt", b"5", STORED)]),
        "comment65535.zip": archive_bytes(one_entry(), End(comment=b"c" * 65535)),
        "stored-only.zip": archive_bytes(one_entry()),
    }
    for name, comment in SIGNATURE_IN_COMMENT.items():
        opened[name] = archive_bytes(mod_entry(), End(comment=comment))
    for name, data in opened.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
        if len(data) <= 4096:
            with open(os.path.join(seeds, name), "wb") as f:
                f.write(data)
    made_by_zipfile(os.path.join(out, "made-by-zipfile.zip"))
    with open(os.path.join(out, "made-by-zipfile.zip"), "rb") as src, \
            open(os.path.join(seeds, "made-by-zipfile.zip"), "wb") as dst:
        dst.write(src.read())
    large(os.path.join(out, "large.zip"))
    refused_at_open(out)
    for file_name, entry_name in ESCAPES:
        write_archive(os.path.join(out, file_name), [Entry("ok.txt", b"ok", STORED),
                                                     Entry(entry_name, b"x", STORED)])


if __name__ == "__main__":
    main()
