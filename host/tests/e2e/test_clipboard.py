"""The clipboard actions against the X clipboard, which stands for the other
programs of the desktop. Holds the CTest resource lock "clipboard"."""

import argparse
import base64
import json
import os
import subprocess
import sys
import time
import unittest

import host_driver
import x_clipboard
from host_driver import Host

VIEWER = None
HOLDER = None
LIMIT = 102400
# What the clipboard holds when a test turns the monitor on.
KNOWN = "before the monitor"


def clipboard_host():
    """A host on the clipboard tests' display, kept alive by heartbeats."""
    return Host(env=x_clipboard.environment(), keep_alive=True)


def is_notification(message):
    return message.get("actionType") == "localclipboardchanged"


def decoded(notification):
    return base64.b64decode(notification["data"]).decode("utf-8")


class Frames:
    """Reads a host's frames; notifications may come before or after replies."""

    def __init__(self, test, host):
        self.test, self.host = test, host
        self.pending = []

    def _next(self, timeout):
        if self.pending:
            return self.pending.pop(0)
        body = self.host.read_frame(timeout)
        return None if body is None else json.loads(body.decode("utf-8"))

    def reply(self, request, timeout=30):
        """Sends request and returns its reply, keeping notifications for later."""
        self.host.send(request)
        end = time.monotonic() + timeout
        skipped = []
        while True:
            message = self._next(max(0.1, end - time.monotonic()))
            self.test.assertIsNotNone(message, "no reply to %r" % request["actionType"])
            if is_notification(message):
                skipped.append(message)
                continue
            self.pending = skipped + self.pending
            return message

    def notification_with(self, text, timeout=30):
        """Waits for the notification carrying text, dropping others (such as
        the one for the text that was there when the monitor started)."""
        end = time.monotonic() + timeout
        seen = []
        while time.monotonic() < end:
            message = self._next(max(0.1, end - time.monotonic()))
            if message is None:
                continue
            self.test.assertTrue(is_notification(message), "unexpected reply %r" % message)
            self.check_notification_form(message)
            if decoded(message) == text:
                return message
            seen.append(decoded(message)[:40])
        self.test.fail("no notification with %r; saw %r" % (text[:40], seen))

    def open_monitor(self, request_id="open"):
        """Turns the monitor on; returns its reply once the monitor has reported
        the text it found on the clipboard: KNOWN, which the host puts there
        first. The monitor reads that text with the clipboard open and reports
        it after closing it: from then on the X side may change (see
        x_clipboard)."""
        self.test.assertEqual(self.reply({"actionType": "setlocalclipboard", "id": "known",
                                          "data": KNOWN})["result"], "true")
        # Wine hands the text to X by taking the X clipboard, late on a busy
        # machine: an X change made before that would be overwritten.
        self.test.assertEqual(x_clipboard.wait_for_text(KNOWN), KNOWN)
        reply = self.reply({"actionType": "openclipboardmonitor", "id": request_id})
        self.test.assertEqual(reply["result"], "true")
        self.notification_with(KNOWN)
        return reply

    def check_notification_form(self, message):
        self.test.assertEqual(list(message), ["actionType", "id", "data", "msg", "result"])
        self.test.assertEqual(message["id"], "100")
        self.test.assertEqual(message["msg"], "native clipboard change")
        self.test.assertEqual(message["result"], "true")

    def nothing_for(self, seconds):
        message = self._next(seconds)
        self.test.assertIsNone(message, "expected silence, got %r" % (message,))

    def drain(self, seconds=1.5):
        while self._next(seconds) is not None:
            pass


