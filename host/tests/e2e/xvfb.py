"""A private X display for the tests that need one of their own."""

import os
import subprocess


def start(width, height):
    """(the Xvfb process, its display name) once the server accepts clients.
    Xvfb takes the first free display number itself (-displayfd), so tests
    starting displays at once never pick the same one. -noreset: the server
    would reset whenever its last client leaves, refusing new ones for that
    moment."""
    read_fd, write_fd = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-nolisten", "tcp", "-noreset", "-screen", "0",
         "%dx%dx24" % (width, height)],
        pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as pipe:
        number = pipe.readline().strip()
    if not number:
        server.kill()
        server.wait(10)
        raise AssertionError("Xvfb ended with %r before it took a display" % server.returncode)
    return server, ":" + number
