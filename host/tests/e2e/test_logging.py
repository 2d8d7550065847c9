"""Logging of the real host under Wine: the
start-up and shutdown lines in the log that the shipped properties file
names, and the two start-up failures that only reach the debugger output.

The debugger output is read from Wine's "seh" trace on standard error, where
OutputDebugString text arrives converted to the ANSI code page (characters
outside it shown by a stand-in character, usually "?").
"""

import contextlib
import os
import re
import shutil
import subprocess
import tempfile
import threading
import time
import unittest

import host_driver
from host_driver import Host, wait_until

CATEGORY = "vondrel.chromeplugin.hostcontroller"
LOG_NAME = os.path.join("logs", "TavrolinPluginHost.log")
DEBUGGER_ENV = {"WINEDEBUG": "-all,warn+seh"}
# The shipped pattern: "%d{%Y-%m-%d %H:%M:%S.%l} [%t] %-5p %c - %m%n".
LINE = re.compile(r"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}) \[(\d+)\] (\w+) *([\w.]+) - (.*)")


def log_lines(host):
    with open(os.path.join(host.dir, LOG_NAME), "rb") as f:
        data = f.read()
    text = data.decode("utf-8")  # must be valid UTF-8
    return text.split("\r\n")[:-1], data


def debugger_texts(host):
    """The OutputDebugString texts of the host, in order, unescaped."""
    host.stderr.flush()
    with open(os.path.join(host.dir, "wine-stderr.txt"), "rb") as f:
        err = f.read().decode("latin-1")
    texts = []
    for m in re.finditer(r'warn:seh:OutputDebugStringA "((?:[^"\\]|\\.)*)"', err):
        texts.append(re.sub(r"\\(x[0-9a-fA-F]{2}|.)", _unescape, m.group(1)))
    return texts


def _unescape(m):
    s = m.group(1)
    if s.startswith("x") and len(s) == 3:
        return chr(int(s[1:], 16))
    return {"n": "\n", "r": "\r", "t": "\t"}.get(s, s)


def ansi_pattern(text):
    """A regex for text as the ANSI debugger output shows it: ASCII exact,
    every other character as one stand-in character."""
    return "".join(re.escape(c) if ord(c) < 128 else "." for c in text)


@contextlib.contextmanager
def install_folder(tag, prepare=None):
    """Hosts started inside get an install folder whose name carries tag;
    prepare(folder) runs after the program and conf are copied, before start."""
    real_mkdtemp, real_copytree = tempfile.mkdtemp, shutil.copytree

    def mkdtemp(prefix="tmp", **kw):
        return real_mkdtemp(prefix=prefix + tag + "-", **kw)

    def copytree(src, dst, *a, **kw):
        result = real_copytree(src, dst, *a, **kw)
        if prepare:
            prepare(os.path.dirname(dst))
        return result

    host_driver.tempfile.mkdtemp, host_driver.shutil.copytree = mkdtemp, copytree
    try:
        yield
    finally:
        host_driver.tempfile.mkdtemp, host_driver.shutil.copytree = real_mkdtemp, real_copytree


def conf_without_properties():
    folder = tempfile.mkdtemp(prefix="tavconf-")
    conf = os.path.join(folder, "conf")
    shutil.copytree(host_driver.ARGS.conf, conf)
    os.remove(os.path.join(conf, "log4cpp-chromeplugins.properties"))
    return folder, conf


