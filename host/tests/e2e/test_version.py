"""The version query and the exact form of replies: member order, escaping,
the browser's size limit."""

import json
import os
import shutil
import tempfile
import unittest

import host_driver
from host_driver import Host


def expected_reply(action, id_, data, msg, result):
    members = [("actionType", action), ("id", id_), ("data", data), ("msg", msg), ("result", result)]
    return "{" + ",".join("%s:%s" % (json.dumps(k), json.dumps(v, ensure_ascii=False))
                          for k, v in members) + "}"


def conf_with_ini(ini_text):
    """A copy of the shipped conf folder whose Tavrolin.ini is ini_text (None: no file)."""
    folder = tempfile.mkdtemp(prefix="tavconf-")
    conf = os.path.join(folder, "conf")
    shutil.copytree(host_driver.ARGS.conf, conf)
    ini = os.path.join(conf, "Tavrolin.ini")
    os.remove(ini)
    if ini_text is not None:
        with open(ini, "w", newline="\r\n") as f:
            f.write(ini_text)
    return folder, conf


def shipped_version():
    with open(os.path.join(host_driver.ARGS.conf, "Tavrolin.ini")) as f:
        for line in f:
            if line.strip().startswith("version="):
                return line.strip()[len("version="):]
    raise AssertionError("no version in the shipped Tavrolin.ini")


class Version(unittest.TestCase):
    def test_shipped_ini_answers_its_version_byte_for_byte(self):
        ids = [
            "1",
            'quote " and backslash \\',
            "controls \x00\x01\b\f\n\r\t\x1f end",
            "héllo 中文 😀",
            "",
        ]
        with Host() as host:
            for id_ in ids:
                with self.subTest(id=id_):
                    host.send({"actionType": "getPluginHostVersion", "id": id_})
                    body = host.read_frame()
                    self.assertIsNotNone(body)
                    self.assertEqual(body.decode("utf-8"), expected_reply(
                        "getPluginHostVersion", id_, shipped_version(), "", "true"))

    def test_missing_file_key_or_value(self):
        cases = [
            ("no file", None, "default", "true"),
            ("no key", "[Tavrolin]\nother=1\n", "default", "true"),
            ("no section", "[Other]\nversion=9\n", "default", "true"),
            ("empty value: the request's data comes back", "[Tavrolin]\nversion=\n", "req-data", "false"),
            ("value with blanks around it", "[Tavrolin]\nversion =  2.3.4.5  \n", "2.3.4.5", "true"),
        ]
        for name, ini, data, result in cases:
            with self.subTest(name):
                folder, conf = conf_with_ini(ini)
                try:
                    with Host(conf=conf) as host:
                        host.send({"actionType": "GetPluginHostVersion", "id": "v", "data": "req-data"})
                        body = host.read_frame()
                        self.assertIsNotNone(body)
                        self.assertEqual(body.decode("utf-8"), expected_reply(
                            "GetPluginHostVersion", "v", data, "", result))
                finally:
                    shutil.rmtree(folder, ignore_errors=True)


class Replies(unittest.TestCase):
    def test_each_action_answers_in_the_fixed_form(self):
        with Host() as host:
            cases = [
                ({"actionType": "heatrate", "id": "h\"1", "result": False}, "heatrate", "h\"1", "true"),
                ({"actionType": "HeatRate", "id": "h2", "data": "x"}, "HeatRate", "h2", "true"),
                ({"actionType": "closeClipboardMonitor", "id": "c\\1"},
                 "closeClipboardMonitor", "c\\1", "true"),
            ]
            for request, action, id_, result in cases:
                with self.subTest(request=request):
                    host.send(request)
                    body = host.read_frame()
                    self.assertIsNotNone(body)
                    self.assertEqual(body.decode("utf-8"), expected_reply(action, id_, "", "", result))

    def test_reply_over_the_browsers_limit_is_not_sent(self):
        # The browser closes the channel on a message above 1 MB from the host;
        # an "id" that large cannot be echoed, so that reply is dropped.
        with Host() as host:
            host.send({"actionType": "heatrate", "id": "x" * (1024 * 1024)})
            host.send({"actionType": "heatrate", "id": "y" * (1024 * 1024 - 100)})
            host.send({"actionType": "heatrate", "id": "after"})
            sizes = []
            for _ in range(2):
                body = host.read_frame()
                self.assertIsNotNone(body)
                sizes.append(len(body))
                self.assertTrue(json.loads(body)["id"][0] in "ya")
            self.assertLessEqual(max(sizes), 1024 * 1024)
            self.assertEqual(json.loads(body)["id"], "after")


if __name__ == "__main__":
    host_driver.parse_args()
    unittest.main(verbosity=2)
