#!/usr/bin/env python3
"""Draws the capture library's images, cursors and icon, and writes its skin
files for every language. Python's standard library only; run it again after
changing a shape or a skin, and commit what it writes:

    python3 capture/assets/make_assets.py

Writes capture/assets/images/*.png, capture/assets/cursors/*.cur,
capture/assets/screenshot.ico and capture/skin/<lang>/screenshot/*.xml.
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CAPTURE = os.path.dirname(HERE)
SS = 4  # samples per pixel side

# Colours of the skins (RGB).
BLUE = (0x2D, 0x7D, 0xD2)
BLUE_HOT = (0x3A, 0x8F, 0xE6)
BLUE_PUSHED = (0x1F, 0x5F, 0xA8)
GREY_LINE = (0xC4, 0xCA, 0xD1)
GREEN = (0x1E, 0x9E, 0x4A)
RED = (0xD6, 0x45, 0x41)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)


# --- shapes: functions (x, y) -> inside, in pixel units ---------------------

def rounded_rect(l, t, r, b, radius):
    def inside(x, y):
        if x < l or x > r or y < t or y > b:
            return False
        cx = min(max(x, l + radius), r - radius)
        cy = min(max(y, t + radius), b - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2
    return inside


def polygon(points):
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            x1, y1 = points[i]
            x2, y2 = points[(i + 1) % n]
            if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                hit = not hit
        return hit
    return inside


def segment_distance(x, y, a, b):
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / float(dx * dx + dy * dy)))
    return math.hypot(x - ax - t * dx, y - ay - t * dy)


def stroke(points, width, closed=False):
    segs = list(zip(points, points[1:] + ([points[0]] if closed else [])))
    return lambda x, y: any(segment_distance(x, y, a, b) <= width / 2.0 for a, b in segs)


def grown(points, width):
    """The polygon with an outline of the given width around it."""
    fill, edge = polygon(points), stroke(points, 2 * width, closed=True)
    return lambda x, y: fill(x, y) or edge(x, y)


def circle(cx, cy, radius):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def ring(cx, cy, radius, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - radius) <= width / 2.0


# --- raster ----------------------------------------------------------------

class Canvas:
    """Straight RGBA, top row first."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def fill(self, shape, rgb, alpha=1.0):
        for y in range(self.h):
            for x in range(self.w):
                n = sum(1 for sy in range(SS) for sx in range(SS)
                        if shape(x + (sx + 0.5) / SS, y + (sy + 0.5) / SS))
                if n:
                    self.blend(x, y, rgb, alpha * n / (SS * SS))

    def blend(self, x, y, rgb, a):
        p = self.px[y * self.w + x]
        out_a = a + p[3] * (1 - a)
        for i in range(3):
            p[i] = (rgb[i] * a + p[i] * p[3] * (1 - a)) / out_a if out_a else 0
        p[3] = out_a

    def rgba(self):
        return [tuple(int(round(c)) for c in p[:3]) + (int(round(p[3] * 255)),) for p in self.px]


def write_png(path, canvas):
    rows = b""
    pixels = canvas.rgba()
    for y in range(canvas.h):
        rows += b"\0" + b"".join(bytes(p) for p in pixels[y * canvas.w:(y + 1) * canvas.w])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", canvas.w, canvas.h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    write_if_changed(path, png)


