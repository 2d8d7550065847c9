"""The channel: framing, start-up and shutdown, case-insensitive actions."""

import os
import shutil
import struct
import tempfile
import time
import unittest

import host_driver
from host_driver import Host, frame


class Channel(unittest.TestCase):
    def test_closed_stdin_ends_the_host_at_once(self):
        with Host() as host:
            # Once it answers, the host is up and its listener is reading.
            self.assertIsNotNone(host.request({"actionType": "getPluginHostVersion", "id": "up"}, 60))
            start = time.monotonic()
            host.close_stdin()
            self.assertEqual(host.wait(30), 0)
            # Well before the heartbeat watchdog (15 s of silence, checked every
            # 10 s) could have ended it: the end of input did.
            self.assertLess(time.monotonic() - start, 10.0)
            self.assertIsNone(host.read_frame(1))

    def test_bad_frames_end_the_host_cleanly(self):
        cases = {
            "length 0": struct.pack("<I", 0),
            "body not JSON": frame(b"not json at all"),
            "length that cannot be allocated": struct.pack("<I", 0xFFFFFFFF) + b"{}",
        }
        for name, data in cases.items():
            with self.subTest(name), Host() as host:
                host.send_raw(data)
                self.assertEqual(host.wait(30), 0)
                self.assertIsNone(host.read_frame(0.5))

    def test_requests_nobody_answers_get_no_reply_and_the_host_listens_on(self):
        with Host() as host:
            host.send(None)  # the JSON null value
            host.send({"actionType": "unknownaction", "id": "1"})
            host.send({"actionType": "screenshot ", "id": "2"})  # trailing blank
            # 0x20 and 0x1A as length bytes: 32 and 26 bytes of body.
            host.send_raw(b"\x20\x00\x00\x00" + b'{"actionType":"nope","id":"123"}')
            host.send_raw(b"\x1a\x00\x00\x00" + b'{"actionType":"nope2" }\r\n\n')
            # A body with line breaks, and the next frame right after it.
            host.send_raw(frame(b'{\r\n "actionType" :\n "nope",\r\n "id": "5"\n}\r\n'))
            host.send({"actionType": "getPluginHostVersion", "id": "after"})
            reply = host.read_json(30)
            self.assertIsNotNone(reply, "the host stopped answering")
            self.assertEqual(reply["id"], "after")
            self.assertTrue(host.alive())
            host.close_stdin()
            self.assertEqual(host.wait(30), 0)

    def test_actions_match_without_regard_to_case(self):
        with Host() as host:
            for name in ("getPluginHostVersion", "GETPLUGINHOSTVERSION", "getpluginhostversion"):
                reply = host.request({"actionType": name, "id": name}, 30)
                self.assertIsNotNone(reply, name)
                self.assertEqual(reply["actionType"], name)
                self.assertEqual(reply["id"], name)

    def test_a_console_appender_never_reaches_the_channel(self):
        conf = tempfile.mkdtemp(prefix="tavconf-")
        try:
            shutil.copy(os.path.join(host_driver.ARGS.conf, "Tavrolin.ini"), conf)
            with open(os.path.join(conf, "log4cpp-chromeplugins.properties"), "w") as f:
                f.write("log4cpp.rootCategory=DEBUG, console\n"
                        "log4cpp.appender.console=ConsoleAppender\n"
                        "log4cpp.appender.console.layout=BasicLayout\n")
            with Host(conf=conf) as host:
                for i in range(3):
                    reply = host.request({"actionType": "getPluginHostVersion", "id": str(i)})
                    self.assertEqual(reply["id"], str(i))
                host.close_stdin()
                self.assertEqual(host.wait(30), 0)
                self.assertIsNone(host.read_frame(1))  # nothing but the three frames
        finally:
            shutil.rmtree(conf, ignore_errors=True)


if __name__ == "__main__":
    host_driver.parse_args()
    unittest.main(verbosity=2)
