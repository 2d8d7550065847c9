"""The whole road through the host with the 64-bit build: a "screenshot"
request, the selection driven with the mouse over a known pattern, and the
"screenshotfinished" reply whose JPEG decodes to the selection's size and
the pattern's colours. Prints the time from the confirming click to the
reply frame (a figure, not a limit: timing is not tested).
"""

import base64
import os
import shutil
import time
import unittest

import capture_session as cs
import host_driver
from test_screenshot import PREFIX, decode_jpeg, pattern_at


def setUpModule():
    global INSTALL, PATTERN
    INSTALL = cs.Install()
    PATTERN = cs.Pattern(INSTALL)


def tearDownModule():
    PATTERN.stop()
    INSTALL.cleanup()


class HostCapture(unittest.TestCase):
    def start_host(self):
        host = host_driver.Host(capture=INSTALL.dll, env={"WINEPREFIX": cs.environment()["WINEPREFIX"]})
        for folder in ("skin", "i18n", "data"):
            shutil.copytree(os.path.join(INSTALL.dir, folder), os.path.join(host.dir, folder))
        return host

    def test_a_screenshot_request_answers_the_selection_as_jpeg(self):
        with self.start_host() as host:
            host.send({"actionType": "screenshot", "id": "road-1"})
            cs.press_start()
            cs.selection_window()
            selection = (600, 240, 1000, 540)
            cs.drag(*selection)
            x, y = cs.toolbar_for(selection)
            cs.xdo("mousemove", x + 61, y + 17)
            time.sleep(0.2)
            clicked = time.monotonic()
            cs.xdo("click", 1)
            reply = host.read_json(60)
            elapsed = (time.monotonic() - clicked) * 1000
            print("\nclick to reply frame: %.0f ms" % elapsed)
            self.assertIsNotNone(reply)
            self.assertEqual([reply[k] for k in ("actionType", "id", "msg", "result")],
                             ["screenshotfinished", "road-1", "screen shot success", "true"])
            jpeg = base64.b64decode(reply["data"][len(PREFIX):], validate=True)
            width, height, rgb = decode_jpeg(jpeg)
            self.assertEqual((width, height), (400, 300))
            # Centres of the pattern's blocks inside the selection: JPEG keeps flat colours close.
            for sx, sy in ((660, 300), (780, 300), (900, 420), (660, 420), (780, 420)):
                at = 3 * ((sy - 240) * width + (sx - 600))
                got = tuple(rgb[at:at + 3])
                want = pattern_at(sx, sy, *cs.SCREEN)
                self.assertLessEqual(max(abs(a - b) for a, b in zip(got, want)), 40,
                                     "(%d, %d): %r, expected %r" % (sx, sy, got, want))

    def test_a_cancelled_capture_answers_a_failed_reply(self):
        with self.start_host() as host:
            host.send({"actionType": "screenshot", "id": "road-2"})
            cs.start_window()
            cs.press_start_cancel()
            self.assertEqual(host.read_json(60), {"actionType": "screenshotfinished", "id": "road-2", "data": "",
                                                  "msg": "", "result": "false"})


if __name__ == "__main__":
    cs.parse_args()
    host_driver.parse_args()
    unittest.main(verbosity=2)
