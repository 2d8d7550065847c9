"""The whole road through the host with the 64-bit build: a "screenshot"
request, the selection driven with the mouse over a known pattern, and the
"screenshotfinished" reply whose JPEG decodes to the selection's size and
the pattern's colours; with the DEBUG log on, each step of the road in it.
The selection left on the clipboard pastes in other programs too.
(How long the road takes is measured by capture/bench/road_bench.)
"""

import base64
import os
import shutil
import unittest

import capture_session as cs
import host_driver
import x_clipboard
from test_screenshot import PREFIX, decode_jpeg, pattern_at


def setUpModule():
    global SCENE, INSTALL
    SCENE = cs.Scene()
    INSTALL = SCENE.install


def tearDownModule():
    SCENE.close()


def road_steps(log):
    """(ms, step) of each "road," line of the host's log."""
    steps = []
    for line in log.splitlines():
        if "[ScreenShotManager] road, +" in line:
            ms, step = line.split("road, +", 1)[1].split(" ms, ", 1)
            steps.append((float(ms), step.strip()))
    return steps


class HostCapture(unittest.TestCase):
    def start_host(self, road_log=False):
        # The screenshot manager at DEBUG: the road's steps in the log.
        conf = host_driver.conf_at_debug(INSTALL.dir, "screenshotmanager") if road_log else None
        host = host_driver.Host(conf=conf, capture=INSTALL.dll, env={"WINEPREFIX": cs.environment()["WINEPREFIX"]},
                                keep_alive=True)
        self.addCleanup(cs.end_program, host.proc)
        for folder in ("skin", "i18n", "data"):
            shutil.copytree(os.path.join(INSTALL.dir, folder), os.path.join(host.dir, folder))
        return host

    def confirm(self, host, id_, selection):
        """A "screenshot" request, the selection dragged and confirmed at the toolbar: the reply."""
        cs.focus()
        host.send({"actionType": "screenshot", "id": id_})
        cs.press_start()
        cs.selection_window()
        cs.drag(*selection)
        cs.toolbar_ok(selection)
        reply = host.read_json(60)
        self.assertIsNotNone(reply)
        return reply

    def test_a_screenshot_request_answers_the_selection_as_jpeg_and_logs_each_step_at_debug(self):
        with self.start_host(road_log=True) as host:
            reply = self.confirm(host, "road-1", (600, 240, 1000, 540))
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
            # The road in the log, in the order the user went, each step timed
            # from the request; its last line comes just after the reply.
            self.assertTrue(host_driver.wait_until(lambda: "reply written" in host.log_text(), 30),
                            "the road's last step is not in the log")
            steps = road_steps(host.log_text())
            names = [step for _, step in steps]
            expected = ["capture thread runs the library", "start window painted", "start window button released",
                        "selection window made", "selection window painted", "toolbar shown",
                        "toolbar button released", "message loop ends", "library returned 0",
                        "clipboard bitmap read", "reply written"]
            self.assertEqual([n for n in names if n in expected], expected, names)
            times = [ms for ms, _ in steps]
            self.assertEqual(times, sorted(times))

    def test_the_confirmed_selection_pastes_in_other_programs_after_the_capture(self):
        with self.start_host() as host:
            # The host reads the clipboard bitmap...
            reply = self.confirm(host, "paste-1", (700, 300, 1010, 520))
            self.assertEqual((reply["id"], reply["result"]), ("paste-1", "true"))
            width, height, _ = decode_jpeg(base64.b64decode(reply["data"][len(PREFIX):], validate=True))
            self.assertEqual((width, height), (310, 220))
            # ...and so does an X program, once the capture's windows are gone
            # and while the host runs: every pixel of the selection.
            cs.wait_gone(cs.MAIN_TITLE)
            self.assertTrue(host.alive())
            bmp = x_clipboard.wait_for_bmp()
            self.assertIsNotNone(bmp, "the X clipboard gives no image/bmp")
            bitmap = cs.read_bmp(bmp)
            self.assertEqual(bitmap[:2], (310, 220))
            self.assertEqual(cs.pattern_mismatches(bitmap, 700, 300), 0)

    def test_a_cancelled_capture_answers_a_failed_reply(self):
        with self.start_host() as host:
            cs.focus()
            host.send({"actionType": "screenshot", "id": "road-2"})
            cs.start_window()
            cs.press_start_cancel()
            self.assertEqual(host.read_json(60), {"actionType": "screenshotfinished", "id": "road-2", "data": "",
                                                  "msg": "", "result": "false"})
            # At the shipped INFO level the road writes nothing.
            self.assertNotIn("road, +", host.log_text())


if __name__ == "__main__":
    cs.parse_args()
    host_driver.parse_args()
    unittest.main(verbosity=2)
