"""Faults around a call, each on the built door: the caller hangs up at
any key wait, the door is killed outright, and the disk fills while a record
or the log is written."""

import concurrent.futures
import errno
import os
import re
import subprocess
import unittest

import harness
from harness import (DoorDir, FIRST_JUMP, SECOND_JUMP, call_on_pty, config_lines, door_sys, player_record_bytes,
                     player_records)
from fault_support import (FIRST_WAIT_AFTER_JUMP, FIRST_WAIT_IN_GAME, FIRST_WAIT_WITH_RECORD, PICTURE, SCRIPT,
                           champion_bytes, log_entries, returning_players, run_script, start_door)


class HangUpAtEveryKeyWait(unittest.TestCase):
    def call_cut_at(self, wait):
        """A call of a returning player (known from earlier today) in which the
        caller hangs up at key wait `wait` of the script."""
        door_dir = DoorDir()
        try:
            door_dir.write("TARVOLIN.CFG", config_lines(games=3))
            door_dir.write("DOOR.SYS", door_sys(name="Quick Leaver", baud="9600"))
            door_dir.write("TARVOLIN.ANS", PICTURE)
            other = player_record_bytes("FIRST PLAYER", 75, {12: 75}, "12-12-2026", 1, 2, "O" * 31)
            door_dir.write("TARVOLIN.DAT", other)
            door_dir.write("TARVOLIN.CHP", champion_bytes("FIRST PLAYER", 75))
            caller = start_door(door_dir, ["TARVOLIN.CFG"])
            try:
                run_script(caller, SCRIPT[:wait])
                if SCRIPT[wait][0] is not None:
                    caller.expect(SCRIPT[wait][0])
                caller.settle()
                caller.hang_up()
                status = caller.finish()
            finally:
                caller.close()
            return (status, door_dir.read("TARVOLIN.LOG"), door_dir.read("TARVOLIN.DAT"),
                    door_dir.exists("BULLETIN.TXT"))
        finally:
            door_dir.cleanup()

    def test_hang_up_at_each_wait(self):
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            results = list(pool.map(self.call_cut_at, range(len(SCRIPT))))
        for wait, (status, log, dat, bulletins) in enumerate(results):
            with self.subTest(wait=wait, screen=SCRIPT[wait][0], key=SCRIPT[wait][1]):
                self.assertEqual(status, 0)
                entries = log_entries(log)
                self.assertEqual(len(entries), 1)
                self.assertTrue(entries[0].endswith(b" Carrier Dropped\r\n"), entries[0])
                self.assertEqual(len(dat) % 211, 0)
                records = player_records(dat)
                self.assertEqual(records[0]["name"].rstrip(), "FIRST PLAYER")
                self.assertEqual(records[0]["month_score"], 75)
                if wait < FIRST_WAIT_WITH_RECORD:
                    self.assertEqual(len(records), 1)
                    self.assertFalse(bulletins)
                    continue
                self.assertEqual(len(records), 2)
                mine = records[1]
                self.assertEqual(mine["name"].rstrip(), "QUICK LEAVER")
                self.assertEqual(mine["last_visit"], "12-12-2026")
                self.assertEqual(mine["games_played"], 1 if wait >= FIRST_WAIT_IN_GAME else 0)
                self.assertEqual(mine["month_score"], 25 if wait >= FIRST_WAIT_AFTER_JUMP else 0)
                self.assertEqual(mine["play_record"][11], "X" if wait >= FIRST_WAIT_IN_GAME else "O")
                self.assertTrue(bulletins)


class KilledMidCall(unittest.TestCase):
    def setUp(self):
        self.dir = DoorDir()
        self.dir.write("TARVOLIN.CFG", config_lines(multinode="Y", games=3))
        self.dir.write("DOOR.SYS", door_sys(name="Sam Stone"))
        self.dir.write("TARVOLIN.ANS", PICTURE)
        self.dir.write("TARVOLIN.DAT", returning_players(2))
        self.dir.write("TARVOLIN.CHP", champion_bytes("PLAYER 2", 50))

    def tearDown(self):
        self.dir.cleanup()

    def test_next_call_works_on_the_same_files(self):
        first = start_door(self.dir, ["TARVOLIN.CFG"])
        try:
            run_script(first, SCRIPT[:FIRST_WAIT_AFTER_JUMP])
            first.settle()
            first.kill()
        finally:
            first.close()
        before = player_records(self.dir.read("TARVOLIN.DAT"))
        self.assertEqual([r["name"].rstrip() for r in before], ["PLAYER 1", "PLAYER 2", "SAM STONE"])

        second = call_on_pty(self.dir, ["TARVOLIN.CFG"])
        try:
            second.key("Press any key to continue...", "x")
            second.key("TEST PICTURE", "x")
            second.key("[4] Don't Play", "1")
            second.expect("Todays Score = ")
            second.settle()
            second.play(FIRST_JUMP + SECOND_JUMP)
            run_script(second, SCRIPT[-3:])
            second.expect("Closing the Tarvolin Door")
            self.assertEqual(second.finish(), 0)
        finally:
            second.close()
        entries = log_entries(self.dir.read("TARVOLIN.LOG"))
        self.assertEqual(len(entries), 1)
        self.assertTrue(entries[0].endswith(b" Normal Exit\r\n"))
        after = player_records(self.dir.read("TARVOLIN.DAT"))
        self.assertEqual([r["bytes"] for r in after[:2]], [r["bytes"] for r in before[:2]])
        self.assertEqual(len(after), 3)
        self.assertEqual(after[2]["name"].rstrip(), "SAM STONE")
        # The killed call's points were never saved; the second call's were.
        self.assertEqual(after[2]["month_score"], 50)
        self.assertEqual(after[2]["games_played"], 1)
        self.assertFalse(self.dir.exists("TARVOLIN.ERR"))


