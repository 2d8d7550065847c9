#!/usr/bin/env python3
"""Makes the zip reader's test archives: well-formed ones from Python's
zipfile and Debian's zip, hostile ones patched from those.

    make_zip_fixtures.py OUTDIR           the test archives, and OUTDIR/seeds
                                          (the small ones) for the fuzzer
    make_zip_fixtures.py --bench FILE     a ~20 MB archive of skin images
"""
import io
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile
import zlib

SKIN = (b'<?xml version="1.0" encoding="utf-8"?>\n<Window size="400,300">\n'
        + b''.join(b'  <Button name="b%d" text="button %d &amp; more" />\n' % (i, i) for i in range(60))
        + b'</Window>\n')
TEN = b'0123456789'
HUNDRED = bytes(range(100))
UT_TIME = 1700000000  # 2023-11-14 22:13:20 UTC


def big_bytes(size, seed=7):
    """Compressible but not trivial: words with noise, so inflate needs many input blocks."""
    rng = random.Random(seed)
    words = [b'alpha', b'beta', b'gamma', b'delta', b'skin', b'image', b'button', b'\x00\x01\x02']
    out = bytearray()
    while len(out) < size:
        out += rng.choice(words)
        if rng.random() < 0.3:
            out += bytes([rng.randrange(256)])
    return bytes(out[:size])


def add(zf, name, data, method=zipfile.ZIP_STORED, external=0o100644 << 16, extra=b'', date=(2024, 5, 6, 7, 8, 10)):
    info = zipfile.ZipInfo(name, date_time=date)
    info.compress_type = method
    info.external_attr = external
    info.extra = extra
    zf.writestr(info, data)


def python_archive(path, method, comment=b''):
    with zipfile.ZipFile(path, 'w') as zf:
        add(zf, 'ten.txt', TEN, method)
        add(zf, 'hundred.bin', HUNDRED, method)
        add(zf, 'skin/main.xml', SKIN, method)
        add(zf, 'dir/', b'', zipfile.ZIP_STORED, (0o40755 << 16) | 0x10)
        if method == zipfile.ZIP_DEFLATED:
            add(zf, 'images/big.bin', big_bytes(300000), method)
        zf.comment = comment


class Unseekable(io.RawIOBase):
    """A sink zipfile cannot seek in, so it writes data descriptors."""
    def __init__(self):
        self.data = bytearray()

    def writable(self):
        return True

    def write(self, b):
        self.data += b
        return len(b)


def python_descriptor_archive(path):
    sink = Unseekable()
    with zipfile.ZipFile(sink, 'w', zipfile.ZIP_DEFLATED) as zf:
        for name, data in (('ten.txt', TEN), ('skin/main.xml', SKIN), ('images/big.bin', big_bytes(100000, 3))):
            with zf.open(name, 'w') as entry:
                entry.write(data)
    with open(path, 'wb') as f:
        f.write(sink.data)


def debian_archives(out):
    work = tempfile.mkdtemp()
    try:
        os.makedirs(os.path.join(work, 'Skin'))
        for name, data in (('Skin/Main.XML', SKIN), ('ten.txt', TEN)):
            with open(os.path.join(work, name), 'wb') as f:
                f.write(data)
            os.utime(os.path.join(work, name), (UT_TIME, UT_TIME))
        os.utime(os.path.join(work, 'Skin'), (UT_TIME, UT_TIME))
        run = lambda *args: subprocess.run(args, cwd=work, check=True, stdout=subprocess.PIPE).stdout
        run('zip', '-q', '-r', os.path.join(out, 'debian_zip.zip'), 'Skin', 'ten.txt')
        with open(os.path.join(out, 'debian_stream.zip'), 'wb') as f:
            f.write(run('zip', '-q', '-', 'ten.txt', 'Skin/Main.XML'))
        run('zip', '-q', '-P', 'secret', os.path.join(out, 'debian_encrypted.zip'), 'ten.txt')
    finally:
        shutil.rmtree(work)


# --- patching ---

def end_record(data):
    at = data.rindex(b'PK\x05\x06')
    fields = list(struct.unpack('<IHHHHIIH', data[at:at + 22]))
    return at, fields


