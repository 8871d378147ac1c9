#!/usr/bin/env python3
"""Turns pictures drawn as rows of letters into Windows .bmp and .ico files.

Each picture file holds one row of pixels per line, top row first; blank
lines and lines starting with '#' are ignored.  Every letter names one colour
of the standard 16-colour palette (see PALETTE); in icons '.' is transparent.

    make_images.py bitmap PICTURE.txt OUT.bmp
    make_images.py icon PICTURE.txt [PICTURE.txt ...] OUT.ico
    make_images.py png PICTURE.txt SIZE OUT.png
    make_images.py menu-icon PICTURE.txt OUT.ico

A menu icon is a menu bitmap (no transparent pixels) centred in a 16 by 16
icon whose border is transparent: the icon that Windows 11's menu shows for
the command whose classic item carries that bitmap.

A .png is the picture scaled to SIZE by SIZE pixels, '.' transparent.
"""
import struct
import sys
import zlib

# The standard 16-colour palette, in its usual index order.
PALETTE = [
    ("K", (0, 0, 0)),        # black
    ("M", (128, 0, 0)),      # maroon
    ("G", (0, 128, 0)),      # green
    ("O", (128, 128, 0)),    # olive
    ("N", (0, 0, 128)),      # navy
    ("P", (128, 0, 128)),    # purple
    ("T", (0, 128, 128)),    # teal
    ("S", (192, 192, 192)),  # silver
    ("D", (128, 128, 128)),  # dark grey
    ("R", (255, 0, 0)),      # red
    ("L", (0, 255, 0)),      # lime
    ("Y", (255, 255, 0)),    # yellow
    ("B", (0, 0, 255)),      # blue
    ("F", (255, 0, 255)),    # fuchsia
    ("A", (0, 255, 255)),    # aqua
    ("W", (255, 255, 255)),  # white
]
INDEX = {letter: i for i, (letter, _) in enumerate(PALETTE)}
TRANSPARENT = "."


def read_picture(path, allow_transparent):
    rows = []
    with open(path, encoding="ascii") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            for ch in line:
                if ch not in INDEX and not (allow_transparent and ch == TRANSPARENT):
                    sys.exit(f"{path}:{number}: unknown colour letter {ch!r}")
            rows.append(line)
    if not rows or any(len(r) != len(rows[0]) for r in rows):
        sys.exit(f"{path}: rows must be present and of equal length")
    return rows


def palette_bytes():
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for _, (r, g, b) in PALETTE)


def pixel_rows_4bpp(rows):
    """Bottom-up rows of 4-bit indices, each padded to a multiple of 4 bytes."""
    out = b""
    stride = ((len(rows[0]) * 4 + 31) // 32) * 4
    for row in reversed(rows):
        indices = [INDEX.get(ch, 0) for ch in row]
        if len(indices) % 2:
            indices.append(0)
        data = bytes((indices[i] << 4) | indices[i + 1] for i in range(0, len(indices), 2))
        out += data.ljust(stride, b"\0")
    return out


def mask_rows_1bpp(rows):
    out = b""
    stride = ((len(rows[0]) + 31) // 32) * 4
    for row in reversed(rows):
        data = bytearray(stride)
        for x, ch in enumerate(row):
            if ch == TRANSPARENT:
                data[x // 8] |= 0x80 >> (x % 8)
        out += bytes(data)
    return out


def info_header(width, height, image_size):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, image_size, 0, 0, 16, 0)


def write_bitmap(picture, out):
    rows = read_picture(picture, allow_transparent=False)
    pixels = pixel_rows_4bpp(rows)
    header = info_header(len(rows[0]), len(rows), len(pixels)) + palette_bytes()
    offset = 14 + len(header)
    with open(out, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset))
        f.write(header + pixels)


def centred(rows, size):
    """rows centred in a size by size picture, the border transparent."""
    width, height = len(rows[0]), len(rows)
    if width > size or height > size:
        sys.exit(f"a picture of {width} by {height} does not fit {size} by {size}")
    left, top = (size - width) // 2, (size - height) // 2
    blank = TRANSPARENT * size
    return ([blank] * top + [TRANSPARENT * left + r + TRANSPARENT * (size - width - left) for r in rows]
            + [blank] * (size - height - top))


def write_icon(pictures, out, size=None):
    images = []
    for picture in pictures:
        rows = read_picture(picture, allow_transparent=size is None)
        if size is not None:
            rows = centred(rows, size)
        width, height = len(rows[0]), len(rows)
        xor, mask = pixel_rows_4bpp(rows), mask_rows_1bpp(rows)
        # An icon image stores its height doubled: the colour rows, then the mask.
        data = info_header(width, height * 2, len(xor) + len(mask)) + palette_bytes() + xor + mask
        images.append((width, height, data))
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, blobs = b"", b""
    for width, height, data in images:
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 16, 0, 1, 4, len(data), offset)
        offset += len(data)
        blobs += data
    with open(out, "wb") as f:
        f.write(directory + entries + blobs)


def png_bytes(picture, size):
    """The picture scaled (nearest pixel) to size by size, as a PNG of RGBA pixels."""
    rows = read_picture(picture, allow_transparent=True)
    colours = dict(PALETTE)
    raw = b""
    for y in range(size):
        row = rows[y * len(rows) // size]
        raw += b"\0"  # filter type: none
        for x in range(size):
            ch = row[x * len(row) // size]
            raw += bytes(colours[ch]) + b"\xff" if ch != TRANSPARENT else b"\0\0\0\0"

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main(argv):
    if len(argv) == 4 and argv[1] == "bitmap":
        write_bitmap(argv[2], argv[3])
    elif len(argv) >= 4 and argv[1] == "icon":
        write_icon(argv[2:-1], argv[-1])
    elif len(argv) == 4 and argv[1] == "menu-icon":
        write_icon([argv[2]], argv[3], size=16)
    elif len(argv) == 5 and argv[1] == "png":
        with open(argv[4], "wb") as f:
            f.write(png_bytes(argv[2], int(argv[3])))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
