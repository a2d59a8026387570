#!/usr/bin/env python3
"""Turns a screen picture of xwd (a 24- or 32-bit TrueColor Z pixmap, as Xvfb's root
window gives it) into PNG, with the standard library only: xwd-to-png.py IN.xwd OUT.png"""
import struct
import sys
import zlib

data = open(sys.argv[1], 'rb').read()
header = struct.unpack('>25I', data[:100])
header_size, _, _, depth, width, height, _, byte_order, _, _, _, bits_per_pixel, bytes_per_line = header[:13]
red_mask, green_mask, blue_mask = header[14:17]
colours = header[19]  # the colour map's entries, 12 bytes each, before the pixels
pixels = data[header_size + 12 * colours:]


def shift(mask):
    return (mask & -mask).bit_length() - 1


rows = []
step = bits_per_pixel // 8
order = '<' if byte_order == 0 else '>'
kind = {4: 'I', 2: 'H'}.get(step)
for y in range(height):
    line = pixels[y * bytes_per_line:y * bytes_per_line + width * step]
    out = bytearray(b'\0')
    values = struct.unpack(f'{order}{width}{kind}', line) if kind else [
        int.from_bytes(line[i:i + step], 'little' if byte_order == 0 else 'big') for i in range(0, len(line), step)]
    for v in values:
        out += bytes(((v & red_mask) >> shift(red_mask), (v & green_mask) >> shift(green_mask),
                      (v & blue_mask) >> shift(blue_mask)))
    rows.append(bytes(out))


def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))


with open(sys.argv[2], 'wb') as png:
    png.write(b'\x89PNG\r\n\x1a\n')
    png.write(chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)))
    png.write(chunk(b'IDAT', zlib.compress(b''.join(rows), 6)))
    png.write(chunk(b'IEND', b''))
