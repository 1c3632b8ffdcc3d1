"""A BBS call in batch mode: DOOR.SYS, the caller on stdio (a pty), one game
of two jumps; the log entry, the player record and both bulletins exact."""

import unittest

import harness
from harness import (DoorDir, FIRST_JUMP, SECOND_JUMP, call_on_pty, config_lines, door_sys,
                     log_entry, player_record_bytes, player_records)

PICTURE = b"\x1b[2J\x1b[1;33mTEST PICTURE\r\n"


def expected_bulletins(best_name, best_score, rows):
    """Both bulletins for an all-time best of `best_name`, last month's
    champion Nobody, and ranked `rows` of (name, total, today, day, games)."""
    def indent(score, width, name):
        return " " * round(38 - (len(score) + width + len(name)) / 2)

    y, r, w, c, g = "\x1b[1;33m", "\x1b[1;31m", "\x1b[1;37m", "\x1b[1;36m", "\x1b[1;32m"
    red, green, cyan = "\x1b[0;31m", "\x1b[0;32m", "\x1b[0;36m"
    best = str(best_score)
    header1 = "Rank       Players               Total     Today    Last    Days "
    header2 = " ##         Name                 Score     Score   Played  Played"
    ansi = ["\x1b[2J", w + " " * 27 + "- Tarvolin Score Card -", green + "\xdf" * 78,
            indent(best, 27, best_name) + y + "All Time Champion " + r + "is " + w + best_name
            + r + " With " + w + best + r + " Points!",
            green + " " * 5 + "\xc4" * 70,
            indent("0", 30, "Nobody") + y + "Last Months Champion " + r + "is " + w + "Nobody"
            + r + " With " + w + "0" + r + " Points!",
            green + "\xcd" * 78, cyan + header1, cyan + header2, green + "\xcd" * 78]
    plain = ["\x0c", " " * 27 + "- Tarvolin Score Card -", "\xdf" * 78,
             indent(best, 27, best_name) + "All Time Champion is " + best_name + " With " + best
             + " Points!",
             " " * 4 + "\xc4" * 70,
             indent("0", 30, "Nobody") + "Last Months Champion is Nobody With 0 Points!",
             "\xcd" * 78, header1, header2, "\xcd" * 78]
    for rank, (name, total, today, day, games) in enumerate(rows, 1):
        pieces = ["%2d. " % rank, name.ljust(21)[:21], str(total).rjust(12), str(today).rjust(10),
                  ("%dth" % day).rjust(9), str(games).rjust(6)]
        ansi.append("".join(col + p for col, p in zip([w, c, y, w, red, g], pieces)))
        plain.append("".join(pieces))
    ansi += [green + "\xdf" * 78, "\x1b[0m"]
    plain.append("\xdf" * 78)
    return harness.crlf_file(ansi), harness.crlf_file(plain)


class BatchCall(unittest.TestCase):
    def setUp(self):
        self.dir = DoorDir()
        self.dir.write("TARVOLIN.CFG", config_lines(games=2))
        self.dir.write("DOOR.SYS", door_sys())
        self.dir.write("TARVOLIN.ANS", PICTURE)

    def tearDown(self):
        self.caller.close()
        self.dir.cleanup()

    def test_a_game_of_two_jumps_leaves_log_record_and_bulletins(self):
        self.caller = call_on_pty(self.dir, ["TARVOLIN.CFG"])
        c = self.caller
        c.key("Press any key to continue...", "x")
        c.key("TEST PICTURE", "x")
        c.key("[4] Don't Play", "1")
        c.expect("Todays Score = ")
        c.settle()
        c.play(FIRST_JUMP + SECOND_JUMP)
        c.press("D")
        c.key("uit Game", "Q")
        c.key("View Score Board", "N")
        c.expect("Closing the Tarvolin Door and Returning to TEST BBS")
        self.assertEqual(c.finish(), 0)

        self.assertEqual(self.dir.read("TARVOLIN.LOG"),
                         log_entry("SAMPLE CALLER", "2400", "Color", "21:04", "21:04", "Normal Exit"))
        records = player_records(self.dir.read("TARVOLIN.DAT"))
        self.assertEqual(len(records), 1)
        self.assertEqual(records[0]["bytes"], player_record_bytes(
            "SAMPLE CALLER", 50, {12: 50}, "12-12-2026", games_played=1, games_left=1,
            play_record="O" * 11 + "X" + "O" * 19))
        ansi, plain = expected_bulletins("SAMPLE CALLER", 50, [("SAMPLE CALLER", 50, 50, 12, 1)])
        self.assertEqual(self.dir.read("BULLETIN.ANS"), ansi)
        self.assertEqual(self.dir.read("BULLETIN.TXT"), plain)


if __name__ == "__main__":
    harness.main()