def central_headers(data):
    """Offsets of every central header, with the entry's name."""
    at, fields = end_record(data)
    pos, found = fields[6], []
    for _ in range(fields[4]):
        n, e, c = struct.unpack('<HHH', data[pos + 28:pos + 34])
        found.append((pos, data[pos + 46:pos + 46 + n].decode()))
        pos += 46 + n + e + c
    return found


def central_of(data, name):
    return next(pos for pos, n in central_headers(data) if n == name)


def local_of(data, name):
    return struct.unpack('<I', data[central_of(data, name) + 42:central_of(data, name) + 46])[0]


def patch(data, offset, fmt, value):
    data[offset:offset + struct.calcsize(fmt)] = struct.pack(fmt, value)


def hostile(out):
    base = bytearray(open(os.path.join(out, 'python_deflated.zip'), 'rb').read())

    def save(name, data):
        with open(os.path.join(out, name), 'wb') as f:
            f.write(data)

    # A wrong CRC-32 in both headers: only the data can tell.
    d = bytearray(base)
    for off in (central_of(d, 'skin/main.xml') + 16, local_of(d, 'skin/main.xml') + 14):
        patch(d, off, '<I', struct.unpack('<I', d[off:off + 4])[0] ^ 0x5A5A5A5A)
    save('bad_crc.zip', d)

    # The deflate stream cut to half its length (both headers agree on it).
    d = bytearray(base)
    c, l = central_of(d, 'images/big.bin'), local_of(d, 'images/big.bin')
    half = struct.unpack('<I', d[c + 20:c + 24])[0] // 2
    patch(d, c + 20, '<I', half)
    patch(d, l + 18, '<I', half)
    save('truncated_deflate.zip', d)

    # Garbage in the middle of a deflate stream.
    d = bytearray(base)
    l = local_of(d, 'images/big.bin')
    start = l + 30 + struct.unpack('<H', d[l + 26:l + 28])[0] + struct.unpack('<H', d[l + 28:l + 30])[0]
    d[start + 1000:start + 1400] = b'\xff' * 400
    save('garbage_deflate.zip', d)

    # End records that lie.
    d = bytearray(base)
    at, f = end_record(d)
    patch(d, at + 8, '<H', f[3] + 1000)
    patch(d, at + 10, '<H', f[4] + 1000)
    save('count_lie.zip', d)
    d = bytearray(base)
    patch(d, at + 16, '<I', f[6] + 7)
    save('offset_past_end.zip', d)
    d = bytearray(base)
    patch(d, at + 16, '<I', f[6] - 10)
    patch(d, at + 12, '<I', f[5] + 10)
    save('offset_inside.zip', d)

    # A local header that contradicts the central one.
    d = bytearray(base)
    patch(d, local_of(d, 'ten.txt') + 22, '<I', 11)
    save('local_mismatch.zip', d)

    # An unsupported method (12, bzip2) in both headers.
    d = bytearray(base)
    patch(d, central_of(d, 'ten.txt') + 10, '<H', 12)
    patch(d, local_of(d, 'ten.txt') + 8, '<H', 12)
    save('method12.zip', d)

    # Sizes the compressed data cannot justify.
    d = bytearray(open(os.path.join(out, 'python_stored.zip'), 'rb').read())
    patch(d, central_of(d, 'hundred.bin') + 24, '<I', 0xFFFFFF00)
    patch(d, local_of(d, 'hundred.bin') + 22, '<I', 0xFFFFFF00)
    save('implausible_size.zip', d)

    # An end record cut short.
    save('cut_record.zip', b'junk' * 10 + b'PK\x05\x06\x00\x00\x00')

    # An entry that declares 4 GiB - 1 bytes, with enough deflated data (4 MB,
    # incompressible) for the size to pass as plausible.
    with zipfile.ZipFile(os.path.join(out, 'declares_4gib.zip'), 'w') as zf:
        add(zf, 'huge.bin', random.Random(5).randbytes(4200000), zipfile.ZIP_DEFLATED)
    d = bytearray(open(os.path.join(out, 'declares_4gib.zip'), 'rb').read())
    patch(d, central_of(d, 'huge.bin') + 24, '<I', 0xFFFFFFFF)
    patch(d, local_of(d, 'huge.bin') + 22, '<I', 0xFFFFFFFF)
    save('declares_4gib.zip', d)


