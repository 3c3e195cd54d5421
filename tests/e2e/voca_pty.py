"""Runs the real voca binary on a pty of its own, without tmux, and reads
the screen back through pyte, a terminal emulator in Python: for terminal
types and locales that tmux does not offer (TERM=linux, an 8-bit locale).

Each VocaPty is one program in a fresh copy of the sample data, under
`sh -c` so that a prompt can be printed after it ends.  Every byte the
program sends is kept; `screen()` is what a terminal of the given size
shows, decoded as UTF-8 or as ISO-8859-1.  As in voca_tmux, the screen
before each send() is kept, and the first wait after it is refused when its
condition already held on that screen.
"""

import os
import pty
import select
import shutil
import signal
import struct
import fcntl
import tempfile
import termios
import time

import voca_tmux as vt

try:
    import pyte
except ImportError:  # the tests that need it skip, or fail in CI
    pyte = None

PROMPT = "PROMPT$ "


def require_pyte(test):
    """Skips `test` (a TestCase) when pyte is missing, except in CI."""
    if pyte is None:
        if os.environ.get("CI") == "true":
            test.fail("python3-pyte is not installed")
        test.skipTest("python3-pyte is not installed (apt-get install python3-pyte)")


class VocaPty:
    def __init__(self, env, width=80, height=25, utf8=True):
        self.dir = tempfile.mkdtemp(prefix="voca-pty-")
        self.data = os.path.join(self.dir, "data")
        shutil.copytree(vt.sample_folder(), self.data)
        self.width, self.height, self.utf8 = width, height, utf8
        self.out = bytearray()
        self.status = None
        self._kept = []  # (bytes sent, (rows, cursor) before them) since the last wait
        script = "%s; rc=$?; printf '%s'; exit $rc" % (os.path.abspath(vt.VOCA), PROMPT)
        full_env = {k: v for k, v in os.environ.items()
                    if not k.startswith("LC_") and k not in ("TMUX", "TMUX_PANE", "LANG")}
        full_env.update(env)
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(self.data)
            os.execve("/bin/sh", ["sh", "-c", script], full_env)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", height, width, 0, 0))

    def pump(self, timeout=0.05):
        """Takes in what the program has sent meanwhile."""
        while True:
            ready, _, _ = select.select([self.fd], [], [], timeout)
            if not ready:
                return
            try:
                chunk = os.read(self.fd, 65536)
            except OSError:
                chunk = b""
            if not chunk:
                self.reap()
                return
            self.out += chunk
            timeout = 0

    def reap(self):
        if self.status is None:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.status = os.waitstatus_to_exitcode(status)

    def send(self, data):
        """Types `data` (bytes); the screen before it is kept for the next wait."""
        self.pump(0)
        self._kept.append((data, self.screen()))
        os.write(self.fd, data)

    def screen(self):
        """The emulator's screen after every byte so far: (rows, cursor)."""
        screen = pyte.Screen(self.width, self.height)
        stream = pyte.ByteStream(screen)
        stream.use_utf8 = self.utf8
        stream.feed(bytes(self.out))
        return screen.display, (screen.cursor.y, screen.cursor.x)

    def wait_for(self, what, predicate, timeout=vt.TITLE_TIMEOUT):
        """Polls until predicate(rows, cursor) is true; gives the rows.  The
        first wait after send() is refused when the screen before it met the
        condition."""
        kept, self._kept = self._kept, []
        for sent, (rows, cursor) in kept:
            if predicate(rows, cursor):
                raise vt.WaitRefused(
                    "refused to wait for %s: the screen before %r shows it already, so the wait "
                    "could end before the program has taken the key; wait for what the key "
                    "changes.  The screen before the key:\n%s"
                    % (what, sent, "\n".join("%2d|%s|" % (i, r) for i, r in enumerate(rows))))
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            self.pump()
            rows, cursor = self.screen()
            if predicate(rows, cursor):
                return rows
        rows, _ = self.screen()
        raise AssertionError("timed out waiting for %s; screen:\n%s" % (
            what, "\n".join("%2d|%s|" % (i, r) for i, r in enumerate(rows))))

    def wait_exit(self, timeout=vt.TIMEOUT):
        deadline = time.monotonic() + timeout
        while self.status is None and time.monotonic() < deadline:
            self.pump()
            self.reap()
        self.pump()
        if self.status is None:
            raise AssertionError("the program did not end")
        return self.status

    def close(self):
        if self.status is None:
            try:
                os.kill(self.pid, signal.SIGKILL)
                os.waitpid(self.pid, 0)
            except OSError:
                pass
        try:
            os.close(self.fd)
        except OSError:
            pass
        shutil.rmtree(self.dir, ignore_errors=True)