class Logging(unittest.TestCase):
    def assert_answers(self, host):
        reply = host.request({"actionType": "getPluginHostVersion", "id": "v"}, 30)
        self.assertIsNotNone(reply, "the host does not answer")
        self.assertEqual(reply["result"], "true")

    def test_startup_and_shutdown_lines(self):
        with Host() as host:
            self.assert_answers(host)
            host.close_stdin()
            self.assertEqual(host.wait(30), 0)
            lines, data = log_lines(host)
        parsed = []
        for line in lines:
            m = LINE.fullmatch(line)
            self.assertIsNotNone(m, "not a log line: %r" % line)
            parsed.append((m.group(3), m.group(4), m.group(5)))
        controller = [p for p in parsed if p[1] == CATEGORY]
        expected = [
            ("INFO", "[HostController] initSystem, begin to init system."),
            ("INFO", "[HostController] startHostListener, start listener thread"),
            ("ERROR", None),  # the end of standard input
            ("INFO", "[HostController] cleanSystem, begin to clean system."),
            ("INFO", "[HostController] cleanSystem, cleanSystem end"),
        ]
        # A main thread that reaches its loop only after the listener has met
        # the end of input says so, right after the listener's line.
        late_main_loop = ("ERROR", CATEGORY, "[HostController] startMainLoop, some error due to main loop stopped")
        if controller[3:4] == [late_main_loop]:
            del controller[3]
        self.assertEqual(len(controller), len(expected), controller)
        for (level, _, message), (want_level, want_message) in zip(controller, expected):
            self.assertEqual(level, want_level)
            if want_message is None:
                self.assertRegex(message, r"^\[HostController\] startHostListener, 1 read input stream, error: -?\d+$")
            else:
                self.assertEqual(message, want_message)
        # The shipped setting is INFO: no DEBUG line (they would carry clipboard texts).
        self.assertNotIn("DEBUG", {p[0] for p in parsed})
        self.assertIn(b"\r\n", data)

    def test_two_hosts_rolling_one_log_lose_nothing(self):
        # The browser starts a host per connection. Small files, so both roll
        # the shared log over many times; room for every backup.
        folder = tempfile.mkdtemp(prefix="tavconf-")
        conf = os.path.join(folder, "conf")
        shutil.copytree(host_driver.ARGS.conf, conf)
        properties = os.path.join(conf, "log4cpp-chromeplugins.properties")
        with open(properties) as f:
            text = f.read()
        text = re.sub(r"maxFileSize=\d+", "maxFileSize=2000", text)
        text = re.sub(r"maxBackupIndex=\d+", "maxBackupIndex=200", text)
        with open(properties, "w") as f:
            f.write(text)
        requests = 150
        try:
            with Host(conf=conf, keep_alive=True) as first, Host(beside=first, keep_alive=True) as second:
                def ask(host, tag):
                    for n in range(requests):
                        reply = host.request({"actionType": "getPluginHostVersion", "id": "%s%d" % (tag, n)}, 30)
                        self.assertEqual(reply["id"], "%s%d" % (tag, n))

                worker = threading.Thread(target=ask, args=(second, "b"))
                worker.start()
                ask(first, "a")
                worker.join()
                for host in (first, second):
                    host.close_stdin()
                    self.assertEqual(host.wait(30), 0)
                names = os.listdir(os.path.join(first.dir, "logs"))
                lines = first.log_text().split("\r\n")[:-1]
        finally:
            shutil.rmtree(folder, ignore_errors=True)
        self.assertGreater(len(names), 8, "the log did not roll over")
        self.assertTrue(all(re.fullmatch(r"TavrolinPluginHost\.log(\.\d+)?", n) for n in names), names)
        # One line per request from each host, each whole, none lost.
        threads = {}
        for line in lines:
            m = LINE.fullmatch(line)
            self.assertIsNotNone(m, "not a log line: %r" % line)
            if m.group(5) == "[ResponseHandler] get version message return":
                threads[m.group(2)] = threads.get(m.group(2), 0) + 1
        self.assertEqual(sorted(threads.values()), [requests, requests], threads)

    def test_non_ascii_install_folder_with_percent_signs(self):
        # {appdir} is UTF-8 in the properties; the log lands beside the program.
        with install_folder("\u4e2d\u6587-%s%n%d"), Host() as host:
            self.assertIn("\u4e2d\u6587-%s%n%d", host.dir)
            self.assert_answers(host)
            host.close_stdin()
            self.assertEqual(host.wait(30), 0)
            lines, _ = log_lines(host)
        self.assertTrue(any(l.endswith("[HostController] cleanSystem, cleanSystem end") for l in lines))

    def test_missing_properties_only_reach_the_debugger(self):
        folder, conf = conf_without_properties()
        try:
            with install_folder("100%s%n"), Host(conf=conf, env=DEBUGGER_ENV) as host:
                self.assert_answers(host)
                self.assertTrue(wait_until(lambda: debugger_texts(host), 10))
                texts = debugger_texts(host)
                logs = os.path.join(host.dir, "logs")
                self.assertTrue(os.path.isdir(logs))
                self.assertEqual(os.listdir(logs), [])
                host.close_stdin()
                self.assertEqual(host.wait(30), 0)
        finally:
            shutil.rmtree(folder, ignore_errors=True)
        self.assertEqual(len(texts), 1, texts)
        prefix = ansi_pattern("\u52a0\u8f7dlog4cpp\u914d\u7f6e\u6587\u4ef6\u5931\u8d25: File ")
        m = re.fullmatch(prefix + r"(.*)\\conf\\log4cpp-chromeplugins\.properties does not exist", texts[0])
        self.assertIsNotNone(m, texts[0])
        self.assertIn("100%s%n", m.group(1))  # a "%" in the path is harmless

    def test_logs_directory_that_cannot_be_made(self):
        # The program's folder is made immutable (chattr +i), so even root
        # cannot create "logs" in it; files already there stay writable.
        made = []

        def immutable(folder):
            made.append(folder)
            open(os.path.join(folder, "wine-stderr.txt"), "wb").close()
            if subprocess.run(["chattr", "+i", folder], capture_output=True).returncode != 0:
                raise unittest.SkipTest("chattr +i is not possible here")

        try:
            with install_folder("nologs-%s", immutable), Host(env=DEBUGGER_ENV) as host:
                try:
                    self.assert_answers(host)
                    self.assertTrue(wait_until(lambda: len(debugger_texts(host)) >= 2, 10))
                    host.close_stdin()
                    self.assertEqual(host.wait(30), 0)
                    texts = debugger_texts(host)
                    self.assertFalse(os.path.exists(os.path.join(host.dir, "logs")))
                finally:
                    subprocess.run(["chattr", "-i", host.dir], capture_output=True)
        finally:
            # Only this case's folder: another run's may be in use beside it.
            for folder in made:
                subprocess.run(["chattr", "-i", folder], capture_output=True)
                shutil.rmtree(folder, ignore_errors=True)
        message = ansi_pattern("\u521b\u5efa\u65e5\u5fd7\u76ee\u5f55\u5931\u8d25\uff1a") + r"(.*)" + ansi_pattern(
            "\r\n\u8bf7\u91cd\u65b0\u5b89\u88c5\u8c37\u6b4c\u63d2\u4ef6\uff0c"
            "\u82e5\u4ecd\u7136\u51fa\u73b0\u6b64\u95ee\u9898\uff0c\u8bf7\u8054\u7cfb\u5ba2\u670d\u3002")
        m = re.fullmatch(message, texts[0], re.S)
        self.assertIsNotNone(m, texts)
        self.assertTrue(m.group(1).endswith("\\logs"), m.group(1))
        self.assertIn("nologs-%s", m.group(1))  # a "%" in the path is harmless
        # The file appender cannot open its file either: reported, nothing thrown,
        # and the configuration itself did not fail.
        self.assertTrue(texts[1].startswith("Open file error: filename: "), texts)
        self.assertIn("TavrolinPluginHost.log, error: ", texts[1])
        self.assertEqual(len(texts), 2, texts)


if __name__ == "__main__":
    host_driver.parse_args()
    unittest.main(verbosity=2)