class DiskFull(unittest.TestCase):
    """The disk fills (here: the BBS's file-size limit is reached) while the
    door writes: the call ends through the fatal error report, TARVOLIN.ERR
    tells it, the door still ends with its exit code 0 for the BBS, and no
    file is left with a part of a record or of a log entry."""

    ERROR_LINE = re.compile(rb"Tarvolin ERROR 61 on 12-12-2026 at 21:04:\d\d\r\n")

    def setUp(self):
        self.dir = DoorDir()
        self.dir.write("DOOR.SYS", door_sys(name="Player 2"))
        self.dir.write("TARVOLIN.CHP", champion_bytes("PLAYER 3", 75))

    def tearDown(self):
        self.dir.cleanup()

    def finish_call(self, caller):
        try:
            status = caller.finish()
            err = caller.proc.stderr.read()
        finally:
            caller.proc.stderr.close()
            caller.close()
        return status, err

    def test_while_a_new_player_is_added(self):
        self.dir.write("TARVOLIN.CFG", config_lines(games=3))
        self.dir.write("DOOR.SYS", door_sys(name="Newcomer"))
        players = returning_players(3)
        self.dir.write("TARVOLIN.DAT", players)
        caller = start_door(self.dir, ["TARVOLIN.CFG"], limit_file_size=len(players) + 100,
                            stderr=subprocess.PIPE)
        caller.key("Press any key to continue...", "x")
        caller.expect("Please notify SYSOP of program failure in Tarvolin")
        status, err = self.finish_call(caller)
        self.assertEqual(status, 0)
        self.assertRegex(self.dir.read("TARVOLIN.ERR"), self.ERROR_LINE)
        self.assertIn(b"TARVOLIN.DAT", err)
        self.assertEqual(self.dir.read("TARVOLIN.DAT"), players)
        self.assertFalse(self.dir.exists("TARVOLIN.LOG"))

    def test_while_the_log_entry_is_written(self):
        config = config_lines(games=3)
        config[7] = config[8] = ""   # no bulletins: only the log grows at the end
        self.dir.write("TARVOLIN.CFG", config)
        players = returning_players(3)
        self.dir.write("TARVOLIN.DAT", players)
        old_log = harness.log_entry("PLAYER 1", "2400", "Color", "20:00", "20:10", "Normal Exit") * 20
        self.dir.write("TARVOLIN.LOG", old_log)
        caller = start_door(self.dir, ["TARVOLIN.CFG"], limit_file_size=len(old_log) + 60,
                            stderr=subprocess.PIPE)
        caller.key("Press any key to continue...", "x")
        caller.key("[4] Don't Play", "4")
        caller.key("quit before you play?", "Y")
        caller.expect("Please notify SYSOP of program failure in Tarvolin")
        status, err = self.finish_call(caller)
        self.assertEqual(status, 0)
        self.assertRegex(self.dir.read("TARVOLIN.ERR"), self.ERROR_LINE)
        self.assertIn(b"TARVOLIN.LOG", err)
        self.assertEqual(self.dir.read("TARVOLIN.LOG"), old_log)
        # The record was saved before the log was written.
        records = player_records(self.dir.read("TARVOLIN.DAT"))
        self.assertEqual([r["bytes"] for r in records[::2]], [r["bytes"] for r in player_records(players)[::2]])
        self.assertEqual(records[1]["last_visit"], "12-11-2026")
        self.assertEqual(records[1]["games_left"], 3)


class FullFileSystem(unittest.TestCase):
    """A really full disk: a small file system of its own (needs root to
    mount; skipped elsewhere)."""

    def setUp(self):
        self.dir = DoorDir()
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=256k", "tmpfs", self.dir.path],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if mounted.returncode != 0:
            self.dir.cleanup()
            self.skipTest("cannot mount a small file system here")

    def tearDown(self):
        subprocess.run(["umount", self.dir.path], check=True)
        self.dir.cleanup()

    def fill_up(self):
        """Fills the file system: whole pages, then the last page byte by byte."""
        with open(os.path.join(self.dir.path, "FILLER"), "wb", buffering=0) as filler:
            for chunk in (b"\0" * 4096, b"\0"):
                try:
                    while True:
                        filler.write(chunk)
                except OSError as e:
                    self.assertEqual(e.errno, errno.ENOSPC)

    def test_a_new_player_on_a_full_disk(self):
        self.dir.write("TARVOLIN.CFG", config_lines(games=3))
        self.dir.write("DOOR.SYS", door_sys(name="Newcomer"))
        self.dir.write("TARVOLIN.CHP", champion_bytes("PLAYER 3", 75))
        players = returning_players(19)   # 4009 bytes: the new record does not fit in their last page
        self.dir.write("TARVOLIN.DAT", players)
        earlier = b"Tarvolin ERROR 53 on 12-11-2026 at 10:00:00\r\n"
        self.dir.write("TARVOLIN.ERR", earlier)
        self.fill_up()
        caller = start_door(self.dir, ["TARVOLIN.CFG"])
        try:
            caller.key("Press any key to continue...", "x")
            caller.expect("Please notify SYSOP of program failure in Tarvolin")
            self.assertEqual(caller.finish(), 0)
        finally:
            caller.close()
        err = self.dir.read("TARVOLIN.ERR")
        self.assertTrue(err.startswith(earlier))
        self.assertRegex(err[len(earlier):], DiskFull.ERROR_LINE)
        self.assertEqual(self.dir.read("TARVOLIN.DAT"), players)


if __name__ == "__main__":
    harness.main()
