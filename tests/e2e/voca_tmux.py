"""Drives the real voca binary in a real terminal: tmux at 80x25.

Each Voca object is one tmux server of its own (a private socket name, no
configuration file) with one pane that runs voca in a fresh temporary copy of
a data folder, under a shell that records `stty -a` before and after and the
program's exit status.  Tests type with send-keys, read the screen with
capture-pane (-e for colours and attributes) and poll for the screen they
expect instead of sleeping.  The server and the folder are removed when the
object is closed, also when a test fails; closing also checks that the
program left VOCA.DBF byte for byte as it was.

Waiting after a key.  A wait that follows a key must wait for something the
key produces and the screen before the key did not show; otherwise it may
end at once, on the old screen, before the program has even read the key,
and the test then reads the old screen or sends its next key too early.  So
the pane keeps the screen as it stands before every key, paste, resize and
signal it sends (send, type, fill_entry, tmux("send-keys" ...),
tmux("paste-buffer" ...), signal), and the first wait after them (wait_for
and every wait_* built on it) first tries its condition on each screen kept
since the last wait: if the condition holds on one, the wait is refused
with WaitRefused, naming the wait and the key.  A wait that times out raises
WaitTimeout.  Later waits before the next key are not tried: the first one
has already seen the key take effect.

- Wait first for what tells the new screen from the old one (the page's own
  text, not the frame it shares with the page before; the bar's new place;
  the new card), then for anything else.
- A condition reads the pane through screen(), rows(), row(), text(),
  styled(), style_at(), cursor(), flag() (the cursor and mode flags) and
  running(), never through tmux directly (refused outright): only those can
  be tried on the kept screen.  A condition on files alone is not tried (a
  file is only seen as it is now); one that mixes the screen and files must
  not be the first wait after a key.
- Keys that must change nothing, or whose effect the screen cannot show,
  have waits of their own, which ask the program's process (through /proc)
  instead of the screen: assert_unchanged(what) waits until the program has
  handled them and waits for the next key, then fails unless the screen is
  as it was before them; wait_idle() is the same wait without the check;
  wait_keys_read() only waits until the program has read them (for a program
  that reads keys without waiting for them, as during the title).
- Never sleep instead of waiting: a sleep is too short on a loaded machine.
"""

import itertools
import os
import re
import shlex
import shutil
import struct
import subprocess
import tempfile
import time
import unittest

from program_process import (KEY_WAIT, POLL_WAIT, RUNNING, TIMED_WAIT, ProgramProcess,
                             descendant_pid, unread_input)

