#!/usr/bin/env python3
"""Writes the hostile and odd PNG files that the tests of import and of the
web page share (tests/pictures/): pictures that declare a huge size, animated
pictures, indices past the palette. Run it again after changing a picture."""
import os
import struct
import sys
import zlib


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def ihdr(width, height, depth, colour_type):
    return chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 0))


def png(*chunks):
    return b"\x89PNG\r\n\x1a\n" + b"".join(chunks) + chunk(b"IEND", b"")


def rows8(width, height, pixel):
    """Filter-0 scanlines of an 8-bit, one-sample picture."""
    return b"".join(b"\x00" + bytes(pixel(x, y) for x in range(width)) for y in range(height))


def frame_control(sequence, width, height):
    return chunk(b"fcTL", struct.pack(">IIIIIHHBB", sequence, width, height, 0, 0, 1, 1, 0, 0))


def main(folder):
    os.makedirs(folder, exist_ok=True)
    palette = chunk(b"PLTE", bytes([0, 0, 0, 255, 255, 255]))  # two entries
    tile = lambda x, y: (x + y) % 2
    pictures = {
        # 20000 x 20000 declared in a file of a few dozen bytes.
        "huge-declared.png": png(ihdr(20000, 20000, 8, 0), chunk(b"IDAT", zlib.compress(b"\x00" * 16))),
        # 16384 x 16384 at one bit a pixel: 32 MiB of pixels in about 32 KiB.
        "huge-1bit.png": png(ihdr(16384, 16384, 1, 0),
                             chunk(b"IDAT", zlib.compress(b"\x00" * ((16384 // 8 + 1) * 16384), 9))),
        # Animated, the default image not a frame: decoders differ.
        "animated-default-not-frame.png": png(
            ihdr(8, 8, 8, 3), palette, chunk(b"acTL", struct.pack(">II", 1, 0)),
            chunk(b"IDAT", zlib.compress(rows8(8, 8, tile))),
            frame_control(0, 8, 8), chunk(b"fdAT", struct.pack(">I", 1) + zlib.compress(rows8(8, 8, lambda x, y: 1)))),
        # Animated, the default image its first frame: taken as that image.
        "animated-default-is-frame.png": png(
            ihdr(8, 8, 8, 3), palette, chunk(b"acTL", struct.pack(">II", 1, 0)), frame_control(0, 8, 8),
            chunk(b"IDAT", zlib.compress(rows8(8, 8, tile)))),
        # A colour profile that is no profile: libpng warns, the picture is fine.
        "bad-colour-profile.png": png(
            ihdr(8, 8, 8, 0), chunk(b"iCCP", b"broken\x00\x00" + zlib.compress(b"\x00" * 200)),
            chunk(b"IDAT", zlib.compress(rows8(8, 8, lambda x, y: 255 * tile(x, y))))),
        # Index 5 at (3, 2) of a palette of two entries.
        "palette-index-past.png": png(
            ihdr(8, 8, 8, 3), palette,
            chunk(b"IDAT", zlib.compress(rows8(8, 8, lambda x, y: 5 if (x, y) == (3, 2) else tile(x, y))))),
    }
    for name, data in pictures.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "tests", "pictures"))