def special(out):
    p = lambda name: os.path.join(out, name)
    with zipfile.ZipFile(p('traversal.zip'), 'w') as zf:
        add(zf, '../evil/', b'', external=(0o40755 << 16) | 0x10)
        add(zf, '/abs/', b'', external=(0o40755 << 16) | 0x10)
        add(zf, 'safe/inner/', b'', external=(0o40755 << 16) | 0x10)
        add(zf, '../evil.txt', TEN)
    with zipfile.ZipFile(p('extra_fields.zip'), 'w') as zf:
        add(zf, 'ut_mtime.txt', TEN, extra=b'UT' + struct.pack('<HBi', 5, 1, UT_TIME))
        add(zf, 'ut_all.txt', TEN, extra=b'UT' + struct.pack('<HBiii', 13, 7, UT_TIME, UT_TIME + 60, UT_TIME + 120))
        add(zf, 'ut_lying.txt', TEN, extra=b'UT' + struct.pack('<HBi', 40, 1, UT_TIME))
        add(zf, 'ut_short.txt', TEN, extra=b'UT' + struct.pack('<HB', 1, 7))
        add(zf, 'other_then_ut.txt', TEN, extra=b'\x0a\x00' + struct.pack('<H', 2) + b'zz'
            + b'UT' + struct.pack('<HBi', 5, 1, UT_TIME))
        add(zf, 'readonly.txt', TEN, external=0o100444 << 16)
        add(zf, 'dos_attrs.txt', TEN, external=0x20 | 0x2 | 0x4 | (0o100644 << 16))
    with zipfile.ZipFile(p('names.zip'), 'w') as zf:
        add(zf, 'skin\\back.xml', TEN)
        add(zf, 'skin/main.xml', SKIN)
        add(zf, 'Skin/Upper.XML', HUNDRED)
        add(zf, 'x' * 255, TEN)
    python_archive(p('comment.zip'), zipfile.ZIP_DEFLATED, b'c' * 100)
    python_archive(p('far_comment.zip'), zipfile.ZIP_STORED, b'c' * 65535)
    with zipfile.ZipFile(p('empty.zip'), 'w'):
        pass
    with open(p('prefixed.zip'), 'wb') as f:
        f.write(bytes(random.Random(1).randrange(256) for _ in range(5000)))
        f.write(open(p('python_deflated.zip'), 'rb').read())
    with open(p('prefixed_empty.zip'), 'wb') as f:
        f.write(b'#' * 100 + open(p('empty.zip'), 'rb').read())
    with zipfile.ZipFile(p('many.zip'), 'w') as zf:
        for i in range(65535):
            info = zipfile.ZipInfo('e%05d' % i, date_time=(2024, 1, 1, 0, 0, 0))
            zf.writestr(info, b'%d' % (i % 10))


def tiny_png(width, height, seed):
    rng = random.Random(seed)
    rows = b''.join(b'\x00' + bytes((x * 7 + y * 3 + rng.randrange(40)) & 0xFF for x in range(width * 4))
                    for y in range(height))
    chunk = lambda kind, body: (struct.pack('>I', len(body)) + kind + body
                                + struct.pack('>I', zlib.crc32(kind + body) & 0xFFFFFFFF))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(rows, 6)) + chunk(b'IEND', b''))


def bench_archive(path):
    """Skin images (PNGs, stored as zip stores them: deflated) and skin files, about 20 MB."""
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as zf:
        total, i = 0, 0
        while total < 20 * 1024 * 1024:
            png = tiny_png(160, 120, i)
            zf.writestr('skin/images/img%04d.png' % i, png)
            zf.writestr('skin/layout%04d.xml' % i, SKIN)
            total += len(png) + len(SKIN)
            i += 1


def main():
    if len(sys.argv) == 3 and sys.argv[1] == '--bench':
        bench_archive(sys.argv[2])
        return
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    python_archive(os.path.join(out, 'python_stored.zip'), zipfile.ZIP_STORED)
    python_archive(os.path.join(out, 'python_deflated.zip'), zipfile.ZIP_DEFLATED)
    python_descriptor_archive(os.path.join(out, 'python_descriptor.zip'))
    debian_archives(out)
    hostile(out)
    special(out)
    seeds = os.path.join(out, 'seeds')
    os.makedirs(seeds, exist_ok=True)
    for name in sorted(os.listdir(out)):
        path = os.path.join(out, name)
        if name.endswith('.zip') and os.path.getsize(path) < 30000:
            shutil.copy(path, os.path.join(seeds, name))


if __name__ == '__main__':
    main()
