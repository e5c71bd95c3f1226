#!/usr/bin/env python3
"""Raw DEFLATE streams made by an independent encoder (Python's zlib) for the inflate tests.

Usage: InflateFixtures.py <fixture folder> [<fuzz seed folder>]
Writes <name>.raw and <name>.deflate for each case and their names to streams.txt; the
seed folder gets small streams prefixed by their size (4 bytes, little-endian), the form
the inflate fuzz target reads.
"""
import os
import random
import struct
import sys
import zlib


def deflate(data, level=6, strategy=zlib.Z_DEFAULT_STRATEGY, wbits=-15, mem_level=8,
            flush_every=0, flush_mode=zlib.Z_SYNC_FLUSH):
    encoder = zlib.compressobj(level, zlib.DEFLATED, wbits, mem_level, strategy)
    if not flush_every:
        return encoder.compress(data) + encoder.flush()
    out = b""
    for start in range(0, len(data), flush_every):
        out += encoder.compress(data[start:start + flush_every]) + encoder.flush(flush_mode)
    return out + encoder.flush()


def text(rng, size):
    words = ["".join(rng.choice("etaoinshrdlucmfw") for _ in range(rng.randint(1, 9)))
             for _ in range(400)]
    out = []
    length = 0
    while length < size:
        word = words[int(rng.random() ** 2 * len(words))]
        out.append(word)
        length += len(word) + 1
    return " ".join(out).encode()[:size]


def records(rng, size):
    out = bytearray()
    ident = 1000
    while len(out) < size:
        out += struct.pack("<IhhBB6x", ident, rng.randint(-40, 40), rng.randint(0, 3), rng.randint(0, 5), 0)
        ident += 1
    return bytes(out[:size])


def noise(rng, size):
    return bytes(rng.getrandbits(8) for _ in range(size))


def periodic(size, run=1500):
    # Runs of every short period, then long runs: copies that overlap themselves.
    out = bytearray()
    for period in range(1, 40):
        pattern = bytes((period * 7 + i * 13) & 0xFF for i in range(period))
        out += pattern * (run // period + 2)
    out += b"\x00" * 70000
    return bytes(out[:size])


def cases():
    rng = random.Random(1951)
    mixed = text(rng, 120000) + records(rng, 60000) + noise(rng, 20000) + text(rng, 60000)
    window = noise(rng, 32768)
    yield "empty", b"", {}
    yield "one_byte", b"x", {}
    for level in (1, 6, 9):
        yield "mixed_level%d" % level, mixed, {"level": level}
    yield "stored", noise(rng, 150000), {"level": 0}
    yield "incompressible", noise(rng, 100000), {"level": 6}
    yield "fixed", mixed[:100000], {"strategy": zlib.Z_FIXED}
    yield "huffman_only", mixed[:80000], {"strategy": zlib.Z_HUFFMAN_ONLY}
    yield "rle", records(rng, 80000) + periodic(40000), {"strategy": zlib.Z_RLE}
    # The same 32 KiB again: matches reach exactly to the far edge of the window.
    yield "window_edge", window + window + window[:1000], {"level": 9}
    yield "periodic", periodic(200000), {"level": 9}
    yield "many_blocks", mixed[:60000], {"flush_every": 997}
    yield "full_flushes", mixed[:40000], {"flush_every": 3001, "flush_mode": zlib.Z_FULL_FLUSH}
    yield "small_window", mixed, {"level": 9, "wbits": -9, "mem_level": 1}
    yield "small_text", text(rng, 2000), {"level": 9}
    yield "small_periodic", periodic(3000, run=60), {"level": 9}


def main():
    folder = sys.argv[1]
    seeds = sys.argv[2] if len(sys.argv) > 2 else None
    os.makedirs(folder, exist_ok=True)
    if seeds:
        os.makedirs(seeds, exist_ok=True)
    names = []
    for name, data, options in cases():
        stream = deflate(data, **options)
        assert zlib.decompress(stream, -15) == data
        with open(os.path.join(folder, name + ".raw"), "wb") as f:
            f.write(data)
        with open(os.path.join(folder, name + ".deflate"), "wb") as f:
            f.write(stream)
        names.append(name)
        if seeds:
            head = data[:3000]
            with open(os.path.join(seeds, name), "wb") as f:
                f.write(struct.pack("<I", len(head)) + deflate(head, **options))
    with open(os.path.join(folder, "streams.txt"), "w") as f:
        f.write("\n".join(names) + "\n")


if __name__ == "__main__":
    main()
