"""What Linux tells of a program under test, for the waits whose key leaves
no trace on the screen (a key that must do nothing, an Escape that must be
read alone) and for a copy of its output that must be whole: how many read
calls the process has made and how many bytes it has written, where it
sleeps, and how many typed bytes its terminal holds that nobody has read yet.

A program that waits for a key sleeps in poll on its terminal with no
timeout; while it waits for the rest of an escape sequence it polls with a
timeout (the escape delay).  /proc/PID/syscall tells the two apart by the
call's timeout argument; where that file cannot be read (another user's
process), /proc/PID/wchan still tells a poll from a pause, but not which
poll.
"""

import array
import fcntl
import os
import platform
import termios

# Where a sleeping process sleeps, as blocked() gives it.
KEY_WAIT = "waiting for a key"
TIMED_WAIT = "waiting with a timeout"
POLL_WAIT = "in poll"  # which poll is not known
PAUSE = "in a pause"
ELSEWHERE = "asleep elsewhere"
RUNNING = "running"

# System call numbers: (poll, ppoll, nanosleep, clock_nanosleep) by machine;
# poll's third argument is its timeout in ms (-1 for ever), ppoll's its
# timespec (NULL for ever).
SYSCALLS = {
    "x86_64": (7, 271, 35, 230),
    "aarch64": (None, 73, 101, 115),
}


def descendant_pid(root, name):
    """The process id of a descendant of process `root` whose command is
    `name`, or None."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
        except OSError:
            continue
        comm = stat[stat.index("(") + 1:stat.rindex(")")]
        ppid = int(stat[stat.rindex(")") + 2:].split()[1])
        children.setdefault(ppid, []).append((int(entry), comm))
    todo = [root]
    while todo:
        for pid, comm in children.get(todo.pop(), []):
            if comm == name:
                return pid
            todo.append(pid)
    return None


def unread_input(tty):
    """The bytes typed to terminal `tty` (a /dev/pts path) that no process has
    read yet."""
    fd = os.open(tty, os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
    try:
        count = array.array("i", [0])
        fcntl.ioctl(fd, termios.FIONREAD, count)
        return count[0]
    finally:
        os.close(fd)


class ProgramProcess:
    """One running process, by its id."""

    def __init__(self, pid):
        self.pid = pid

    def _read(self, name):
        with open("/proc/%d/%s" % (self.pid, name)) as f:
            return f.read()

    def _io(self, field):
        try:
            for line in self._read("io").splitlines():
                if line.startswith(field + ":"):
                    return int(line.split()[1])
        except (FileNotFoundError, ProcessLookupError):
            return None
        raise AssertionError("/proc/%d/io has no %s line" % (self.pid, field))

    def reads(self):
        """The read calls the process has made so far; None once it is gone."""
        return self._io("syscr")

    def written(self):
        """The bytes the process has written so far (to its terminal and to
        any file); None once it is gone."""
        return self._io("wchar")

    def blocked(self):
        """Where the process is: one of the names above; None once it is gone."""
        try:
            state = self._read("stat")
        except (FileNotFoundError, ProcessLookupError):
            return None
        if state[state.rindex(")") + 2] not in "SD":
            return RUNNING
        try:
            call = self._read("syscall").split()
        except PermissionError:
            return self._blocked_by_wchan()
        except (FileNotFoundError, ProcessLookupError):
            return None
        numbers = SYSCALLS.get(platform.machine())
        if not call or call[0] == "running":
            return RUNNING
        if numbers is None or not call[0].lstrip("-").isdigit():
            return self._blocked_by_wchan()
        poll, ppoll, nanosleep, clock_nanosleep = numbers
        number = int(call[0])
        if number == poll:
            return KEY_WAIT if int(call[3], 16) & 0xFFFFFFFF == 0xFFFFFFFF else TIMED_WAIT
        if number == ppoll:
            return KEY_WAIT if int(call[3], 16) == 0 else TIMED_WAIT
        if number in (nanosleep, clock_nanosleep):
            return PAUSE
        return ELSEWHERE

    def _blocked_by_wchan(self):
        try:
            where = self._read("wchan")
        except (FileNotFoundError, ProcessLookupError):
            return None
        if "poll" in where or "select" in where:
            return POLL_WAIT
        if "nanosleep" in where:
            return PAUSE
        return ELSEWHERE
