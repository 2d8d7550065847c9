"""The heartbeat watchdog. Each case takes about a minute of real time: CTest
runs them as separate tests, side by side."""

import json
import shutil
import tempfile
import time
import unittest

import host_driver
from host_driver import Host, wait_until

TIMED_OUT = "[HeartbeatManager] CheckHeartbeatThread, heartbeat timeout"


class Heartbeat(unittest.TestCase):
    def test_silence_ends_the_host(self):
        with Host() as host:
            reply = host.request({"actionType": "heatrate", "id": "last"}, 30)
            last = time.monotonic()
            self.assertEqual(reply, {"actionType": "heatrate", "id": "last", "data": "",
                                     "msg": "", "result": "true"})
            # Checked every 10 s; more than 15 s without a heartbeat ends the host
            # at the first check after that, so 15 to 25 s after the last one.
            # Timed by the check's log line, which comes at once: the time a
            # loaded machine then takes to end the process does not count.
            self.assertTrue(wait_until(lambda: TIMED_OUT in host.log_text(), 60), "the watchdog never fired")
            silent = time.monotonic() - last
            self.assertEqual(host.wait(30), 0)
            self.assertGreaterEqual(silent, 15)
            self.assertLessEqual(silent, 26)
            self.assertIsNone(host.read_frame(0.1), "the host sends nothing when it times out")

    def test_heartbeats_keep_the_host_alive(self):
        folder = tempfile.mkdtemp(prefix="tavhost-conf-")
        self.addCleanup(shutil.rmtree, folder, True)
        # Each heartbeat's arrival is logged, to set beside the test's own times.
        with Host(conf=host_driver.conf_at_debug(folder, "heartbeatmanager")) as host:
            # Every 5 s, as the browser sends them, for a minute: well past the
            # 15 to 25 s the watchdog allows a silent host. Sent 10 s apart they
            # would leave a loaded machine as little as 5 s to carry each one to
            # the host before the check that needs it.
            start = time.monotonic()
            sent = []
            for n in range(13):
                sent.append(clock())
                # A request's own "result" does not matter to the answer.
                body = host.request({"actionType": "heatrate", "id": str(n), "result": n % 2 == 0}, 30)
                self.assertIsNotNone(body, "no reply to heartbeat %d (host %s); sent at %s" % (
                    n, "running" if host.alive() else "ended", ", ".join(sent)))
                self.assertEqual(body["result"], "true")
                self.assertEqual(body["id"], str(n))
                if n < 12:
                    time.sleep(max(0.0, start + 5 * (n + 1) - time.monotonic()))
            self.assertGreaterEqual(time.monotonic() - start, 60)
            self.assertTrue(host.alive())
            closed = time.monotonic()
            host.close_stdin()
            self.assertEqual(host.wait(30), 0)
            self.assertLess(time.monotonic() - closed, 10)  # the end of input, not the watchdog
            self.assertNotIn(TIMED_OUT, host.log_text())


def clock():
    """The wall clock as the host's log writes it."""
    now = time.time()
    return time.strftime("%H:%M:%S", time.localtime(now)) + ".%03d" % (now % 1 * 1000)


if __name__ == "__main__":
    host_driver.parse_args()
    unittest.main(verbosity=2)
