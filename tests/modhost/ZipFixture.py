"""Writes ZIP archives record by record for tests, sound or deliberately broken.

Every field that a reader checks can be overridden per entry or for the end record, so one
builder makes both the archives that mods ship and the hostile ones. Import it from any
fixture script: sys.path.insert(0, <this folder>); import ZipFixture.
"""

import struct
import zlib
from dataclasses import dataclass, field
from typing import List, Optional, Union

STORED = 0
DEFLATED = 8

LOCAL_SIGNATURE = 0x04034B50
DIRECTORY_SIGNATURE = 0x02014B50
END_SIGNATURE = 0x06054B50


def deflate(data: bytes, level: int = 9) -> bytes:
    """Raw DEFLATE (no zlib header), as ZIP stores it."""
    packer = zlib.compressobj(level, zlib.DEFLATED, -15)
    return packer.compress(data) + packer.flush()


def deflated_zeros(count: int, chunk: int = 1 << 22):
    """(raw deflate, crc32) of count zero bytes, without holding them all at once."""
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    zeros = bytes(chunk)
    parts, crc, left = [], 0, count
    while left:
        piece = zeros[:min(chunk, left)]
        parts.append(packer.compress(piece))
        crc = zlib.crc32(piece, crc)
        left -= len(piece)
    parts.append(packer.flush())
    return b"".join(parts), crc


@dataclass
class Entry:
    """One archive member. Fields left None are computed from data and method."""
    name: Union[str, bytes]
    data: bytes = b""
    method: int = DEFLATED
    raw: Optional[bytes] = None            # the bytes as stored after the local header
    crc: Optional[int] = None
    compressed_size: Optional[int] = None
    size: Optional[int] = None
    flags: int = 0
    local_offset: Optional[int] = None     # what the directory claims
    signature: int = DIRECTORY_SIGNATURE
    name_length: Optional[int] = None      # what the directory claims
    extra: bytes = b""
    comment: bytes = b""
    local_signature: int = LOCAL_SIGNATURE
    local_name: Optional[bytes] = None     # defaults to the directory's name
    local_extra: bytes = b""

    def name_bytes(self) -> bytes:
        return self.name if isinstance(self.name, bytes) else self.name.encode("utf-8")

    def stored_bytes(self) -> bytes:
        if self.raw is not None:
            return self.raw
        return deflate(self.data) if self.method == DEFLATED else self.data


@dataclass
class End:
    """End-of-central-directory overrides; None means the true value."""
    disk: int = 0
    directory_disk: int = 0
    records_on_disk: Optional[int] = None
    total_records: Optional[int] = None
    directory_size: Optional[int] = None
    directory_offset: Optional[int] = None
    comment: bytes = b""
    comment_length: Optional[int] = None
    tail: bytes = b""                      # bytes after the record and its comment


def archive_bytes(entries: List[Entry], end: Optional[End] = None) -> bytes:
    end = end or End()
    body = bytearray()
    directory = bytearray()
    for entry in entries:
        name = entry.name_bytes()
        stored = entry.stored_bytes()
        crc = entry.crc if entry.crc is not None else zlib.crc32(entry.data)
        compressed = entry.compressed_size if entry.compressed_size is not None else len(stored)
        size = entry.size if entry.size is not None else len(entry.data)
        offset = len(body)
        local_name = entry.local_name if entry.local_name is not None else name
        body += struct.pack("<IHHHHHIIIHH", entry.local_signature, 20, entry.flags, entry.method,
                            0, 0x21, crc, compressed & 0xFFFFFFFF, size & 0xFFFFFFFF,
                            len(local_name), len(entry.local_extra))
        body += local_name + entry.local_extra + stored
        claimed = entry.local_offset if entry.local_offset is not None else offset
        name_length = entry.name_length if entry.name_length is not None else len(name)
        directory += struct.pack("<IHHHHHHIIIHHHHHII", entry.signature, 20, 20, entry.flags,
                                 entry.method, 0, 0x21, crc, compressed & 0xFFFFFFFF,
                                 size & 0xFFFFFFFF, name_length, len(entry.extra),
                                 len(entry.comment), 0, 0, 0, claimed)
        directory += name + entry.extra + entry.comment
    count = len(entries)
    record = struct.pack(
        "<IHHHHIIH", END_SIGNATURE, end.disk, end.directory_disk,
        end.records_on_disk if end.records_on_disk is not None else count,
        end.total_records if end.total_records is not None else count,
        end.directory_size if end.directory_size is not None else len(directory),
        end.directory_offset if end.directory_offset is not None else len(body),
        end.comment_length if end.comment_length is not None else len(end.comment))
    return bytes(body + directory + record + end.comment + end.tail)


def write_archive(path: str, entries: List[Entry], end: Optional[End] = None) -> bytes:
    data = archive_bytes(entries, end)
    with open(path, "wb") as out:
        out.write(data)
    return data
