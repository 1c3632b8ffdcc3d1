"""The caller's character set (configuration line 12): a BBS call in batch
mode with the caller on stdio, once with "UTF8" and once with "CP437". The
UTF-8 stream is rendered by xterm.js; the code page 437 stream is checked
byte for byte."""

import unittest

import harness
import xterm_screen
from harness import DoorDir, call_on_pty, config_lines, door_sys
from xterm_screen import (FRAME, MENU_BOX, MENU_BOX_COLUMN, cp437, cp437_stream_in_utf8,
                          fresh_board_rows, render)

# An opening picture in code page 437: a double-line box and the shades.
PICTURE_LINE = b"\xc9\xcd\xcd\xbb TEST PICTURE \xb0\xb1\xb2"
PICTURE = b"\x1b[2J\x1b[1;33m" + PICTURE_LINE + b"\r\n"


class CallerCharset(unittest.TestCase):
    def setUp(self):
        xterm_screen.ensure_xterm()
        self.dir = DoorDir()
        self.dir.write("DOOR.SYS", door_sys())
        self.dir.write("TARVOLIN.ANS", PICTURE)
        self.caller = None

    def tearDown(self):
        if self.caller:
            self.caller.close()
        self.dir.cleanup()

    def call(self, line12):
        """Runs a call up to the fresh game screen; returns the bytes the
        caller had received at the picture, at the menu and at the game."""
        cfg = config_lines(games=2)
        cfg[11] = line12
        self.dir.write("TARVOLIN.CFG", cfg)
        self.caller = c = call_on_pty(self.dir, ["TARVOLIN.CFG"])
        c.key("Press any key to continue...", "x")
        at_picture = self.screen_before_key("TEST PICTURE", "x")
        at_menu = self.screen_before_key("[4] Don't Play", "1")
        c.expect("Todays Score = ")
        c.settle()
        at_game = c.raw
        c.close()
        self.caller = None
        return at_picture, at_menu, at_game

    def screen_before_key(self, wait_for, key):
        self.caller.expect(wait_for)
        self.caller.settle()
        shown = self.caller.raw
        self.caller.send_answered(key)
        return shown

    def test_utf8_screens_render_in_xterm(self):
        at_picture, at_menu, at_game = self.call(" utf8 ")

        self.assertEqual(render(at_picture)[1].rstrip(), "╔══╗ TEST PICTURE ░▒▓")

        menu = render(at_menu)
        self.assertEqual(menu[7][27:46], "* T A R V O L I N *")
        for row, line in MENU_BOX.items():
            shown, box = menu[row][MENU_BOX_COLUMN - 1:MENU_BOX_COLUMN + 29], cp437(line)
            if row in (9, 14):
                self.assertEqual(shown, box, "menu box row %d" % row)
            else:  # the choices are written inside the box
                self.assertEqual(shown[:2] + shown[-2:], box[:2] + box[-2:], "menu box row %d" % row)
        self.assertEqual(menu[9][21:51], "▒█" + "▀" * 26 + "█▒")
        self.assertEqual(menu[14][21:51], "▒█" + "▄" * 26 + "█▒")
        self.assertEqual(menu[10][21:51], "▒█" + " " * 4 + "[1] Play Tarvolin" + " " * 5 + "█▒")

        game = render(at_game)
        for row, (column, text) in fresh_board_rows().items():
            self.assertEqual(game[row][column - 1:column - 1 + len(text)], text, "game row %d" % row)
        self.assertEqual(game[11][16:61], "█│  █  │  █  │  █  │ >■  │  █  │  █  │  █  │█")
        self.assertEqual(game[2][1:20], "Name: SAMPLE CALLER")

    def test_cp437_is_sent_byte_for_byte_and_utf8_differs_only_in_encoding(self):
        _, cp_menu, cp_game = self.call("CP437")
        for row, line in MENU_BOX.items():
            self.assertIn(b"\x1b[%d;%dH" % (row, MENU_BOX_COLUMN) + line, cp_menu, "menu box row %d" % row)
        for row, line in FRAME.items():
            self.assertIn(line, cp_game, "frame row %d" % row)
        self.assertIn(PICTURE_LINE, cp_game)
        self.assertNotIn(b"\xe2", cp_game, "no UTF-8 sequences in a code page 437 call")

        _, _, utf8_game = self.call("UTF8")
        self.assertEqual(utf8_game, cp437_stream_in_utf8(cp_game))


if __name__ == "__main__":
    harness.main()
