"""Damaged and hostile files in the door's directory, each on the built door:
the door either stops with a clear start-up message or runs a sound call,
and it never crashes. A caller's name with control codes (from the drop
file) reaches no screen, log or bulletin raw."""

import os
import subprocess
import unittest

import harness
from harness import DoorDir, call_on_pty, config_lines, door_sys, player_records
from fault_support import champion_bytes, log_entries, returning_players

ERROR_LINE = rb"Tarvolin ERROR %d on 12-12-2026 at 21:04:\d\d\r\n"


class BadFiles(unittest.TestCase):
    def setUp(self):
        self.dir = DoorDir()
        self.dir.write("TARVOLIN.CFG", config_lines(games=3))
        self.dir.write("DOOR.SYS", door_sys())
        self.caller = None

    def tearDown(self):
        if self.caller:
            self.caller.close()
        self.dir.cleanup()

    def start(self):
        self.caller = call_on_pty(self.dir, ["TARVOLIN.CFG"], stderr=subprocess.PIPE)
        return self.caller

    def ended(self):
        """Waits for the door's end: its exit status and what it told the BBS."""
        status = self.caller.finish()
        with self.caller.proc.stderr as err:
            return status, err.read()

    def quit_call(self, steps=()):
        """A call that goes through the banner and leaves at the menu ("4",
        "Y"); `steps` are pressed at the menu first. Returns the log entry."""
        c = self.start()
        c.key("Press any key to continue...", "x")
        for wait_for, key in steps:
            c.key(wait_for, key)
        c.key("[4] Don't Play", "4")
        c.key("quit before you play?", "Y")
        status, _ = self.ended()
        self.assertEqual(status, 0)
        entries = log_entries(self.dir.read("TARVOLIN.LOG"))
        self.assertEqual(len(entries), 1)
        self.assertTrue(entries[0].endswith(b" Quit Before Playing\r\n"), entries[0])
        return entries[0]

    def test_control_codes_in_the_callers_name_are_shown_as_question_marks(self):
        drop = door_sys(name="\x00\x1b[2J\xff\x07ann\x7f")
        drop[1] = "2400\x1b[5m"
        drop[18] = "45\x00\xff"
        self.dir.write("DOOR.SYS", drop)
        entry = self.quit_call(steps=[("[4] Don't Play", "2"), ("Press any key to continue...", "x")])
        shown = b"??[2J\xff?ANN?"
        self.assertIn(b"IN: " + shown + b" 21:04 12-12-2026 2400?[5m Color\r\n", entry)
        self.assertEqual(player_records(self.dir.read("TARVOLIN.DAT"))[0]["name"].rstrip().encode("latin-1"),
                         shown)
        # The score card showed the name to the caller; the bulletins show it
        # to everybody else.
        self.assertIn(shown, self.caller.raw)
        for name in ("BULLETIN.ANS", "BULLETIN.TXT"):
            self.assertIn(shown, self.dir.read(name))
        for text in (self.caller.raw, entry, self.dir.read("BULLETIN.ANS"), self.dir.read("BULLETIN.TXT")):
            self.assertNotIn(b"\x1b[2J\xff", text)
            self.assertNotIn(b"\x07ANN", text)
            self.assertNotIn(b"\x1b[5m", text)

    def test_binary_bytes_in_every_line_of_the_drop_file(self):
        junk = "\x00\xff\x1b\x1a\x7f\x08"
        drop = [junk + line + junk for line in door_sys()]
        self.dir.write("DOOR.SYS", drop)
        c = self.start()
        # The fields are no longer what the door looks for: no graphics (it
        # asks), no minutes (the call is over at the first look at the time).
        c.key("Select to match your monitor & system: ", "C")
        status, _ = self.ended()
        self.assertEqual(status, 0)
        entries = log_entries(self.dir.read("TARVOLIN.LOG"))
        self.assertEqual(len(entries), 1)
        self.assertRegex(entries[0], rb"IN: \?\xff\?\?\?\?SAMPLE CALLER\?\xff\?\?\?\? 21:04 12-12-2026 "
                                     rb"\?\xff\?\?\?\?2400\?\xff\?\?\?\? Mono\r\nOUT: 21:04 Time Limit Exceeded")

    def test_lines_of_100000_characters(self):
        drop = door_sys(name="Long " + "N" * 100000)
        drop[18] = "4" * 100000   # minutes: far too many, cut to 99
        self.dir.write("DOOR.SYS", drop)
        config = config_lines(games=3)
        config[10] = "B" * 100000  # the sysop's banner line: its first 50 characters
        self.dir.write("TARVOLIN.CFG", config)
        entry = self.quit_call()
        self.assertIn(b"IN: LONG " + b"N" * 100000 + b" 21:04", entry)
        self.assertIn(b"B" * 50 + b"\x1b[1;37m'", self.caller.raw)
        self.assertNotIn(b"B" * 51, self.caller.raw)
        self.assertEqual(player_records(self.dir.read("TARVOLIN.DAT"))[0]["name"], "LONG " + "N" * 25)
        # The next call of the same caller finds the record (its name is
        # compared as stored, 30 characters).
        self.caller.close()
        self.dir.write("TARVOLIN.LOG", b"")
        self.quit_call()
        self.assertEqual(len(player_records(self.dir.read("TARVOLIN.DAT"))), 1)

    def test_drop_file_of_100000_lines_and_one_of_one_line(self):
        self.dir.write("DOOR.SYS", door_sys(name="Many Lines") + ["extra"] * 100000)
        entry = self.quit_call()
        self.assertIn(b"IN: MANY LINES 21:04", entry)

        self.caller.close()
        self.dir.write("TARVOLIN.LOG", b"")
        self.dir.write("DOOR.SYS", ["COM1:"])
        c = self.start()
        c.key("Select to match your monitor & system: ", "C")
        status, _ = self.ended()
        self.assertEqual(status, 0)
        entries = log_entries(self.dir.read("TARVOLIN.LOG"))
        self.assertEqual(entries, [b"=" * 58 + b"\r\nIN:  21:04 12-12-2026  Mono\r\nOUT: 21:04 Time Limit Exceeded\r\n"])

    def test_configuration_with_missing_lines(self):
        for lines, told in ((0, b"Error Reading Configuration File... Aborting..."),
                            (11, b"Error Reading Configuration File... Aborting...")):
            with self.subTest(lines=lines):
                self.dir.write("TARVOLIN.CFG", config_lines()[:lines])
                self.start()
                status, err = self.ended()
                self.assertEqual(status, 0)
                self.assertIn(told, err)
                self.assertFalse(self.dir.exists("TARVOLIN.LOG"))
                self.caller.close()
        # Line 13 is read once the call has opened: its absence is a fatal
        # error, reported on both screens and in the error file.
        self.dir.write("TARVOLIN.CFG", config_lines()[:12])
        c = self.start()
        c.key("Press any key to continue...", "x")
        c.expect("Please notify SYSOP of program failure in Tarvolin")
        status, err = self.ended()
        self.assertEqual(status, 0)
        self.assertRegex(self.dir.read("TARVOLIN.ERR"), ERROR_LINE % 62)
        self.assertIn(b"TARVOLIN.CFG", err)
        self.assertFalse(self.dir.exists("TARVOLIN.LOG"))

    def test_start_up_failures_leave_their_line_in_the_error_file(self):
        """Under a BBS the start-up message is gone with the caller's screen;
        the sysop finds its number in TARVOLIN.ERR."""
        cases = (("a short configuration", ["TARVOLIN.CFG"], config_lines()[:11], True, 62),
                 ("no drop file", ["TARVOLIN.CFG"], config_lines(), False, 53),
                 ("a drop file of no known kind", ["TARVOLIN.CFG"], config_lines(drop_file="USER.INF"), True, 255),
                 ("a bad command line", ["TARVOLIN.CFG", "REMOTE"], config_lines(), True, 255))
        for name, args, config, drop, number in cases:
            with self.subTest(name):
                self.dir.write("TARVOLIN.CFG", config)
                if drop:
                    self.dir.write(config[4], door_sys())
                self.caller = call_on_pty(self.dir, args, stderr=subprocess.PIPE)
                status, err = self.ended()
                self.assertEqual(status, 0)
                self.assertRegex(self.dir.read("TARVOLIN.ERR"), b"^" + ERROR_LINE % number + b"$")
                self.assertNotIn(b"ERROR", err)  # the message is told as before
                self.assertFalse(self.dir.exists("TARVOLIN.LOG"))
                self.caller.close()
                self.caller = None
                for leftover in ("TARVOLIN.ERR", "DOOR.SYS", "USER.INF"):
                    if self.dir.exists(leftover):
                        os.remove(os.path.join(self.dir.path, leftover))

    def test_player_file_with_a_partial_last_record(self):
        self.dir.write("TARVOLIN.CHP", champion_bytes("PLAYER 2", 50))
        whole = returning_players(2)
        self.dir.write("TARVOLIN.DAT", whole + b"PARTIAL" + b"\x00" * 93)
        # A known player: the records are read and written in place, the
        # partial one is left as it was.
        self.dir.write("DOOR.SYS", door_sys(name="Player 2"))
        self.quit_call(steps=[("[4] Don't Play", "2"), ("Press any key to continue...", "x")])
        data = self.dir.read("TARVOLIN.DAT")
        self.assertEqual(data[:211], whole[:211])
        self.assertEqual(len(data), 522)
        self.assertNotIn(b"PARTIAL", self.dir.read("BULLETIN.TXT"))
        # A new player takes the place of the partial record.
        self.caller.close()
        self.dir.write("TARVOLIN.LOG", b"")
        self.dir.write("DOOR.SYS", door_sys(name="New Player"))
        self.quit_call()
        records = player_records(self.dir.read("TARVOLIN.DAT"))
        self.assertEqual(len(self.dir.read("TARVOLIN.DAT")), 3 * 211)
        self.assertEqual([r["name"].rstrip() for r in records], ["PLAYER 1", "PLAYER 2", "NEW PLAYER"])

    def test_champion_file_of_the_wrong_length(self):
        players = returning_players(2)
        # Cut short: the door cannot know last month's champion or the best
        # score, so it stops with the fatal error report and writes nothing.
        short = champion_bytes("PLAYER 2", 50)[:50]
        self.dir.write("TARVOLIN.CHP", short)
        self.dir.write("TARVOLIN.DAT", players)
        c = self.start()
        c.key("Press any key to continue...", "x")
        c.expect("Please notify SYSOP of program failure in Tarvolin")
        status, err = self.ended()
        self.assertEqual(status, 0)
        self.assertRegex(self.dir.read("TARVOLIN.ERR"), ERROR_LINE % 62)
        self.assertEqual(self.dir.read("TARVOLIN.CHP"), short)
        self.assertEqual(self.dir.read("TARVOLIN.DAT"), players)
        # Too long: the record is its first 92 bytes; the rest stays.
        self.caller.close()
        self.dir.write("TARVOLIN.CHP", champion_bytes("PLAYER 2", 50) + b"TRAILING")
        self.dir.write("DOOR.SYS", door_sys(name="Player 1"))
        self.quit_call(steps=[("[4] Don't Play", "2"), ("Press any key to continue...", "x")])
        self.assertIn(b"All Time Champion is PLAYER 2 With 50 Points!", self.dir.read("BULLETIN.TXT"))
        self.assertTrue(self.dir.read("TARVOLIN.CHP").endswith(b"TRAILING"))

    def test_opening_picture_of_one_megabyte(self):
        line = b"\x1b[1;3%dm" + b"\xdb" * 70 + b"\r\n"
        picture = b"".join(line % (n % 8) for n in range(15000))[:1 << 20]
        self.assertEqual(len(picture), 1 << 20)
        self.dir.write("TARVOLIN.ANS", picture)
        c = self.start()
        c.key("Press any key to continue...", "x")
        c.expect("[4] Don't Play")
        shown = c.raw
        # The picture is shown up to its first 32767 bytes, then the call
        # goes on as usual.
        self.assertIn(picture[:32767], shown)
        self.assertNotIn(picture[:32768 + 100], shown)
        c.settle()
        c.send("4")
        c.key("quit before you play?", "Y")
        status, _ = self.ended()
        self.assertEqual(status, 0)


if __name__ == "__main__":
    harness.main()
