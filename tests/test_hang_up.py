"""The caller goes mid-game: by hanging up (the pty closes) or by the BBS
sending SIGHUP or SIGTERM. The points won so far are saved and the call is
logged as "Carrier Dropped"."""

import signal
import unittest

import harness
from harness import DoorDir, call_on_pty, config_lines, door_sys, log_entry, player_records


class HangUpMidGame(unittest.TestCase):
    def setUp(self):
        self.dir = None
        self.caller = None

    def tearDown(self):
        if self.caller:
            self.caller.close()
        if self.dir:
            self.dir.cleanup()

    def fresh_door_dir(self):
        if self.dir:
            self.dir.cleanup()
        self.dir = DoorDir()
        self.dir.write("TARVOLIN.CFG", config_lines(games=3))
        self.dir.write("DOOR.SYS", door_sys(name="Quick Leaver", baud="9600"))

    def play_one_jump(self):
        self.fresh_door_dir()
        self.caller = call_on_pty(self.dir, ["TARVOLIN.CFG"])
        self.caller.first_jump()

    def check_saved_and_logged(self):
        self.assertEqual(self.dir.read("TARVOLIN.LOG"),
                         log_entry("QUICK LEAVER", "9600", "Color", "21:04", "21:04", "Carrier Dropped"))
        record = player_records(self.dir.read("TARVOLIN.DAT"))[0]
        self.assertEqual(record["month_score"], 25)
        self.assertEqual(record["day_scores"][12], 25)
        self.assertEqual(record["games_played"], 1)
        self.assertEqual(record["games_left"], 2)
        self.assertTrue(self.dir.exists("BULLETIN.TXT"))

    def test_caller_hangs_up(self):
        self.play_one_jump()
        self.caller.hang_up()
        self.assertEqual(self.caller.finish(), 0)
        self.check_saved_and_logged()

    def test_bbs_sends_hangup_or_terminate(self):
        for sig in (signal.SIGHUP, signal.SIGTERM):
            with self.subTest(signal=sig.name):
                self.play_one_jump()
                self.caller.proc.send_signal(sig)
                self.assertEqual(self.caller.finish(), 0)
                self.check_saved_and_logged()
                self.caller.close()


if __name__ == "__main__":
    harness.main()