class SetClipboard(unittest.TestCase):
    def test_text_reaches_the_desktop_clipboard_unchanged(self):
        texts = {
            "mixed scripts": "héllo 中文 😀",
            "empty": "",
            "1 MB": ("héllo 中文 😀 " * 60000)[: 1024 * 1024 // 2] + "end",
        }
        with clipboard_host() as host:
            frames = Frames(self, host)
            for name, text in texts.items():
                with self.subTest(name):
                    # Another text first, so a stale clipboard cannot pass. It goes
                    # the same way: set from outside, Wine could import it late
                    # and overwrite the text under test.
                    before = "before " + name
                    frames.reply({"actionType": "setlocalclipboard", "id": "before", "data": before})
                    self.assertEqual(x_clipboard.wait_for_text(before), before)
                    reply = frames.reply({"actionType": "setlocalclipboard", "id": name, "data": text})
                    self.assertEqual(reply, {"actionType": "setlocalclipboard", "id": name,
                                             "data": "", "msg": "", "result": "true"})
                    self.assertEqual(x_clipboard.wait_for_text(text), text)


class Holder:
    """clipboard_holder: another program that holds the clipboard open for
    CLIPBOARD_HOLD_MS (after putting text on it, when given), ended with the
    test whatever happens."""

    def __init__(self, test, text=None):
        args = [os.environ.get("TAV_WINE_RUN", "wine-run"), HOLDER, str(host_driver.CLIPBOARD_HOLD_MS)]
        if text is not None:
            args.append(text)
        self.test = test
        self.proc = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                     env=dict(os.environ, **x_clipboard.environment()),
                                     start_new_session=True)
        test.addCleanup(self._end)

    def _end(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait(10)
        self.proc.stdout.close()

    def wait_held(self):
        self.test.assertEqual(self.proc.stdout.readline().strip(), b"held")

    def finish(self):
        self.test.assertEqual(self.proc.wait(30), 0)


class HeldClipboard(unittest.TestCase):
    """Other programs hold the clipboard for a moment; the host tries again."""

    def setUp(self):
        if not HOLDER:
            self.skipTest("needs --holder, the clipboard holder program")

    def test_set_while_another_program_holds_the_clipboard_for_a_moment(self):
        with clipboard_host() as host:
            frames = Frames(self, host)
            frames.reply({"actionType": "heatrate", "id": "up"})  # the host is ready
            holder = Holder(self)
            holder.wait_held()
            reply = frames.reply({"actionType": "setlocalclipboard", "id": "s", "data": "after the hold"})
            holder.finish()
            self.assertEqual(reply["result"], "true")
            self.assertEqual(x_clipboard.wait_for_text("after the hold"), "after the hold")

    def test_a_change_followed_by_a_hold_is_reported(self):
        with clipboard_host() as host:
            frames = Frames(self, host)
            frames.open_monitor()
            holder = Holder(self, "held change")
            holder.wait_held()
            frames.notification_with("held change")
            holder.finish()


class Monitor(unittest.TestCase):
    def test_changes_are_reported_only_while_monitoring(self):
        with clipboard_host() as host:
            frames = Frames(self, host)
            frames.open_monitor()
            x_clipboard.set_text("outside é 中 😀")
            frames.notification_with("outside é 中 😀")

            # The host's own change comes back too.
            self.assertEqual(frames.reply({"actionType": "setlocalclipboard", "id": "s",
                                           "data": "from the host"})["result"], "true")
            frames.notification_with("from the host")
            self.assertEqual(x_clipboard.wait_for_text("from the host"), "from the host")

            # A picture without text is no text change.
            frames.drain()
            x_clipboard.set_png()
            frames.nothing_for(3)

            self.assertEqual(frames.reply({"actionType": "closeclipboardmonitor", "id": "c"}),
                             {"actionType": "closeclipboardmonitor", "id": "c", "data": "",
                              "msg": "", "result": "true"})
            frames.drain()
            x_clipboard.set_text("while closed")
            frames.nothing_for(3)

            # Reopening reports the current text at once, then changes again.
            self.assertEqual(frames.reply({"actionType": "openclipboardmonitor", "id": "again"})["result"],
                             "true")
            frames.notification_with("while closed")
            x_clipboard.set_text("after reopening")
            frames.notification_with("after reopening")

    def test_second_open_sends_the_last_text_again(self):
        with clipboard_host() as host:
            frames = Frames(self, host)
            frames.open_monitor("1")
            x_clipboard.set_text("last one")
            frames.notification_with("last one")
            frames.drain()
            reply = frames.reply({"actionType": "OpenClipboardMonitor", "id": "2"})
            self.assertEqual(reply, {"actionType": "OpenClipboardMonitor", "id": "2", "data": "",
                                     "msg": "", "result": "true"})
            frames.notification_with("last one")

    def test_long_text_is_cut_at_102400_bytes_never_inside_a_character(self):
        cases = {
            "exactly the limit": ("a" * LIMIT, "a" * LIMIT),
            "one byte over": ("b" * (LIMIT + 1), "b" * LIMIT),
            "3-byte character across the limit": ("c" * (LIMIT - 1) + "中" + "d" * 10, "c" * (LIMIT - 1)),
            "4-byte character across the limit": ("e" * (LIMIT - 2) + "😀" + "f", "e" * (LIMIT - 2)),
            "character ending at the limit": ("g" * (LIMIT - 3) + "中" + "h", "g" * (LIMIT - 3) + "中"),
        }
        with clipboard_host() as host:
            frames = Frames(self, host)
            frames.open_monitor()
            for name, (text, sent) in cases.items():
                with self.subTest(name):
                    x_clipboard.set_text(text)
                    frames.notification_with(sent)

    def test_a_viewer_that_stopped_answering_does_not_block_the_host(self):
        if not VIEWER:
            self.skipTest("needs --viewer, the hung clipboard viewer program")
        viewer = subprocess.Popen([os.environ.get("TAV_WINE_RUN", "wine-run"), VIEWER],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL,
                                  env=dict(os.environ, **x_clipboard.environment()),
                                  start_new_session=True)
        try:
            self.assertEqual(viewer.stdout.readline().strip(), b"ready")
            with clipboard_host() as host:
                frames = Frames(self, host)
                frames.open_monitor()
                # Each change is passed on to the hung viewer; the host goes on.
                for n in range(3):
                    x_clipboard.set_text("change %d" % n)
                    frames.notification_with("change %d" % n)
                self.assertEqual(frames.reply({"actionType": "heatrate", "id": "h"})["result"], "true")
                closed = time.monotonic()
                host.close_stdin()
                self.assertEqual(host.wait(30), 0)
                self.assertLess(time.monotonic() - closed, 8)
                # A forward that never returned would keep the monitor thread from ending.
                log = host.log_text()
                self.assertTrue("window destroy and remove wind from clipboard viewer" in log)
                self.assertFalse("monitor thread has not ended" in log, "the monitor thread hangs")
        finally:
            viewer.stdin.close()
            try:
                viewer.wait(15)
            except subprocess.TimeoutExpired:
                viewer.kill()


def main():
    global VIEWER, HOLDER
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--viewer", help="the hung clipboard viewer program")
    parser.add_argument("--holder", help="the program that holds the clipboard open for a while")
    args, rest = parser.parse_known_args()
    VIEWER, HOLDER = args.viewer, args.holder
    sys.argv[1:] = rest
    host_driver.parse_args()
    try:
        unittest.main(verbosity=2)
    finally:
        x_clipboard.shutdown()


if __name__ == "__main__":
    main()
