#!/usr/bin/env python3
"""Decodes a frame picture as any PNG reader would, apart from the writer's own code: every
chunk's CRC, the header, the rows inflated and unfiltered (all five filters). Then checks its
size and the colour of given pixels, each channel within 8.

usage: FramePictureDecodes.py PNG WIDTH HEIGHT [X,Y=RRGGBB ...]"""
import struct
import sys
import zlib


def decode(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("no PNG signature")
    at, header, idat, types = 8, None, b"", []
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        (crc,) = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
        if zlib.crc32(kind + body) != crc:
            raise ValueError("chunk %r has a wrong CRC" % kind)
        types.append(kind)
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    if types[0] != b"IHDR" or types[-1] != b"IEND":
        raise ValueError("chunks out of order: %r" % types)
    width, height, depth, colour, _, _, interlace = header
    if (depth, colour, interlace) != (8, 6, 0):
        raise ValueError("not 8-bit RGBA without interlace: %r" % (header,))
    raw, stride, rows, previous = zlib.decompress(idat), width * 4, [], bytearray(width * 4)
    if len(raw) != (stride + 1) * height:
        raise ValueError("%d bytes of rows, not %d" % (len(raw), (stride + 1) * height))
    for y in range(height):
        kind, row = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = row[i - 4] if i >= 4 else 0
            up, corner = previous[i], previous[i - 4] if i >= 4 else 0
            if kind == 1:
                row[i] = (row[i] + left) & 0xFF
            elif kind == 2:
                row[i] = (row[i] + up) & 0xFF
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                row[i] = (row[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
            elif kind != 0:
                raise ValueError("row %d has filter %d" % (y, kind))
        rows.append(row)
        previous = row
    return width, height, rows


def main(arguments):
    path, width, height = arguments[0], int(arguments[1]), int(arguments[2])
    with open(path, "rb") as f:
        got_width, got_height, rows = decode(f.read())
    failures = []
    if (got_width, got_height) != (width, height):
        failures.append("%dx%d, not %dx%d" % (got_width, got_height, width, height))
    for check in arguments[3:]:
        place, colour = check.split("=")
        x, y = (int(v) for v in place.split(","))
        want = bytes.fromhex(colour)
        got = bytes(rows[y][x * 4:x * 4 + 4])
        if any(abs(a - b) > 8 for a, b in zip(got[:3], want)) or got[3] != 255:
            failures.append("pixel %d,%d is %s, not %sff" % (x, y, got.hex(), colour))
    for failure in failures:
        print("%s: %s" % (path, failure))
    if not failures:
        print("%s: %dx%d, decoded, every pixel checked as expected" % (path, width, height))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