BINARY_DIR = os.environ.get("VOCA_BINARY_DIR", "build")
SOURCE_DIR = os.environ.get(
    "VOCA_SOURCE_DIR", os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
VOCA = os.path.join(BINARY_DIR, "voca")
VOCADB = os.path.join(BINARY_DIR, "vocadb")
SAMPLE_DATA = os.path.join(BINARY_DIR, "voca-data")
SAMPLE_FILES = ["VOCA.DBF", "XAN_TER.NTX", "Z0.XAN"] + ["Voca%d.xan" % n for n in range(1, 7)]

POLL = 0.05            # seconds between two looks at the screen
TIMEOUT = 20.0         # for a screen that follows a key
TITLE_TIMEOUT = 40.0   # for the title to end (about 10 s with no key)
ESC_PAUSE = 0.1        # after an Escape: longer than the program's escape delay
UNCHANGED_SETTLE = 0.2  # a screen that must not change is watched this long

MAIN_MENU_ROW = 21
MESSAGE_ROW = 23

_counter = itertools.count()


# ---------------------------------------------------------------------------
# The term table: a dBASE III file written here, so that a test can put any
# bytes into the terms (ESC included) and know the data it browses.
#
# Header (32 bytes):
#   OFFSET  SIZE  DESCRIPTION
#   0       1     version 0x03
#   1       3     date of last update YY MM DD
#   4       4     record count
#   8       2     header length (32 + 32 * fields + 1)
#   10      2     record length (1 + the field widths)
#   12      17    reserved (zero)
#   29      1     code page mark 0x01 (437)
#   30      2     reserved (zero)
# Field descriptor (32 bytes): name (11, NUL-padded), type 'C' at 11,
#   width at 16, decimals at 17, the rest zero.  0x0D ends the descriptors.
# Records: a flag byte (' ' live, '*' deleted) and the fields, blank-padded;
#   0x1A ends the file.
# ---------------------------------------------------------------------------

DBF_VERSION = 0x03
DBF_HEADER_SIZE = 32
DBF_DESCRIPTOR_SIZE = 32
DBF_CODE_PAGE_OFFSET = 29
DBF_CODE_PAGE_437 = 0x01
DBF_DESCRIPTOR_END = b"\x0d"
DBF_FILE_END = b"\x1a"
DESC_TYPE_OFFSET = 11
DESC_WIDTH_OFFSET = 16

TERM_FIELDS = [("NAME", 18), ("PURPOSE", 42), ("PURPOSE1", 42)] + [
    (code, 1) for code in ("DOS", "SIG", "INFO", "LENG", "LB", "LCO", "LC", "LD", "LP")]
CODE_FIELDS = [name for name, width in TERM_FIELDS if width == 1]


def cp437(text):
    """Code page 437 bytes of a text (bytes pass unchanged)."""
    return text if isinstance(text, bytes) else text.encode("cp437")


def dbf_bytes(rows, fields=TERM_FIELDS):
    """A dBASE III table of character fields.  Each row is a dict from field
    name to text or bytes (missing fields blank); a key "deleted" marks it."""
    record_size = 1 + sum(width for _, width in fields)
    header_size = DBF_HEADER_SIZE + DBF_DESCRIPTOR_SIZE * len(fields) + 1
    header = bytearray(DBF_HEADER_SIZE)
    header[0] = DBF_VERSION
    header[1:4] = bytes([124, 1, 1])
    struct.pack_into("<IHH", header, 4, len(rows), header_size, record_size)
    header[DBF_CODE_PAGE_OFFSET] = DBF_CODE_PAGE_437
    out = bytearray(header)
    for name, width in fields:
        desc = bytearray(DBF_DESCRIPTOR_SIZE)
        desc[0:len(name)] = name.encode("ascii")
        desc[DESC_TYPE_OFFSET] = ord("C")
        desc[DESC_WIDTH_OFFSET] = width
        out += desc
    out += DBF_DESCRIPTOR_END
    for row in rows:
        out += b"*" if row.get("deleted") else b" "
        for name, width in fields:
            value = cp437(row.get(name, b""))[:width]
            out += value.ljust(width, b" ")
    out += DBF_FILE_END
    return bytes(out)


def read_dbf(data):
    """The records of a dBASE III table of character fields, in file order:
    dicts from field name to bytes, plus "recno" and "deleted"."""
    count, header_size, record_size = struct.unpack_from("<IHH", data, 4)
    fields = []
    offset = DBF_HEADER_SIZE
    while data[offset:offset + 1] != DBF_DESCRIPTOR_END:
        desc = data[offset:offset + DBF_DESCRIPTOR_SIZE]
        fields.append((desc[:11].split(b"\0")[0].decode("ascii"), desc[DESC_WIDTH_OFFSET]))
        offset += DBF_DESCRIPTOR_SIZE
    records = []
    for n in range(count):
        start = header_size + n * record_size
        record = {"recno": n + 1, "deleted": data[start:start + 1] == b"*"}
        pos = start + 1
        for name, width in fields:
            record[name] = data[pos:pos + width]
            pos += width
        records.append(record)
    return records


def index_order(records):
    """The records as the term index orders them: by the bytes of NAME,
    equal names by record number."""
    return sorted(records, key=lambda r: (r["NAME"], r["recno"]))


def tsv_terms():
    """The dictionary's terms from data/terms.tsv, as rows for dbf_bytes."""
    path = os.path.join(SOURCE_DIR, "data", "terms.tsv")
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    names = lines[0].split("\t")
    return [dict(zip(names, line.split("\t"))) for line in lines[1:] if line]


def sample_folder():
    """The sample data folder of the build, or None while it is not made."""
    if all(os.path.exists(os.path.join(SAMPLE_DATA, name)) for name in SAMPLE_FILES):
        return SAMPLE_DATA
    return None


# ---------------------------------------------------------------------------
# Screen captures.
# ---------------------------------------------------------------------------

# Glyphs of code page 437's control codes 0..31 (0 shows as a blank) and 127.
CONTROL_GLYPHS = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"


def glyphs(data):
    """What code page 437 bytes look like on the screen."""
    out = []
    for b in cp437(data):
        if b < 32:
            out.append(CONTROL_GLYPHS[b])
        elif b == 127:
            out.append("⌂")
        else:
            out.append(bytes([b]).decode("cp437"))
    return "".join(out)


def parse_styles(capture):
    """Splits `capture-pane -e` output into rows of (char, style) cells.  The
    escapes of a capture carry over from line to line, so the whole text is
    read as one stream."""
    style = {}
    rows = [[]]
    for token in re.finditer(r"\x1b\[([0-9;:]*)m|\x1b[^\[]|(\n)|(.)", capture, re.S):
        if token.group(2):
            rows.append([])
        elif token.group(3) is not None:
            rows[-1].append((token.group(3), dict(style)))
        elif token.group(1) is not None:
            _apply_sgr(style, token.group(1))
    return rows


# The sixteen PC colours as a VGA shows them; on a terminal of 256 colours the
# program draws with the nearest colours of the xterm palette.  A capture's
# style names them by their 16-colour numbers (0 black, 1 red, 2 green, 4
# blue, 7 white, 8-15 bright) like any other colour, and keeps the palette's
# own number as "fg256" / "bg256".
VGA_PALETTE = [(0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
               (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
               (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
               (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF)]
ANSI_OF_PC = [0, 4, 2, 6, 1, 5, 3, 7]


def xterm256_rgb(n):
    """The colour of entry n (16..255) of the xterm 256-colour palette."""
    if n >= 232:
        return (8 + 10 * (n - 232),) * 3
    levels = (0, 95, 135, 175, 215, 255)
    n -= 16
    return levels[n // 36], levels[n // 6 % 6], levels[n % 6]


def xterm256_for_pc(pc):
    """The palette entry nearest to PC colour `pc` as a VGA shows it."""
    want = VGA_PALETTE[pc]
    return min(range(16, 256), key=lambda n: sum((a - b) ** 2 for a, b in zip(xterm256_rgb(n), want)))


PC_OF_XTERM256 = {xterm256_for_pc(pc): ANSI_OF_PC[pc & 7] + (8 if pc >= 8 else 0) for pc in range(16)}

_SGR_FLAGS = {1: "bold", 4: "underline", 5: "blink", 7: "reverse"}
_SGR_OFF = {22: "bold", 24: "underline", 25: "blink", 27: "reverse"}


def _apply_sgr(style, params):
    codes = [int(p) if p else 0 for p in params.split(";")] if params else [0]
    i = 0
    while i < len(codes):
        c = codes[i]
        if c == 0:
            style.clear()
        elif c in _SGR_FLAGS:
            style[_SGR_FLAGS[c]] = True
        elif c in _SGR_OFF:
            style.pop(_SGR_OFF[c], None)
        elif 30 <= c <= 37:
            style.pop("fg256", None)
            style["fg"] = c - 30
        elif 90 <= c <= 97:
            style["fg"] = c - 90 + 8
        elif 40 <= c <= 47:
            style["bg"] = c - 40
        elif 100 <= c <= 107:
            style["bg"] = c - 100 + 8
        elif c in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
            which = "fg" if c == 38 else "bg"
            style[which] = PC_OF_XTERM256.get(codes[i + 2], codes[i + 2])
            style[which + "256"] = codes[i + 2]
            i += 2
        elif c == 39:
            style.pop("fg", None)
            style.pop("fg256", None)
        elif c == 49:
            style.pop("bg", None)
            style.pop("bg256", None)
        i += 1


def stty_settings(text):
    """`stty -a` output without the window size, which a resize changes."""
    return re.sub(r"rows \d+; columns \d+;", "", text).split()


# ---------------------------------------------------------------------------
# The main screen.
# ---------------------------------------------------------------------------

MARK = "▓"
PLACEHOLDER = "░"
KIND_LABELS = {b"1": "(Abreviatura)", b"2": "(Sigla)", b"3": "(Simbolo)",
               b"4": "(Meta-Sarta)", b"5": "(Tecla)"}

# (row, column, test on the record) of the card's 13 marks.
MARKS = [
    (3, 47, lambda r: r["DOS"][:1] not in (b"", b" ")),
    (3, 56, lambda r: r["DOS"][:1] == b"2"),
    (4, 56, lambda r: r["DOS"][:1] == b"3"),
    (6, 47, lambda r: r["INFO"][:1] == b"1"),
    (8, 47, lambda r: r["LENG"][:1] == b"1"),
    (8, 59, lambda r: r["LB"][:1] == b"1"),
    (9, 59, lambda r: r["LCO"][:1] == b"1"),
    (10, 59, lambda r: r["LC"][:1] == b"1"),
    (11, 59, lambda r: r["LD"][:1] == b"1"),
    (12, 59, lambda r: r["LP"][:1] == b"1"),
    (14, 47, lambda r: r["INFO"][:1] not in (b"", b" ")),
    (14, 61, lambda r: r["INFO"][:1] == b"0"),
    (15, 61, lambda r: r["INFO"][:1] == b"1"),
]

# The main menu's entries: (key letter, column, prompt, message).
MAIN_MENU = [
    ("A", 10, " Adelantar ", "Adelanta una ficha del diccionario ( A -> Z )"),
    ("R", 21, " Retroceder ", "Retrocede una ficha en la base de terminos ( Z -> A )"),
    ("B", 33, " Buscar ", "Busca un termino del diccionario"),
    ("M", 41, " Marlin ", "Algunos datos del Voca's"),
    ("S", 49, " Salir ", "Ir de regreso al D.O.S."),
    ("H", 56, " Hoja de ayuda ", "Cuatro hojas de ayuda y Utilidades del sistema"),
    ("J", 71, " Juego ", "Ir al juego de ejercicios"),
]

PHANTOM = dict({name: b" " * width for name, width in TERM_FIELDS}, recno=0, deleted=False)


def expected_card(record):
    """(row, column, text) of every part of the card of `record` (a dict of
    field bytes as read_dbf gives them)."""
    name = record["NAME"]
    first = name[:1] or b" "
    kind = KIND_LABELS.get(record["SIG"][:1], "")
    parts = [
        (3, 2, glyphs(name)),
        (3, 20, kind.ljust(15)),
        (6, 2, glyphs(record["PURPOSE"])),
        (7, 2, glyphs(record["PURPOSE1"])),
        (11, 2, "Letra: " + glyphs(first)),
        (11, 22, "Cod. ASCII" + str(first[0]).rjust(10)),
    ]
    for row, col, test in MARKS:
        parts.append((row, col, MARK if test(record) else PLACEHOLDER))
    return parts


def card_differences(rows, record):
    """What differs between the screen's rows and the card of `record`."""
    out = []
    for row, col, text in expected_card(record):
        shown = rows[row][col:col + len(text)]
        if shown != text:
            out.append("(%d,%d) shows %r, expected %r" % (row, col, shown, text))
    return out


def ascii_upper(data):
    """Upper-cases the letters a to z only, as the search and the quiz do."""
    return bytes(b - 32 if 97 <= b <= 122 else b for b in cp437(data))


def ascii_lower(data):
    return bytes(b + 32 if 65 <= b <= 90 else b for b in cp437(data))


def seek(order, typed):
    """Where a search for `typed` (as typed, up to 15 characters) lands: the
    first term that begins with it, else the next greater one, else the
    phantom record."""
    key = ascii_upper(cp437(typed)[:15]).strip(b" ")
    for record in order:
        if record["NAME"][:len(key)] == key:
            return record
    for record in order:
        if record["NAME"] > key:
            return record
    return PHANTOM


def card_name(rows):
    """The term on the card, without its trailing blanks."""
    return rows[3][2:20].rstrip()


# ---------------------------------------------------------------------------
# One program in one terminal.
# ---------------------------------------------------------------------------

class WaitRefused(AssertionError):
    """A wait after a key whose condition the screen before the key met."""


class WaitTimeout(AssertionError):
    """A wait whose condition did not come in time."""


class PaneScreen:
    """The pane at one moment, read by one tmux command: its size, cursor and
    modes (`flags`), its text and its capture with escapes; `running` and
    `reads` (the program's read calls so far, None when not known) come from
    the program's process."""

    FLAGS = ("pane_width", "pane_height", "cursor_y", "cursor_x", "cursor_flag", "alternate_on")
    COMMAND = ("display-message", "-p", " ".join("#{%s}" % f for f in FLAGS), ";",
               "capture-pane", "-p", ";", "capture-pane", "-p", "-e", "-N")

    def __init__(self, output, running=True, reads=None):
        head, _, body = output.partition("\n")
        self.flags = dict(zip(self.FLAGS, head.split()))
        width, height = int(self.flags["pane_width"]), int(self.flags["pane_height"])
        lines = body.split("\n")
        plain = (lines[:height] + [""] * height)[:height]
        self.text = "".join(line + "\n" for line in plain)
        self.capture = "".join(line + "\n" for line in lines[height:2 * height])
        self.rows = [line.ljust(width) for line in plain]
        self.cursor = (int(self.flags["cursor_y"]), int(self.flags["cursor_x"]),
                       self.flags["cursor_flag"] == "1")
        self.running = running
        self.reads = reads

    def dump(self):
        return "\n".join("%2d|%s|" % (i, line) for i, line in enumerate(self.rows))


class TmuxPane:
    """A tmux server of its own (no configuration file, UTF-8) with one pane
    of `width` x `height` that runs `command`.  `socket` names the server:
    ("-L", a name) or ("-S", a path).  A failed tmux command raises
    AssertionError with what tmux said.

    Subclasses name the program's process (`program_name`, found among the
    pane's descendants) and the file that appears when it has ended
    (`rc_path`)."""

    program_name = None
    rc_path = None
    alive = True

    # The tmux commands that reach the program: the screen before each is kept.
    INPUT_COMMANDS = ("send-keys", "paste-buffer", "resize-window", "resize-pane")

    def __init__(self, socket, env, command, width, height):
        self.socket = list(socket)
        self.env = env
        self._kept = []        # (what was sent, the screen before it) since the last wait
        self._judging = None   # the kept screen a wait's condition is tried on
        self._judged_reads = 0  # how often the condition read it
        self._process = None
        self._tty = None
        self.tmux("new-session", "-d", "-x", str(width), "-y", str(height), command)

    def tmux(self, *args):
        """Runs a tmux command on the server; keeps the screen first when the
        command reaches the program (keys, a new size)."""
        if self._judging is not None:
            raise AssertionError(
                "a wait's condition runs `tmux %s`, which the screen kept before a key does not "
                "hold: read the pane through screen(), rows(), text(), styled(), cursor(), "
                "flag() or running()" % " ".join(args))
        if args and args[0] in self.INPUT_COMMANDS:
            self._keep("tmux " + " ".join(args))
        return self._run(*args)

    def _run(self, *args):
        result = subprocess.run(
            ["tmux", "-u", "-f", "/dev/null"] + self.socket + list(args),
            env=self.env, capture_output=True, text=True)
        if result.returncode != 0:
            raise AssertionError("tmux %s failed: %s" % (" ".join(args), result.stderr.strip()))
        return result.stdout

    def kill_server(self):
        subprocess.run(["tmux"] + self.socket + ["kill-server"], env=self.env,
                       capture_output=True)

    # -- reading the pane ----------------------------------------------------
    # Everything a wait's condition may read goes through screen(), so that
    # the condition can be tried on the screen kept before a key.

    def screen(self):
        """The pane as it is now; while a wait's condition is tried on the
        screen before a key, that screen."""
        if self._judging is not None:
            self._judged_reads += 1
            return self._judging
        return PaneScreen(self._run(*PaneScreen.COMMAND), self._program_running())

    def text(self):
        return self.screen().text

    def rows(self):
        """The 25 (or more) rows of the pane, each padded to its width."""
        return self.screen().rows

    def row(self, r):
        return self.rows()[r]

    def styled(self):
        """Rows of (char, style) cells, styles as dicts of fg, bg, bold,
        blink, reverse, underline."""
        return parse_styles(self.screen().capture)

    def style_at(self, row, col):
        cells = self.styled()[row]
        return cells[col][1] if col < len(cells) else {}

    def cursor(self):
        """(row, column, visible) of the pane's cursor."""
        return self.screen().cursor

    def flag(self, name):
        if self._judging is not None and name in self._judging.flags:
            self._judged_reads += 1
            return self._judging.flags[name]
        return self.tmux("display-message", "-p", "#{%s}" % name).strip()

    def running(self):
        """Whether the program has not ended yet."""
        if self._judging is not None:
            self._judged_reads += 1
            return self._judging.running
        return self._program_running()

    def _program_running(self):
        return self.rc_path is None or not os.path.exists(self.rc_path)

    def screen_dump(self):
        return "\n".join("%2d|%s|" % (i, line) for i, line in enumerate(self.rows()))

    def child(self, name):
        """The process id of the pane's descendant called `name`."""
        pid = descendant_pid(int(self.flag("pane_pid")), name)
        if pid is None:
            raise AssertionError("%s is not running" % name)
        return pid

    # -- the program's process -----------------------------------------------

    def process(self):
        """The program's process, or None while it is not found (not started
        yet, or ended)."""
        if self._process is None and self.program_name:
            pid = descendant_pid(int(self.flag("pane_pid")), self.program_name)
            if pid is not None:
                self._process = ProgramProcess(pid)
                self._tty = self.flag("pane_tty")
        return self._process

    def unread_input(self):
        """The bytes typed to the pane that the program has not read yet."""
        self.process()
        return unread_input(self._tty)

    def _wait_process(self, what, ready, timeout):
        """Polls until ready(process, reads before the keys) is true, with the
        reads taken before the keys kept since the last wait."""
        kept = [screen.reads for _, screen in self._kept if screen.reads is not None]
        process = self.process()
        if process is None or not kept:
            raise AssertionError("cannot wait for %s: the program's process was not found "
                                 "before the keys" % what)
        deadline = time.monotonic() + timeout
        while not ready(process, kept[0]):
            if time.monotonic() > deadline:
                raise WaitTimeout("timed out after %.0f s waiting for %s (the program is %s); "
                                  "screen:\n%s" % (timeout, what, process.blocked(),
                                                   self.screen_dump()))
            time.sleep(POLL)

    def _taken(self, process, before, idle):
        """Whether the program has read every byte typed since `before` reads
        and gone to sleep after its last read: waiting for the next key when
        `idle`, anywhere but in the wait for the rest of a sequence else."""
        first = process.reads()
        if first is None:
            raise AssertionError("the program ended while keys were waited for")
        where = process.blocked()
        unread = self.unread_input()
        if process.reads() != first or first <= before or unread:
            return False
        if idle:
            return where in (KEY_WAIT, POLL_WAIT)
        return where not in (RUNNING, TIMED_WAIT, None)

    # -- waiting -------------------------------------------------------------

    def _keep(self, what):
        process = self.process()
        screen = self.screen()
        screen.reads = process.reads() if process else None
        self._kept.append((what, screen))
        return screen

    def _refuse_if_shown_before(self, what, predicate):
        """The guard: the first wait after keys must not hold on the screen
        as it stood before any of them."""
        kept, self._kept = self._kept, []
        for sent, screen in kept:
            self._judging, self._judged_reads = screen, 0
            try:
                held = predicate()
            except (IndexError, ValueError):
                held = False
            finally:
                self._judging = None
            # A condition that read nothing of the pane (a file's state) can
            # be tried only as things are now, which says nothing of before.
            if held and self._judged_reads:
                raise WaitRefused(
                    "refused to wait for %s: the screen before `%s` shows it already, so the "
                    "wait could end before the program has taken the key; wait for what the key "
                    "changes (assert_unchanged() for keys that must change nothing).  The "
                    "screen before the key:\n%s" % (what, sent, screen.dump()))

    def wait_for(self, what, predicate, timeout=TIMEOUT):
        """Polls until predicate() is true; fails with the screen shown.  The
        first wait after keys is refused when its condition already held
        before them (see the top of this file)."""
        self._refuse_if_shown_before(what, predicate)
        deadline = time.monotonic() + timeout
        while True:
            try:
                if predicate():
                    return
            except (IndexError, ValueError):
                pass
            if time.monotonic() > deadline:
                break
            time.sleep(POLL)
        raise WaitTimeout("timed out after %.0f s waiting for %s; screen:\n%s"
                          % (timeout, what, self.screen_dump() if self.alive else ""))

    def wait_text(self, text, timeout=TIMEOUT):
        self.wait_for(repr(text), lambda: text in self.text(), timeout)

    def wait_exit(self, timeout=TIMEOUT):
        """Waits for the program to end."""
        self.wait_for("the program to end", lambda: not self.running(), timeout)

    def wait_keys_read(self, what="the keys to be read", timeout=TIMEOUT):
        """For keys whose effect the screen does not show: waits until the
        program has read every byte typed since the last wait (its terminal
        holds none, it has read since, and it sleeps again after that read).
        Keys read may still wait in the program's own queue."""
        self._wait_process(what, lambda p, before: self._taken(p, before, idle=False), timeout)
        self._kept = []

    def wait_idle(self, what="the program to wait for the next key", timeout=TIMEOUT):
        """For keys whose effect the screen does not show: waits until the
        program has read and handled every key typed since the last wait and
        waits for the next one."""
        self._wait_process(what, lambda p, before: self._taken(p, before, idle=True), timeout)
        self._kept = []

    def assert_unchanged(self, what, timeout=TIMEOUT):
        """The wait for keys that must change nothing: waits until the program
        has handled them (wait_idle), then, for UNCHANGED_SETTLE seconds (time
        for the terminal to show what the program may have drawn), fails
        unless the pane shows what it showed before them: text, colours and
        cursor."""
        if not self._kept:
            raise AssertionError("assert_unchanged(%r) follows no key" % what)
        before = self._kept[0][1]
        self.wait_idle("the program to take %s" % what, timeout)
        settled = time.monotonic() + UNCHANGED_SETTLE
        while True:
            now = self.screen()
            changed = [r for r, (a, b) in enumerate(zip(before.rows, now.rows)) if a != b]
            if changed or now.capture != before.capture or now.cursor != before.cursor:
                raise AssertionError(
                    "%s changed the screen (rows %s, cursor %s -> %s); before:\n%s\nnow:\n%s"
                    % (what, changed, before.cursor, now.cursor, before.dump(), now.dump()))
            if time.monotonic() > settled:
                return
            time.sleep(POLL)


class Voca(TmuxPane):
    """voca running in a tmux pane of its own.

    `files` maps file names to bytes for the data folder; `source` is a
    folder to copy first (the sample data by default, when it exists).  The
    program starts at once, or, when `held`, on release()."""

    def __init__(self, files=None, source="sample", term="tmux-256color",
                 width=80, height=25, program=VOCA, held=False):
        self.dir = tempfile.mkdtemp(prefix="voca-e2e-")
        self.data = os.path.join(self.dir, "data")
        self.meta = os.path.join(self.dir, "meta")
        os.mkdir(self.meta)
        self.rc_path = os.path.join(self.meta, "rc")
        self.program_name = "voca"
        if source == "sample":
            source = sample_folder()
        if source:
            shutil.copytree(source, self.data)
        else:
            os.mkdir(self.data)
        for name, content in (files or {}).items():
            path = os.path.join(self.data, name)
            if content is None:
                if os.path.exists(path):
                    os.remove(path)
                continue
            with open(path, "wb") as f:
                f.write(content)
        self.table_before = self.file_bytes("VOCA.DBF")
        socket = "voca-e2e-%d-%d-%s" % (os.getpid(), next(_counter),
                                        os.path.basename(self.dir)[-8:])
        env = {k: v for k, v in os.environ.items()
               if not k.startswith("LC_") and k not in ("TMUX", "TMUX_PANE")}
        env["LANG"] = "C.UTF-8"
        m = shlex.quote(self.meta)
        hold = "while [ ! -e %s/go ]; do sleep 0.02; done; " % m if held else ""
        script = (
            "cd %s && stty -a > %s/stty-before; %s%s; rc=$?; stty -a > %s/stty-after; "
            "echo $rc > %s/rc.tmp; mv %s/rc.tmp %s/rc; exec sleep 900"
            % (shlex.quote(self.data), m, hold, shlex.quote(os.path.abspath(program)),
               m, m, m, m))
        command = "env TERM=%s LANG=C.UTF-8 sh -c %s" % (shlex.quote(term), shlex.quote(script))
        self.alive = True
        self.socket_path = ""
        self._recordings = {}  # path of a recording: the program's writes at its start
        try:
            TmuxPane.__init__(self, ("-L", socket), env, command, width, height)
            self.socket_path = self.flag("socket_path")
        except AssertionError:
            self.close()
            raise

    def records(self):
        """The term table's records in file order, as the test started."""
        return read_dbf(self.table_before)

    def ordered(self):
        """The term table's records in index order."""
        return index_order(self.records())

    def release(self):
        """Starts a program made with `held`."""
        open(os.path.join(self.meta, "go"), "w").close()

    # -- tmux --------------------------------------------------------------

    def close(self):
        """Ends the tmux server and removes the folder; then checks that the
        term table is as it was."""
        if not self.alive:
            return
        self.alive = False
        try:
            table_after = self.file_bytes("VOCA.DBF")
        finally:
            self.kill_server()
            if self.socket_path.startswith("/"):
                try:
                    os.remove(self.socket_path)
                except OSError:
                    pass
            shutil.rmtree(self.dir, ignore_errors=True)
        if table_after != self.table_before:
            raise AssertionError("the program changed VOCA.DBF")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    # -- typing --------------------------------------------------------------

    def send(self, *keys):
        """Keys by tmux name ("Enter", "Escape", "Left", "NPage", "C-NPage")
        or single characters.  An Escape is let stand alone (see
        _let_escape_stand_alone), so that the next key is not read with it as
        one Alt key ("M-s" sends Alt+S)."""
        keys = list(keys)
        while keys:
            cut = keys.index("Escape") + 1 if "Escape" in keys else len(keys)
            self.tmux("send-keys", *keys[:cut])
            if keys[cut - 1] == "Escape":
                self._let_escape_stand_alone(self._kept[-1][1].reads)
            keys = keys[cut:]

    def _let_escape_stand_alone(self, reads_before):
        """After an Escape: waits until the program has read it, then for
        longer than its escape delay, then until it no longer waits for the
        rest of a sequence; from then on nothing typed can join the Escape.
        A program not found (not started yet) or ended only gets the pause."""
        process = self.process()
        if process is None or reads_before is None:
            time.sleep(ESC_PAUSE)
            return
        deadline = time.monotonic() + TIMEOUT
        while True:
            reads = process.reads()
            if reads is None or reads > reads_before:
                break
            if time.monotonic() > deadline:
                raise WaitTimeout("timed out waiting for the program to read an Escape")
            time.sleep(POLL / 5)
        time.sleep(ESC_PAUSE)
        while process.blocked() == TIMED_WAIT:
            if time.monotonic() > deadline:
                raise WaitTimeout("timed out waiting for the program to take an Escape alone")
            time.sleep(POLL / 5)

    def type(self, text):
        """Characters as typed, UTF-8 on the wire.  A semicolon goes by its
        code, since tmux reads a trailing one as the end of its command."""
        if isinstance(text, bytes):
            text = glyphs(text)
        for i, piece in enumerate(text.split(";")):
            if i:
                self.tmux("send-keys", "-H", "3b")
            if piece:
                self.tmux("send-keys", "-l", "--", piece)

    def fill_entry(self, text):
        """Types `text` into a 15-character entry field and ends the entry:
        a fifteenth character ends it by itself, else Enter does."""
        if isinstance(text, bytes):
            text = glyphs(text)
        if len(text) >= 15:
            self.type(text[:15])
        else:
            if text:
                self.type(text)
            self.send("Enter")

    # -- waiting -----------------------------------------------------------

    def wait_row(self, row, text, col=0, timeout=TIMEOUT):
        """Waits for `text` to stand on `row` from column `col`."""
        self.wait_for("row %d col %d to read %r" % (row, col, text),
                      lambda: self.row(row)[col:col + len(text)] == text, timeout)

    def wait_main(self, timeout=TITLE_TIMEOUT):
        """Waits for the main screen with its menu."""
        self.wait_for("the main screen", self.on_main, timeout)

    def on_main(self, rows=None):
        """Whether the main screen with its menu is shown, the menu's prompt
        on row 18 (where the search field stands while a term is typed)."""
        rows = rows or self.rows()
        return (rows[MAIN_MENU_ROW].startswith("│COMANDOS: Adelantar")
                and "Juego" in rows[MAIN_MENU_ROW] and "Letra:" in rows[11]
                and rows[18][10:21] == "Da Opcion ?")

    def wait_card(self, record, timeout=TIMEOUT):
        """Waits for the main screen to show the card of `record`."""
        def shown():
            rows = self.rows()
            return self.on_main(rows) and not card_differences(rows, record)
        try:
            self.wait_for("the card of %r" % record["NAME"], shown, timeout)
        except WaitTimeout:
            rows = self.rows()
            raise WaitTimeout("card of %r not shown: %s\n%s" % (
                record["NAME"], "; ".join(card_differences(rows, record)), self.screen_dump()))

    def highlighted(self, row, col):
        """Whether the cell shows in the enhanced colour: black on white, or
        reverse on a monochrome terminal."""
        style = self.style_at(row, col)
        return (style.get("fg"), style.get("bg")) == (0, 7) or bool(style.get("reverse"))

    def wait_menu_on(self, entry):
        """Waits for the main menu's bar on entry number `entry` (1 to 7)."""
        letter, col, prompt, _ = MAIN_MENU[entry - 1]
        self.wait_for("the main menu's bar on %r" % prompt,
                      lambda: self.on_main() and self.highlighted(MAIN_MENU_ROW, col))

    def wait_title_running(self):
        """Waits for the first band of the title to be on the screen."""
        self.wait_for("the title", lambda: "─" in self.row(1) or "▀" in self.row(1))

    def wait_exit(self, timeout=TIMEOUT):
        """Waits for the program to end; gives its exit status."""
        TmuxPane.wait_exit(self, timeout)
        with open(self.rc_path) as f:
            return int(f.read().strip())

    # -- files and process ---------------------------------------------------

    def file_bytes(self, name):
        path = os.path.join(self.data, name)
        if not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            return f.read()

    def path(self, name):
        return os.path.join(self.data, name)

    def stty(self, which):
        with open(os.path.join(self.meta, "stty-" + which)) as f:
            return f.read()

    def pid(self):
        """The process id of the running voca."""
        return self.child("voca")

    def signal(self, signum):
        """Sends `signum` to the program; the screen before it is kept, as
        before a key."""
        self._keep("signal %d" % signum)
        os.kill(self.pid(), signum)

    # -- output measurement --------------------------------------------------

    def start_recording(self):
        """Starts copying everything the program sends to the terminal into a
        file; returns its path."""
        path = os.path.join(self.meta, "out-%d" % next(_counter))
        open(path, "wb").close()
        self.tmux("pipe-pane", "-O", "cat >> %s" % shlex.quote(path))
        # Counted after the copy has begun, so that the copy holds at least
        # what is counted.
        process = self.process()
        self._recordings[path] = process.written() if process else 0
        return path

    def stop_recording(self, path, settle=0.3):
        """Waits until the program has written nothing for `settle` seconds
        and the copy holds all it has written since the start (the copy goes
        through tmux and cat, which may lag behind), stops the copy and gives
        the bytes recorded.  Counts the program's writes: for a stretch in
        which it writes to no file."""
        base = self._recordings.pop(path)
        process = self.process()

        def written():
            count = process.written() if process else None
            return os.path.getsize(path) if count is None else count - base
        count, since = written(), time.monotonic()
        deadline = since + TIMEOUT
        while time.monotonic() - since < settle:
            if time.monotonic() > deadline:
                raise WaitTimeout("the program kept writing for %.0f s" % TIMEOUT)
            time.sleep(POLL)
            now = written()
            if now != count:
                count, since = now, time.monotonic()
        while os.path.getsize(path) < count:
            if time.monotonic() > deadline:
                raise WaitTimeout("the copy of the output holds %d bytes of the %d written"
                                  % (os.path.getsize(path), count))
            time.sleep(POLL)
        self.tmux("pipe-pane")
        with open(path, "rb") as f:
            return f.read()


class Journey(unittest.TestCase):
    """A test case whose programs are closed (and their table checked) when
    each test ends, whether it passed or not."""

    def start(self, **kwargs):
        v = Voca(**kwargs)
        self.addCleanup(v.close)
        return v

    def assert_terminal_restored(self, v, rc=0, resized=False):
        """The program ended with `rc`, the terminal mode is as before it
        started, the normal screen is back and the cursor shows."""
        self.assertEqual(v.wait_exit(), rc, v.screen_dump())
        before, after = v.stty("before"), v.stty("after")
        if resized:
            self.assertEqual(stty_settings(after), stty_settings(before))
        else:
            self.assertEqual(after, before, "terminal mode not restored")
        self.assertEqual(v.flag("alternate_on"), "0", "still on the alternate screen")
        self.assertEqual(v.flag("cursor_flag"), "1", "cursor left hidden")


def require_binary(path=VOCA):
    if not os.access(path, os.X_OK):
        raise SystemExit("no binary at %s (build it first)" % path)
