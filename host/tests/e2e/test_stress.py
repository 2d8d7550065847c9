"""Frames stay whole while the clipboard monitor reports a stream of changes
and the listener answers a stream of requests at the same time. Holds the
CTest resource lock "clipboard"."""

import base64
import json
import threading
import time
import unittest

import host_driver
import x_clipboard
from host_driver import Host

KEYS = ["actionType", "id", "data", "msg", "result"]


class Stress(unittest.TestCase):
    def test_notifications_and_replies_interleave_only_as_whole_frames(self):
        requests = []
        for n in range(300):
            if n % 10 == 0:
                # Each of these makes the monitor thread send a notification too.
                text = ("%d 中文 😀 " % n) * 4000
                requests.append({"actionType": "setlocalclipboard", "id": "s%d" % n, "data": text})
            elif n % 2:
                requests.append({"actionType": "heatrate", "id": "h%d" % n})
            else:
                requests.append({"actionType": "getPluginHostVersion", "id": "v%d" % n})
        outside = ["outside %d %s" % (n, "x" * 30000) for n in range(20)]

        with Host(env=x_clipboard.environment()) as host:
            opened = host.request({"actionType": "openclipboardmonitor", "id": "open"}, 30)
            self.assertIsNotNone(opened)

            def send_requests():
                for request in requests:
                    host.send(request)

            # Outside changes that meet a clipboard held open are dropped by
            # Wine (see x_clipboard): the count of notifications below rests
            # on the host's own 30 changes, not on them.
            def change_from_outside():
                for text in outside:
                    x_clipboard.set_text(text)
                    time.sleep(0.05)

            workers = [threading.Thread(target=send_requests), threading.Thread(target=change_from_outside)]
            for worker in workers:
                worker.start()

            replies, notifications = {}, 0
            end = time.monotonic() + 180

            def busy():
                return len(replies) < len(requests) or any(w.is_alive() for w in workers)

            # Read on until every reply is in, the outside changes are done and
            # the notifications they caused have come.
            quiet_since = None
            while time.monotonic() < end:
                body = host.read_frame(0.5)  # raises on a torn frame
                if body is None:
                    if not host.alive():
                        break
                    if not busy():
                        quiet_since = quiet_since or time.monotonic()
                        if time.monotonic() - quiet_since > 2:
                            break
                    continue
                quiet_since = None
                message = json.loads(body.decode("utf-8"))
                self.assertEqual(list(message), KEYS)
                if message["actionType"] == "localclipboardchanged":
                    base64.b64decode(message["data"], validate=True).decode("utf-8")
                    notifications += 1
                elif message["actionType"] == "openclipboardmonitor":
                    continue
                else:
                    self.assertNotIn(message["id"], replies)
                    replies[message["id"]] = message
            for worker in workers:
                worker.join()

            self.assertEqual(sorted(replies), sorted(r["id"] for r in requests))
            # Setting the clipboard may fail ("false") while the desktop holds it
            # open for an outside change; every other action succeeds.
            failed = [r for r in replies.values() if r["result"] != "true"]
            self.assertTrue(all(r["actionType"] == "setlocalclipboard" for r in failed), failed[:3])
            self.assertGreater(notifications, 10)
            host.close_stdin()
            self.assertEqual(host.wait(30), 0)


if __name__ == "__main__":
    host_driver.parse_args()
    try:
        unittest.main(verbosity=2)
    finally:
        x_clipboard.shutdown()
