#!/usr/bin/env python3
"""Draws the program's icons and writes them as Windows .ico files.

QRN.ico holds the six images that the windows load by name (16 x 16 in 16 and 256
colours, 32 x 32 and 48 x 48 in 16 colours and in 24-bit colour); APP.ico holds the one
48 x 48 image in 256 colours of icon group 1; quorlane-skill-editor-48.png and -128.png are
the Linux package's icons. The picture is a small skill board: nodes
on a grid, wired by links, on a dark blue tile. Run it again after changing the picture;
the .ico files are committed.
"""
import math
import struct
import sys
import zlib
from pathlib import Path

BACKGROUND = (22, 52, 120)
BORDER = (240, 200, 60)
LINK = (250, 226, 120)
NODE = (255, 255, 255)
ACTIVE = (220, 40, 40)

# Nodes of the board on a 3 x 3 grid (column, row), the links between them, and the node
# drawn as active.
NODES = [(0, 0), (1, 0), (2, 0), (0, 1), (1, 1), (2, 1), (0, 2), (1, 2), (2, 2)]
LINKS = [(0, 1), (1, 2), (1, 4), (3, 4), (4, 5), (4, 7), (6, 7), (7, 8), (2, 5)]
ACTIVE_NODE = 4


def node_centre(index):
    col, row = NODES[index]
    return 0.22 + 0.28 * col, 0.22 + 0.28 * row


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def sample(u, v):
    """Colour and coverage of the picture at (u, v) in the unit square."""
    # Rounded tile.
    r = 0.16
    cx = min(max(u, r), 1 - r)
    cy = min(max(v, r), 1 - r)
    d = math.hypot(u - cx, v - cy)
    if d > r:
        return None
    colour = BORDER if d > r - 0.06 or min(u, v, 1 - u, 1 - v) < 0.06 else BACKGROUND
    for a, b in LINKS:
        ax, ay = node_centre(a)
        bx, by = node_centre(b)
        if segment_distance(u, v, ax, ay, bx, by) < 0.035:
            colour = LINK
    for i in range(len(NODES)):
        nx, ny = node_centre(i)
        if math.hypot(u - nx, v - ny) < 0.085:
            colour = ACTIVE if i == ACTIVE_NODE else NODE
    return colour


def render(size):
    """size x size pixels of (r, g, b) or None where transparent, 4 x 4 supersampled."""
    pixels = []
    n = 4
    for y in range(size):
        row = []
        for x in range(size):
            hits = []
            for sy in range(n):
                for sx in range(n):
                    c = sample((x + (sx + 0.5) / n) / size, (y + (sy + 0.5) / n) / size)
                    if c is not None:
                        hits.append(c)
            if len(hits) * 2 < n * n:
                row.append(None)
            else:
                row.append(tuple(sum(c[k] for c in hits) // len(hits) for k in range(3)))
        pixels.append(row)
    return pixels


VGA16 = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
         (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
         (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]


def palette256():
    levels = [0, 51, 102, 153, 204, 255]
    colours = [(r, g, b) for r in levels for g in levels for b in levels]
    colours += [(v, v, v) for v in range(8, 248, 6)][: 256 - len(colours)]
    return colours + [(0, 0, 0)] * (256 - len(colours))


def nearest(palette, colour):
    return min(range(len(palette)),
               key=lambda i: sum((palette[i][k] - colour[k]) ** 2 for k in range(3)))


def row_bytes(bits_per_row):
    return ((bits_per_row + 31) // 32) * 4


def encode_image(pixels, bpp):
    size = len(pixels)
    palette = VGA16 if bpp == 4 else palette256() if bpp == 8 else []
    xor = bytearray()
    for row in reversed(pixels):
        line = bytearray()
        if bpp == 24:
            for p in row:
                r, g, b = p if p is not None else (0, 0, 0)
                line += bytes((b, g, r))
        else:
            indices = [nearest(palette, p) if p is not None else 0 for p in row]
            if bpp == 8:
                line += bytes(indices)
            else:
                for i in range(0, size, 2):
                    line.append((indices[i] << 4) | (indices[i + 1] if i + 1 < size else 0))
        line += b"\0" * (row_bytes(size * bpp) - len(line))
        xor += line
    mask = bytearray()
    for row in reversed(pixels):
        line = bytearray(row_bytes(size))
        for x, p in enumerate(row):
            if p is None:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bpp, 0,
                         len(xor) + len(mask), 0, 0, len(palette), 0)
    colours = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    return header + colours + bytes(xor) + bytes(mask)


def write_ico(path, images):
    """images: list of (size, bpp)."""
    rendered = {}
    blobs = []
    for size, bpp in images:
        if size not in rendered:
            rendered[size] = render(size)
        blobs.append((size, bpp, encode_image(rendered[size], bpp)))
    out = bytearray(struct.pack("<HHH", 0, 1, len(blobs)))
    offset = 6 + 16 * len(blobs)
    for size, bpp, blob in blobs:
        colour_count = 16 if bpp == 4 else 0
        out += struct.pack("<BBBBHHII", size % 256, size % 256, colour_count, 0, 1, bpp,
                           len(blob), offset)
        offset += len(blob)
    for _, _, blob in blobs:
        out += blob
    Path(path).write_bytes(out)


def write_png(path, size):
    """The picture at size x size as an RGBA PNG, for the Linux desktop's icon theme."""
    rows = b"".join(
        b"\0" + b"".join(bytes((*c, 255)) if c is not None else b"\0\0\0\0" for c in row)
        for row in render(size))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    Path(path).write_bytes(b"\x89PNG\r\n\x1a\n"
                           + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
                           + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).parent
    write_ico(folder / "QRN.ico", [(16, 4), (16, 8), (32, 4), (32, 24), (48, 4), (48, 24)])
    write_ico(folder / "APP.ico", [(48, 8)])
    for size in (48, 128):
        write_png(folder / f"quorlane-skill-editor-{size}.png", size)


if __name__ == "__main__":
    main()
