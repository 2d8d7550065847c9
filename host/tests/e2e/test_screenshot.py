"""The "screenshot" road with a stand-in capture library (fake_capture): the
clipboard bitmap comes back as a JPEG data URL, every failure as a failed
"screenshotfinished" with an empty "msg", a picture over the limit as
"screen shot image too big", and replies during a capture carry the latest id.
"""

import argparse
import base64
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import host_driver
from host_driver import Host

PREFIX = "data:image/jpg;base64,"
DATA_URL_LIMIT = 1047552
SMALL = "pattern=64x48"

FAKE = None
FAKE_WITHOUT_EXPORT = None
HOLDER = None


def windows_path(path):
    """A Unix path as the programs under Wine name it."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def parse_args():
    global FAKE, FAKE_WITHOUT_EXPORT, HOLDER
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--fake-capture", required=True)
    parser.add_argument("--fake-capture-without-export", required=True)
    parser.add_argument("--holder", help="the program that holds the clipboard open for a while")
    ours, rest = parser.parse_known_args()
    FAKE, FAKE_WITHOUT_EXPORT, HOLDER = ours.fake_capture, ours.fake_capture_without_export, ours.holder
    sys.argv[1:] = rest
    host_driver.parse_args()


# The formula of testing/capture_pattern.h.
BLOCK, MARKER = 120, 16
COLOURS = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0),
           (0, 255, 255), (255, 0, 255), (255, 255, 255), (0, 0, 0)]


def pattern_at(x, y, width, height):
    left, right = x < MARKER, x >= width - MARKER
    top, bottom = y < MARKER, y >= height - MARKER
    if top and left:
        return (10, 200, 100)
    if top and right:
        return (200, 10, 100)
    if bottom and left:
        return (100, 10, 200)
    if bottom and right:
        return (250, 250, 10)
    return COLOURS[(x // BLOCK + 3 * (y // BLOCK)) % 8]


def decode_jpeg(jpeg):
    """(width, height, RGB bytes top row first), decoded by libjpeg-turbo's djpeg."""
    with tempfile.NamedTemporaryFile(suffix=".jpg") as f:
        f.write(jpeg)
        f.flush()
        ppm = subprocess.run(["djpeg", "-ppm", f.name], check=True, capture_output=True).stdout
    fields, pos = [], 2
    while len(fields) < 3:
        while ppm[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while ppm[pos:pos + 1].isdigit():
            pos += 1
        fields.append(int(ppm[start:pos]))
    return fields[0], fields[1], ppm[pos + 1:]


def failed(id_):
    return {"actionType": "screenshotfinished", "id": id_, "data": "", "msg": "", "result": "false"}


class ScreenShot(unittest.TestCase):
    def setUp(self):
        self.log = tempfile.NamedTemporaryFile(prefix="fake-capture-", suffix=".log", delete=False).name

    def tearDown(self):
        os.remove(self.log)

    def start(self, setting, capture=None, keep_alive=False):
        env = {"TAV_FAKE_CAPTURE": setting, "TAV_FAKE_CAPTURE_LOG": self.log}
        if HOLDER:
            env["TAV_CLIPBOARD_HOLDER"] = windows_path(HOLDER)
        return Host(capture=capture or FAKE, env=env, keep_alive=keep_alive)

    def screenshot(self, host, id_, timeout=60):
        host.send({"actionType": "screenshot", "id": id_})
        return host.read_json(timeout)

    def fake_log(self):
        with open(self.log) as f:
            return f.read().split()

    def test_the_clipboard_picture_comes_back_as_a_jpeg_data_url(self):
        with self.start("pattern") as host:
            reply = self.screenshot(host, "shot-1")
            self.assertIsNotNone(reply)
            self.assertEqual([reply[k] for k in ("actionType", "id", "msg", "result")],
                             ["screenshotfinished", "shot-1", "screen shot success", "true"])
            data = reply["data"]
            self.assertTrue(data.startswith(PREFIX))
            self.assertLessEqual(len(data), DATA_URL_LIMIT)
            jpeg = base64.b64decode(data[len(PREFIX):], validate=True)
            self.assertEqual(jpeg[:4], b"\xff\xd8\xff\xe0")
            width, height, rgb = decode_jpeg(jpeg)
            self.assertEqual((width, height), (1920, 1080))
            # Centres of blocks and corner markers: JPEG at quality 60 keeps flat colours close.
            points = [(BLOCK * bx + 60, BLOCK * by + 60) for bx in range(16) for by in range(9)]
            points += [(7, 7), (width - 8, 7), (7, height - 8), (width - 8, height - 8)]
            for x, y in points:
                at = 3 * (y * width + x)
                got = tuple(rgb[at:at + 3])
                want = pattern_at(x, y, width, height)
                self.assertLessEqual(max(abs(a - b) for a, b in zip(got, want)), 40,
                                     "pixel (%d, %d): %r, expected %r" % (x, y, got, want))

    def test_the_library_is_loaded_once_for_many_requests(self):
        with self.start(SMALL) as host:
            for n in range(3):
                reply = self.screenshot(host, str(n))
                self.assertEqual((reply["id"], reply["result"]), (str(n), "true"))
        self.assertEqual(self.fake_log(), ["attach", "call", "call", "call"])

    def test_failed_captures_answer_a_failed_reply(self):
        # A cancel (empty clipboard), a capture already open, one that cannot
        # start, and a bitmap that is announced but never rendered (no pixels).
        for setting, log_line in (("empty", "IsClipboardFormatAvailable failed"), ("busy", None),
                                  ("fail", None), ("unrendered", "image import failed")):
            with self.subTest(setting=setting), self.start(setting) as host:
                self.assertEqual(self.screenshot(host, setting), failed(setting))
                if log_line:
                    self.assertTrue(host_driver.wait_until(lambda: log_line in host.log_text(), 5))

    def test_a_library_without_the_export_answers_a_failed_reply(self):
        with self.start(SMALL, capture=FAKE_WITHOUT_EXPORT) as host:
            self.assertEqual(self.screenshot(host, "7"), failed("7"))
            self.assertTrue(host.alive())

    def test_a_missing_library_is_answered_at_once_and_loaded_later(self):
        with Host(env={"TAV_FAKE_CAPTURE": SMALL}) as host:
            self.assertEqual(self.screenshot(host, "a"), failed("a"))
            shutil.copy(FAKE, os.path.join(host.dir, host_driver.capture_library_name()))
            reply = self.screenshot(host, "b")
            self.assertEqual((reply["id"], reply["result"]), ("b", "true"))

    def test_a_noisy_4k_picture_is_too_big(self):
        with self.start("noise=3840x2160", keep_alive=True) as host:
            reply = self.screenshot(host, "big", timeout=120)
            self.assertEqual(reply, {"actionType": "screenshotfinished", "id": "big", "data": "",
                                     "msg": "screen shot image too big", "result": "false"})

    def test_a_clipboard_held_by_another_program_for_a_moment_is_still_read(self):
        if not HOLDER:
            self.skipTest("needs --holder")
        with self.start(SMALL + ",hold=%d" % host_driver.CLIPBOARD_HOLD_MS) as host:
            reply = self.screenshot(host, "held")
            self.assertEqual((reply["id"], reply["result"]), ("held", "true"))
            self.assertTrue(reply["data"].startswith(PREFIX))

    def test_a_capture_running_when_the_browser_goes_away_still_ends_cleanly(self):
        # Clean-up waits for the capture (encoding, sending) before it deletes
        # what the capture uses; the reply still goes out, the exit code is 0.
        with self.start("delay=1500," + SMALL) as host:
            host.send({"actionType": "screenshot", "id": "last"})
            self.assertTrue(host_driver.wait_until(lambda: "call" in self.fake_log(), 30))
            host.close_stdin()
            reply = host.read_json(30)
            self.assertIsNotNone(reply, "the host ended under the running capture")
            self.assertEqual((reply["id"], reply["result"]), ("last", "true"))
            self.assertEqual(host.wait(30), 0)

    def test_a_capture_still_open_when_the_browser_goes_away_is_not_waited_for_long(self):
        with self.start("delay=60000," + SMALL) as host:
            host.send({"actionType": "screenshot", "id": "open"})
            self.assertTrue(host_driver.wait_until(lambda: "call" in self.fake_log(), 30))
            closed = time.monotonic()
            host.close_stdin()
            self.assertEqual(host.wait(30), 0)
            self.assertLess(time.monotonic() - closed, 10)
            self.assertIsNone(host.read_json(1))

    def test_a_request_during_a_capture_makes_both_replies_carry_its_id(self):
        with self.start("delay=3000," + SMALL) as host:
            host.send({"actionType": "screenshot", "id": "first"})
            self.assertTrue(host_driver.wait_until(lambda: "call" in self.fake_log(), 30))
            host.send({"actionType": "screenshot", "id": "second"})
            refused = host.read_json(30)
            finished = host.read_json(30)
            self.assertEqual(refused, failed("second"))
            self.assertEqual((finished["id"], finished["result"]), ("second", "true"))
            self.assertTrue(finished["data"].startswith(PREFIX))


if __name__ == "__main__":
    parse_args()
    unittest.main(verbosity=2)