def dib(canvas):
    """A 32-bit bottom-up DIB with its AND mask, as icons and cursors hold them."""
    w, h = canvas.w, canvas.h
    header = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = canvas.rgba()
    colour = b"".join(bytes((p[2], p[1], p[0], p[3])) for y in reversed(range(h))
                      for p in pixels[y * w:(y + 1) * w])
    stride = ((w + 31) // 32) * 4
    mask = b""
    for y in reversed(range(h)):
        bits = bytearray(stride)
        for x in range(w):
            if pixels[y * w + x][3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return header + colour + mask


def write_icon_file(path, images, kind, hotspots=None):
    """kind 1: .ico; kind 2: .cur with one hot spot per image."""
    data = [dib(c) for c in images]
    out = struct.pack("<HHH", 0, kind, len(images))
    offset = 6 + 16 * len(images)
    for i, (c, d) in enumerate(zip(images, data)):
        a, b = hotspots[i] if kind == 2 else (1, 32)
        out += struct.pack("<BBBBHHII", c.w % 256, c.h % 256, 0, 0, a, b, len(d), offset)
        offset += len(d)
    write_if_changed(path, out + b"".join(data))


def write_if_changed(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    with open(path, "wb") as f:
        f.write(data)


# --- images of the skins ---------------------------------------------------

def button(path, face, border=None):
    c = Canvas(24, 24)
    if border:
        c.fill(rounded_rect(0, 0, 24, 24, 4), border)
        c.fill(rounded_rect(1, 1, 23, 23, 3), face)
    else:
        c.fill(rounded_rect(0, 0, 24, 24, 4), face)
    write_png(path, c)


def tool_back(path, face, alpha):
    c = Canvas(16, 16)
    c.fill(rounded_rect(0, 0, 16, 16, 3), face, alpha)
    write_png(path, c)


def check_icon(path, rgb):
    c = Canvas(20, 20)
    c.fill(stroke([(3.5, 10.5), (8, 15), (16.5, 5)], 2.6), rgb)
    write_png(path, c)


def cross_icon(path, rgb):
    c = Canvas(20, 20)
    c.fill(stroke([(5, 5), (15, 15)], 2.6), rgb)
    c.fill(stroke([(15, 5), (5, 15)], 2.6), rgb)
    write_png(path, c)


def crop_mark(c, s, rgb, width):
    """Two interlocking corner marks: the sign of a screen region."""
    k = s / 32.0
    c.fill(stroke([(9 * k, 3 * k), (9 * k, 23 * k), (29 * k, 23 * k)], width * k), rgb)
    c.fill(stroke([(3 * k, 9 * k), (23 * k, 9 * k), (23 * k, 29 * k)], width * k), rgb)


def title_icon(path):
    c = Canvas(20, 20)
    crop_mark(c, 20, WHITE, 3.2)
    write_png(path, c)


def app_icon(size):
    c = Canvas(size, size)
    c.fill(rounded_rect(0, 0, size, size, size * 0.18), BLUE)
    pad = size * 0.16
    k = (size - 2 * pad) / size
    crop = Canvas(size, size)
    crop_mark(crop, size, WHITE, 3.4)
    # Shrink the mark into the padded square.
    for y in range(size):
        for x in range(size):
            sx, sy = int((x - pad) / k), int((y - pad) / k)
            if 0 <= sx < size and 0 <= sy < size:
                p = crop.px[sy * size + sx]
                if p[3]:
                    c.blend(x, y, WHITE, p[3])
    return c


# --- cursors ---------------------------------------------------------------

def outlined(points, fill_rgb, outline_rgb=BLACK, width=1.0):
    c = Canvas(32, 32)
    c.fill(grown(points, width), outline_rgb)
    c.fill(polygon(points), fill_rgb)
    return c


def double_arrow(angle):
    """A double-headed arrow through the centre (16, 16), turned by angle degrees."""
    base = [(-11, 0), (-5, -6), (-5, -2), (5, -2), (5, -6), (11, 0), (5, 6), (5, 2), (-5, 2), (-5, 6)]
    a = math.radians(angle)
    return [(16 + x * math.cos(a) - y * math.sin(a), 16 + x * math.sin(a) + y * math.cos(a)) for x, y in base]


def move_arrows():
    p = [(0, -12), (5, -7), (2, -7), (2, -2), (7, -2), (7, -5), (12, 0), (7, 5), (7, 2), (2, 2), (2, 7),
         (5, 7), (0, 12), (-5, 7), (-2, 7), (-2, 2), (-7, 2), (-7, 5), (-12, 0), (-7, -5), (-7, -2),
         (-2, -2), (-2, -7), (-5, -7)]
    return [(16 + x, 16 + y) for x, y in p]


def arrow():
    # Tip at (2, 4): the cursor's hot spot.
    p = [(2, 4), (2, 24), (7, 19.5), (10.5, 27.5), (14, 26), (10.5, 18), (17, 18)]
    return p


def main():
    images = os.path.join(HERE, "images")
    button(os.path.join(images, "btn_primary.png"), BLUE)
    button(os.path.join(images, "btn_primary_hot.png"), BLUE_HOT)
    button(os.path.join(images, "btn_primary_pushed.png"), BLUE_PUSHED)
    button(os.path.join(images, "btn_secondary.png"), WHITE, GREY_LINE)
    button(os.path.join(images, "btn_secondary_hot.png"), (0xEE, 0xF3, 0xF9), (0xA9, 0xB3, 0xBE))
    button(os.path.join(images, "btn_secondary_pushed.png"), (0xDD, 0xE5, 0xEE), (0xA9, 0xB3, 0xBE))
    tool_back(os.path.join(images, "tool_hot.png"), BLUE, 0.14)
    tool_back(os.path.join(images, "tool_pushed.png"), BLUE, 0.28)
    check_icon(os.path.join(images, "icon_ok.png"), GREEN)
    cross_icon(os.path.join(images, "icon_cancel.png"), RED)
    title_icon(os.path.join(images, "icon_title.png"))

    write_icon_file(os.path.join(HERE, "screenshot.ico"), [app_icon(s) for s in (16, 32, 48)], 1)

    cursors = os.path.join(HERE, "cursors")
    write_icon_file(os.path.join(cursors, "select_move.cur"), [outlined(move_arrows(), WHITE)], 2, [(16, 16)])
    write_icon_file(os.path.join(cursors, "select_nwse.cur"), [outlined(double_arrow(45), WHITE)], 2, [(16, 16)])
    write_icon_file(os.path.join(cursors, "select_nesw.cur"), [outlined(double_arrow(-45), WHITE)], 2, [(16, 16)])
    write_icon_file(os.path.join(cursors, "select_we.cur"), [outlined(double_arrow(0), WHITE)], 2, [(16, 16)])
    write_icon_file(os.path.join(cursors, "select_ns.cur"), [outlined(double_arrow(90), WHITE)], 2, [(16, 16)])
    write_icon_file(os.path.join(cursors, "select_arrow.cur"), [outlined(arrow(), BLUE, WHITE, 1.2)], 2, [(2, 4)])

    write_skins()


# --- skins -----------------------------------------------------------------

# Microsoft YaHei ships with every Windows since 7 and holds traditional glyphs too.
FONT_FACES = {"chs": "微软雅黑", "cht": "微软雅黑", "en": "Tahoma"}

GLOBAL = """<?xml version="1.0" encoding="utf-8"?>
<!-- The fonts every capture window shares (globalfont="n" in the other skins). -->
<Window>
  <Font name="{face}" size="13" />
  <Font name="{face}" size="13" bold="true" />
  <Font name="{face}" size="12" />
  <Control />
</Window>
"""

READY = """<?xml version="1.0" encoding="utf-8"?>
<!-- The start window: what the capture does, and its two buttons. -->
<Window size="340,180" caption="0,0,0,40">
  <VerticalLayout bkcolor="#FFFFFFFF" bordercolor="#FF2D7DD2" bordersize="1">
    <Control float="true" pos="1,1,339,41" bkcolor="#FF2D7DD2" />
    <Control float="true" pos="14,11,34,31" bkimage="file='{lang}\\screenshot\\images\\icon_title.png'" />
    <Label float="true" pos="42,1,330,41" text="${{ready.title}}" globalfont="1" textcolor="#FFFFFFFF" />
    <Label float="true" pos="20,56,320,80" text="${{ready.hint}}" globalfont="0" textcolor="#FF1F2933" />
    <Label float="true" pos="20,80,320,104" text="${{ready.hint2}}" globalfont="2" textcolor="#FF66727F" />
    <Button name="btnOK" float="true" pos="116,128,216,160" text="${{ready.start}}" tooltip="${{ready.start.tip}}"
            globalfont="1" textcolor="#FFFFFFFF"
            normalimage="file='{lang}\\screenshot\\images\\btn_primary.png' corner='5,5,5,5'"
            hotimage="file='{lang}\\screenshot\\images\\btn_primary_hot.png' corner='5,5,5,5'"
            pushedimage="file='{lang}\\screenshot\\images\\btn_primary_pushed.png' corner='5,5,5,5'" />
    <Button name="btnCancel" float="true" pos="228,128,320,160" text="${{ready.cancel}}" globalfont="0"
            textcolor="#FF1F2933"
            normalimage="file='{lang}\\screenshot\\images\\btn_secondary.png' corner='5,5,5,5'"
            hotimage="file='{lang}\\screenshot\\images\\btn_secondary_hot.png' corner='5,5,5,5'"
            pushedimage="file='{lang}\\screenshot\\images\\btn_secondary_pushed.png' corner='5,5,5,5'" />
  </VerticalLayout>
</Window>
"""

EDIT = """<?xml version="1.0" encoding="utf-8"?>
<!-- The toolbar beside a finished selection: cancel, and copy. -->
<Window size="83,35">
  <VerticalLayout bkcolor="#FFFFFFFF" bordercolor="#FF2D7DD2" bordersize="1">
    <Button name="btnCancel" float="true" pos="4,4,39,31" tooltip="${{toolbar.cancel}}"
            hotimage="file='{lang}\\screenshot\\images\\tool_hot.png' corner='4,4,4,4'"
            pushedimage="file='{lang}\\screenshot\\images\\tool_pushed.png' corner='4,4,4,4'"
            foreimage="file='{lang}\\screenshot\\images\\icon_cancel.png' dest='8,4,28,24'"
            hotforeimage="file='{lang}\\screenshot\\images\\icon_cancel.png' dest='8,4,28,24'" />
    <Control float="true" pos="41,8,42,27" bkcolor="#FFDDE2E8" />
    <Button name="btnOK" float="true" pos="44,4,79,31" tooltip="${{toolbar.ok}}"
            hotimage="file='{lang}\\screenshot\\images\\tool_hot.png' corner='4,4,4,4'"
            pushedimage="file='{lang}\\screenshot\\images\\tool_pushed.png' corner='4,4,4,4'"
            foreimage="file='{lang}\\screenshot\\images\\icon_ok.png' dest='8,4,28,24'"
            hotforeimage="file='{lang}\\screenshot\\images\\icon_ok.png' dest='8,4,28,24'" />
  </VerticalLayout>
</Window>
"""

MAIN = """<?xml version="1.0" encoding="utf-8"?>
<!-- The selection window draws everything itself; its tree is never painted. -->
<Window>
  <VerticalLayout />
</Window>
"""


def write_skins():
    for lang, face in FONT_FACES.items():
        folder = os.path.join(CAPTURE, "skin", lang, "screenshot")
        for name, text in (("GlobalUIInfoConfig.xml", GLOBAL), ("ReadyFrame.xml", READY),
                           ("EditFrame.xml", EDIT), ("Main.xml", MAIN)):
            write_if_changed(os.path.join(folder, name), text.format(lang=lang, face=face).encode("utf-8"))


if __name__ == "__main__":
    main()
