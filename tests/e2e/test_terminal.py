#!/usr/bin/python3
"""The program as a terminal sees it: a window too small shows the request
for a larger one and the program carries on once it is 80x25; a larger one
shows the border colour beyond the screen (green from the first card, the
start-up black in the help viewer); SIGTERM and SIGHUP give the terminal
back, and Ctrl-C, Ctrl-Z, Ctrl-\ are keys, not signals; an unknown TERM is
refused; terms holding ESC bytes show as "←" and never move the terminal's
cursor, change its colours, title or mode."""

import os
import signal
import subprocess
import unittest

import voca_tmux as vt

TOO_SMALL = "Agrande la ventana a 80x25 como mínimo"
GREEN, BLACK = 2, 0

ESC = b"\x1b"
# Terms whose bytes would clear the screen, paint red, home the cursor,
# reverse the colours, reset the terminal or set its title if they reached
# the terminal as they are.
ESC_TERMS = [
    {"NAME": ESC + b"[2J" + ESC + b"[31mRED", "PURPOSE": ESC + b"[H" + ESC + b"[7mHOME",
     "PURPOSE1": ESC + b"]0;pwned\x07TITLE", "SIG": b"2", "INFO": b"1"},
    {"NAME": ESC + b"cRESET", "PURPOSE": b"reset " + ESC + b"[?1049l" + ESC + b"[?25h",
     "PURPOSE1": ESC + b"[10;10H" + ESC + b"[5m" + ESC + b"[41m", "DOS": b"2"},
    {"NAME": b"ZZ" + ESC, "PURPOSE": b"plain", "PURPOSE1": b"", "LENG": b"1", "LC": b"1"},
]


def layout_only(rows):
    """The main screen's rows with the card's cells (which change from term
    to term) blanked."""
    out = [list(row) for row in rows]
    for row, col, text in vt.expected_card(vt.PHANTOM):
        for c in range(col, col + len(text)):
            out[row][c] = "?"
    return ["".join(row) for row in out]


def picture(rows, top, left):
    """The 80x25 picture that stands at (top, left) of a larger pane."""
    return [row[left:left + 80] for row in rows[top:top + 25]]


def index_mtime(v):
    return os.stat(v.path("XAN_TER.NTX")).st_mtime_ns


