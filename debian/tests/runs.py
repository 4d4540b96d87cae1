#!/usr/bin/python3
"""Whole runs of the installed programs, typed as a user or a caller would.

usage: runs.py appgen-courier | litview-credits | door

appgen-courier: a Courier application from the first panel to the end, on
  a pseudo-terminal of 80 x 25; the form file must be byte for byte
  debian/tests/courier-form.
litview-credits: the reader's menu, 7 and the credits, a key, to its exit.
door: litview as a door on one end of a socket pair, named in a DOOR32.SYS
  drop file; this side is the caller.
Each run must end with status 0 within the time limit.
"""
import fcntl
import os
import pty
import select
import socket
import struct
import subprocess
import sys
import tempfile
import termios
import time

HERE = os.path.dirname(os.path.abspath(__file__))
# Waits stretch on slow machines, as the build-time tests' do.
SCALE = max(1, int(os.environ.get("QOR_TEST_TIME_SCALE", "1") or 1))
QUIET = 0.4 * SCALE  # no output for this long: the program waits for a key
LIMIT = 30 * SCALE  # the most one step may take


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


class Session:
    """A program on one end of a connection (a pseudo-terminal's or a
    socket's), read and typed into from the other."""

    def __init__(self, process, fd):
        self.process = process
        self.fd = fd
        self.output = b""

    def settle(self):
        """Reads until nothing more comes for QUIET seconds."""
        deadline = time.monotonic() + LIMIT
        while time.monotonic() < deadline:
            ready, _, _ = select.select([self.fd], [], [], QUIET)
            if not ready:
                return
            try:
                chunk = os.read(self.fd, 65536)
            except OSError:  # the terminal's other end has closed
                return
            if not chunk:
                return
            self.output += chunk
        fail("the program never waits for a key")

    def type(self, *keys):
        for key in keys:
            self.settle()
            os.write(self.fd, key)

    def end(self):
        deadline = time.monotonic() + LIMIT
        while self.process.poll() is None and time.monotonic() < deadline:
            self.settle()
        if self.process.poll() is None:
            self.process.kill()
            fail("the program did not end; it showed:\n" + self.output.decode("utf-8", "replace")[-2000:])
        self.settle()
        if self.process.returncode != 0:
            fail(f"the program ended with status {self.process.returncode}")


def on_terminal(argv, cwd):
    main, sub = pty.openpty()
    fcntl.ioctl(sub, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8")
    process = subprocess.Popen(argv, cwd=cwd, env=env, stdin=sub, stdout=sub, stderr=sub,
                               start_new_session=True,
                               preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
    os.close(sub)
    return Session(process, main)


def appgen_courier(work):
    session = on_terminal(["appgen"], work)
    down, enter = b"\x1b[B", b"\r"
    answers = [b"Nightjar", b"Ferris Vane", b"12/04/75", b"+1 555 0143",
               b"The Salt Lantern", b"+1 555 0178", b"Morrow", b"Velmora"]
    # The first panel's prompt, the menu down to Courier, then two pages
    # of four answers with the prompt between them; after them the prompt,
    # the closing panel's and the three credits' prompts.
    session.type(b" ", down, enter)
    for page in (answers[:4], answers[4:]):
        for answer in page:
            session.type(answer + enter)
        session.type(b" ")
    session.type(b" ", b" ", b" ", b" ")
    session.end()
    with open(os.path.join(work, "qor-app.CUR"), "rb") as form:
        written = form.read()
    with open(os.path.join(HERE, "courier-form"), "rb") as expected:
        wanted = expected.read()
    if written != wanted:
        fail(f"qor-app.CUR ({len(written)} bytes) is not debian/tests/courier-form ({len(wanted)} bytes)")


def litview_credits(work):
    session = on_terminal(["litview"], work)
    session.type(b"7\r", b" ")
    session.end()
    shown = session.output.decode("utf-8", "replace")
    if "Lit by Kestrix[QoR]" not in shown:
        fail("the credits were not shown:\n" + shown[-2000:])


def door(work):
    board, caller = socket.socketpair()
    drop = os.path.join(work, "door32.sys")
    with open(drop, "w") as f:
        f.write(f"2\r\n{board.fileno()}\r\n115200\r\nTest Board\r\n1\r\nA Caller\r\nCaller\r\n10\r\n60\r\n1\r\n1\r\n")
    process = subprocess.Popen(["litview", "--door", drop], cwd=work, pass_fds=[board.fileno()],
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    board.close()
    session = Session(process, caller.fileno())
    session.type(b"7\r", b" ")
    session.end()
    # The caller's terminal gets code page 437.
    if b"Lit by Kestrix[QoR]" not in session.output:
        fail("the caller was not shown the credits")


RUNS = {"appgen-courier": appgen_courier, "litview-credits": litview_credits, "door": door}

if __name__ == "__main__":
    if len(sys.argv) != 2 or sys.argv[1] not in RUNS:
        sys.exit(__doc__)
    with tempfile.TemporaryDirectory() as work:
        RUNS[sys.argv[1]](work)
    print(sys.argv[1], "passed")
