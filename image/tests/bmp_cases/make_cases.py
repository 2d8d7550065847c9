#!/usr/bin/python3
# Writes the BMP decoder's reference cases into this folder: small BMPs of
# every header form, depth and compression (and broken ones), each with the
# pixels PIL decodes from it as <name>.rgba (red, green, blue, alpha, top row
# first) or, where PIL refuses the file, <name>.fail. Run it again only to
# change the cases; the test reads the committed files.
#   /usr/bin/python3 image/tests/bmp_cases/make_cases.py   (Debian's python3-pil)
import io
import os
import struct

from PIL import Image, ImageFile

ImageFile.LOAD_TRUNCATED_IMAGES = True  # missing pixel data decodes black, as ours does
HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 7, 5


def palette(count, entry=4):
    out = b""
    for i in range(count):
        quad = bytes([(i * 37) & 255, (255 - i * 11) & 255, (i * 5) & 255, 0])
        out += quad[:entry]
    return out


def index(x, y, bpp):
    return (x * 3 + y * 5 + (x ^ y)) % (1 << bpp)


def rows(bpp, value):
    """Bottom-up rows of W x H pixels, each padded to 4 bytes."""
    out = []
    for y in range(H):
        bits = ""
        row = b""
        if bpp <= 8:
            for x in range(W):
                bits += format(value(x, y), "0%db" % bpp)
            bits += "0" * (-len(bits) % 8)
            row = bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))
        else:
            for x in range(W):
                row += value(x, y)
        row += b"\0" * (-len(row) % 4)
        out.append(row)
    return out


def info_header(size, bpp, compression=0, height=H, image_size=0, colours=0, extra=b""):
    head = struct.pack("<IiiHHIIiiII", size, W, height, 1, bpp, compression, image_size, 2835, 2835, colours, 0)
    return head + extra + b"\0" * (size - 40 - len(extra))


def bmp(header, pal, pixels, masks=b""):
    offset = 14 + len(header) + len(masks) + len(pal)
    body = header + masks + pal + pixels
    return struct.pack("<2sIHHI", b"BM", 14 + len(body), 0, 0, offset) + body


def cases():
    out = {}
    for bpp in (1, 4, 8):
        data = rows(bpp, lambda x, y: index(x, y, bpp))
        out["bpp%d" % bpp] = bmp(info_header(40, bpp), palette(1 << bpp), b"".join(data))
        out["bpp%d_topdown" % bpp] = bmp(info_header(40, bpp, height=-H), palette(1 << bpp), b"".join(reversed(data)))
    data8 = b"".join(rows(8, lambda x, y: index(x, y, 8) % 16))
    out["bpp8_16colours"] = bmp(info_header(40, 8, colours=16), palette(16), data8)
    core = struct.pack("<IHHHH", 12, W, H, 1, 8)
    out["bpp8_core"] = bmp(core, palette(256, 3), b"".join(rows(8, lambda x, y: index(x, y, 8))))
    out["bpp8_os2"] = bmp(info_header(64, 8), palette(256), b"".join(rows(8, lambda x, y: index(x, y, 8))))

    rgb = lambda x, y: bytes([(x * 40) & 255, (y * 60) & 255, (x * y * 9) & 255])
    data24 = rows(24, rgb)
    out["bpp24"] = bmp(info_header(40, 24), b"", b"".join(data24))
    out["bpp24_topdown"] = bmp(info_header(40, 24, height=-H), b"", b"".join(reversed(data24)))
    size24 = len(b"".join(data24))
    out["bpp24_v5"] = bmp(info_header(124, 24, image_size=size24), b"", b"".join(data24))
    out["bpp24_truncated"] = bmp(info_header(40, 24), b"", b"".join(data24))[:-30]
    out["bpp8_truncated"] = out["bpp8"][:-20]

    word = lambda x, y: struct.pack("<H", (x * 4681 + y * 3001) & 0xFFFF)
    data16 = b"".join(rows(16, lambda x, y: struct.pack("<H", (x * 4681 + y * 3001) & 0x7FFF)))
    out["bpp16_555"] = bmp(info_header(40, 16), b"", data16)
    masks565 = struct.pack("<III", 0xF800, 0x07E0, 0x001F)
    out["bpp16_565"] = bmp(info_header(40, 16, compression=3), b"", b"".join(rows(16, word)), masks565)

    quad = lambda x, y: bytes([(x * 40) & 255, (y * 60) & 255, (x * y * 9) & 255, 0])
    out["bpp32"] = bmp(info_header(40, 32), b"", b"".join(rows(32, quad)))
    masks32 = struct.pack("<III", 0xFF0000, 0xFF00, 0xFF)
    out["bpp32_bitfields"] = bmp(info_header(40, 32, compression=3), b"", b"".join(rows(32, quad)), masks32)

    # Runs, literals (odd and even, padded), end of line, end of bitmap. Deltas
    # and runs past the row are left to bmp_codec_test.cpp: PIL 9.4 reads a
    # delta's two bytes twice, counts no row for an end of line at a row's start
    # and drops the last nibble of an odd RLE4 literal.
    rle8 = bytes([3, 9, 0, 3, 1, 2, 3, 0, 1, 4, 0, 0,
                  0, 4, 5, 6, 7, 8, 2, 10, 0, 0,
                  7, 13, 0, 0,
                  2, 11, 0, 0,
                  7, 12, 0, 1])
    out["rle8"] = bmp(info_header(40, 8, compression=1, image_size=len(rle8)), palette(256), rle8)
    rle4 = bytes([3, 0x12, 0, 4, 0x34, 0x56, 0, 0,
                  7, 0x9A, 0, 0,
                  6, 0x9A, 0, 0,
                  0, 4, 0xBC, 0xDE, 0, 0,
                  7, 0xF1, 0, 1])
    out["rle4"] = bmp(info_header(40, 4, compression=2, image_size=len(rle4)), palette(16), rle4)

    # Broken: a bit count no BMP has, a header size no form has, RLE on 24 bits.
    out["bad_bitcount"] = bmp(info_header(40, 7), b"", b"\0" * 100)
    out["bad_header_size"] = bmp(info_header(40, 24), b"", b"".join(data24)).replace(
        struct.pack("<I", 40), struct.pack("<I", 20), 1)
    out["bad_compression"] = bmp(info_header(40, 24, compression=1), b"", b"".join(data24))
    return out


def main():
    for name, data in cases().items():
        for old in (".rgba", ".fail"):
            if os.path.exists(os.path.join(HERE, name + old)):
                os.remove(os.path.join(HERE, name + old))
        with open(os.path.join(HERE, name + ".bmp"), "wb") as f:
            f.write(data)
        try:
            image = Image.open(io.BytesIO(data))
            image.load()
            rgba = image.convert("RGBA").tobytes()
        except Exception as error:  # PIL refuses it: so must we
            with open(os.path.join(HERE, name + ".fail"), "w") as f:
                f.write("%s\n" % error)
            continue
        with open(os.path.join(HERE, name + ".rgba"), "wb") as f:
            f.write(rgba)


main()