class Terminal(vt.Journey):
    def test_small_window_asks_to_be_enlarged_and_keys_typed_meanwhile_do_nothing(self):
        v = self.start(width=70, height=20)
        v.wait_text(TOO_SMALL)
        row = next(r for r, line in enumerate(v.rows()) if TOO_SMALL in line)
        self.assertEqual(row, 10)
        self.assertEqual(v.rows()[row].index(TOO_SMALL), (70 - len(TOO_SMALL)) // 2)
        # Typed blind during the title: "!" asks for no rebuild, "S" ends
        # nothing, "a" moves no card.
        index_before = index_mtime(v)
        v.type("!Sa")
        v.wait_keys_read("the keys typed blind")
        v.tmux("resize-window", "-x", "80", "-y", "25")
        order = v.ordered()
        v.wait_card(order[0], vt.TITLE_TIMEOUT)
        v.wait_menu_on(1)
        self.assertNotIn("Agrande", v.text())
        self.assertTrue(v.running())
        self.assertEqual(index_mtime(v), index_before, "the index was rebuilt")
        v.send("a")
        v.wait_card(order[1])
        screen = v.rows()

        # Too small again on the main screen: the message; keys typed now
        # are dropped; back at 80x25 the same screen, drawn again in full.
        v.tmux("resize-window", "-x", "79", "-y", "25")
        v.wait_text(TOO_SMALL)
        self.assertNotIn("COMANDOS", v.text())
        v.send("Right")
        v.type("aS")
        v.assert_unchanged("keys typed while the window is too small")
        v.tmux("resize-window", "-x", "80", "-y", "25")
        v.wait_menu_on(1)
        self.assertEqual(v.rows(), screen)
        v.send("Right")
        v.wait_menu_on(2)
        v.send("Enter")
        v.wait_card(order[0])
        v.send("S")
        self.assert_terminal_restored(v, 0, resized=True)

    def test_picture_centred_with_the_border_colour_all_around(self):
        v = self.start(width=100, height=30)
        top, left = 2, 10
        v.wait_for("the title", lambda: "─" in v.row(top + 1) or "▀" in v.row(top + 1))
        self.assertNotEqual(v.style_at(0, 90).get("bg"), GREEN, "no border colour in the title")
        order = v.ordered()
        v.wait_for("the first card, centred",
                   lambda: not vt.card_differences(picture(v.rows(), top, left), order[0])
                   and v.on_main(picture(v.rows(), top, left)), vt.TITLE_TIMEOUT)
        styled = v.styled()
        for row, col in [(0, 0), (0, 99), (1, 50), (2, 9), (2, 90), (14, 0), (14, 99),
                         (26, 95), (27, 40), (29, 99)]:
            self.assertEqual(styled[row][col][1].get("bg"), GREEN, "border at (%d,%d)" % (row, col))
        for row, col in [(2, 10), (2, 89), (26, 10), (26, 89)]:
            self.assertNotEqual(styled[row][col][1].get("bg"), GREEN, "the screen at (%d,%d)" % (row, col))
        self.assertEqual(v.row(0), " " * 100)
        self.assertEqual(v.row(14)[:10], " " * 10)
        self.assertEqual(v.cursor()[:2], (top + 23, left + 62), "the cursor after the menu's message")

        # The viewer puts the start-up colours back: a black border.
        v.send("H")
        v.wait_for("the help menu", lambda: picture(v.rows(), top, left)[4][30:48] == "Seleccione . Ayuda")
        v.send("L")
        v.wait_for("the sheet", lambda: picture(v.rows(), top, left)[0].startswith("VOCA1.XAN"))
        v.wait_for("the start-up border", lambda: v.style_at(27, 40).get("bg", BLACK) == BLACK)
        v.send("Escape")
        v.wait_for("the green border again", lambda: v.style_at(27, 40).get("bg") == GREEN)
        v.send("S")
        self.assert_terminal_restored(v, 0)

    def test_sigterm_on_the_main_screen_restores_the_terminal(self):
        v = self.start()
        order = v.ordered()
        v.wait_card(order[0], vt.TITLE_TIMEOUT)
        self.assertEqual(v.flag("alternate_on"), "1")
        # Ctrl-C, Ctrl-Z and Ctrl-\ are keys here, not signals: the menu
        # ignores them and the next key still works.
        v.send("C-c", "C-z", "C-\\", "a")
        v.wait_card(order[1])
        self.assertTrue(v.running())
        v.signal(signal.SIGTERM)
        self.assert_terminal_restored(v, 128 + signal.SIGTERM)
        self.assertNotIn("COMANDOS", v.text(), "the main screen is left with the alternate screen")

    def test_sighup_during_the_title_restores_the_terminal(self):
        v = self.start(term="xterm-256color")
        v.wait_title_running()
        v.signal(signal.SIGHUP)
        self.assert_terminal_restored(v, 128 + signal.SIGHUP)
        self.assertNotIn("▀", v.text())

    def test_unknown_terminal_is_refused(self):
        v = self.start(term="no-such-terminal")
        self.assertEqual(v.wait_exit(), 2)
        self.assertEqual(v.text().strip(), 'voca: tipo de terminal desconocido "no-such-terminal"')
        self.assertEqual(v.stty("after"), v.stty("before"))

    # Before the screen starts the program speaks Spanish too.
    def test_no_terminal_is_refused_in_spanish(self):
        result = subprocess.run([os.path.abspath(vt.VOCA)], stdin=subprocess.DEVNULL,
                                capture_output=True,
                                env=dict(os.environ, TERM="xterm-256color", LC_ALL="C.UTF-8"),
                                timeout=10)
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr.decode().strip(),
                         "voca: la entrada y la salida estándar deben ser una terminal")
        self.assertEqual(result.stdout, b"")

    def test_unset_term_is_refused_in_spanish(self):
        v = self.start(term="")
        self.assertEqual(v.wait_exit(), 2)
        self.assertEqual(v.text().strip(), "voca: la variable TERM no está definida")

    # A terminal description that cannot move the cursor (TERM=dumb) would
    # show the screens as one stream of text: it is refused like an unknown one.
    def test_terminal_without_cursor_addressing_is_refused(self):
        v = self.start(term="dumb")
        self.assertEqual(v.wait_exit(timeout=5), 2, "voca runs on a terminal it cannot draw on")
        self.assertIn("voca:", v.text())
        self.assertEqual(v.stty("after"), v.stty("before"))

    def test_escape_bytes_in_terms_stay_on_their_cells(self):
        table = vt.dbf_bytes(ESC_TERMS + vt.tsv_terms()[:5])
        v = self.start(source=None, files={"VOCA.DBF": table}, term="xterm-256color")
        title = v.flag("pane_title")
        v.wait_title_running()
        v.type("!")  # there is no index yet
        order = v.ordered()
        self.assertEqual(order[0]["NAME"][:1], ESC)
        v.wait_card(order[0], vt.TITLE_TIMEOUT)
        reference = v.rows()
        cursors = {"a": v.cursor()}

        out = v.start_recording()
        steps = [("a", r) for r in order[1:]] + [("r", r) for r in order[-2::-1]]
        for key, record in steps:
            v.send(key)
            v.wait_card(record)
            rows = v.rows()
            layout = layout_only(rows)
            for r in range(23):
                self.assertEqual(layout[r], layout_only(reference)[r],
                                 "row %d after %r" % (r, record["NAME"]))
            # The cursor stands where the menu puts it, whatever the term.
            self.assertEqual(v.cursor(), cursors.setdefault(key, v.cursor()),
                             "the cursor after %r" % record["NAME"])
            styled = v.styled()
            for r, c in [(3, 2), (3, 8), (6, 2), (6, 6), (7, 2), (7, 12), (3, 30), (11, 60)]:
                style = styled[r][c][1]
                self.assertNotIn(style.get("fg"), (1, 9), "red text at (%d,%d)" % (r, c))
                self.assertFalse(style.get("reverse") or style.get("blink"), (r, c, style))
                self.assertEqual(style.get("bg", BLACK), BLACK, (r, c, style))
            self.assertEqual(v.flag("alternate_on"), "1")
        sent = v.stop_recording(out)

        self.assertEqual(v.row(3)[2:14], "←[2J←[31mRED")
        self.assertEqual(v.row(6)[2:14], "←[H←[7mHOME ")
        self.assertEqual(v.row(7)[2:20], "←]0;pwned•TITLE   ")
        self.assertEqual(v.row(11)[2:42], "Letra: ←            Cod. ASCII        27")
        self.assertEqual(v.flag("pane_title"), title, "the terminal's title")
        for forbidden in (b"\x1bc", b"\x1b]0;", b"\x1b[31m", b"\x1b[41m", b"\x1b[?1049l", b"\x07"):
            self.assertNotIn(forbidden, sent, "the data's bytes reached the terminal")
        v.send("S")
        self.assert_terminal_restored(v, 0)


if __name__ == "__main__":
    vt.require_binary()
    unittest.main()
