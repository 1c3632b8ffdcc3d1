"""A player is in one call at a time. A second call for a name that is
playing (on another node, or a second call of a single-node door) is turned
away and logged, and the first call's points stay; a call killed outright
frees its name at once. A multi-node caller who stops reading just before
midnight while another node plays across the month change never writes
December's record into January's player file."""

import os
import time
import unittest

import harness
from harness import (DoorDir, FIRST_JUMP, call_on_pty, config_lines, door_sys, log_entry, player_record_bytes,
                     player_records)
from fault_support import champion_bytes, log_entries

REFUSAL = "This name is already playing on another node."


def to_menu(caller):
    """Takes the caller past the opening to the main menu."""
    caller.key("Press any key to continue...", "x")
    caller.expect("[4] Don't Play")
    caller.settle()


def play_one_jump_and_leave(caller):
    """From the menu: one game of one jump, then out; the door's exit status."""
    caller.send_answered("1")
    caller.expect("Todays Score = ")
    caller.settle()
    caller.play(FIRST_JUMP)
    caller.press("D")
    caller.key("uit Game", "Q")
    caller.key("View Score Board", "N")
    caller.expect("Closing the Tarvolin Door")
    return caller.finish()


class OneCallPerPlayer(unittest.TestCase):
    def setUp(self):
        self.dirs = []
        self.callers = []
        self.fresh_dir()

    def fresh_dir(self):
        """A door directory with a player known from yesterday, 100 points
        this month."""
        self.dir = DoorDir()
        self.dirs.append(self.dir)
        self.dir.write("TARVOLIN.DAT", player_record_bytes("TWICE CALLING", 100, {11: 100}, "12-11-2026", 4, 0,
                                                           "O" * 10 + "X" + "O" * 20))
        self.dir.write("TARVOLIN.CHP", champion_bytes("TWICE CALLING", 100, day=11))

    def tearDown(self):
        for caller in self.callers:
            caller.close()
        for door_dir in self.dirs:
            door_dir.cleanup()

    def node_config(self, node, multinode):
        """NODE<n>.CFG with the node's own drop-file directory."""
        config = "NODE%d.CFG" % node
        lines = config_lines(multinode=multinode, games=3)
        lines[5] = "node%d/" % node
        self.dir.write(config, lines)
        os.makedirs(os.path.join(self.dir.path, lines[5]), exist_ok=True)
        self.dir.write(lines[5] + "DOOR.SYS", door_sys(name="Twice Calling", port="COM%d:" % node))
        return config

    def start(self, config, when=harness.CALL_TIME):
        caller = call_on_pty(self.dir, [config], when=when)
        self.callers.append(caller)
        return caller

    def the_player(self):
        records = player_records(self.dir.read("TARVOLIN.DAT"))
        self.assertEqual(len(records), 1)
        return records[0]

    def test_a_second_call_of_a_playing_name_is_refused(self):
        for multinode in ("Y", "N"):
            with self.subTest(multinode=multinode):
                self.fresh_dir()
                first = self.start(self.node_config(1, multinode))
                to_menu(first)
                # Single-node doors of one directory share one configuration.
                second = self.start(self.node_config(2 if multinode == "Y" else 1, multinode))
                second.key("Press any key to continue...", "x")
                second.expect(REFUSAL)
                second.expect("Closing the Tarvolin Door")
                self.assertEqual(second.finish(), 0)
                self.assertEqual(self.the_player()["month_score"], 100)
                self.assertEqual(play_one_jump_and_leave(first), 0)
                player = self.the_player()
                self.assertEqual(player["month_score"], 125)
                self.assertEqual(player["day_scores"][12], 25)
                self.assertEqual(player["games_played"], 5)
                entries = log_entries(self.dir.read("TARVOLIN.LOG"))
                self.assertEqual(entries, [
                    log_entry("TWICE CALLING", "2400", "Color", "21:04", "21:04", "Already Playing On Another Node"),
                    log_entry("TWICE CALLING", "2400", "Color", "21:04", "21:04", "Normal Exit")])

    def test_a_killed_call_frees_the_name_at_once(self):
        config = self.node_config(1, "Y")
        first = self.start(config)
        to_menu(first)
        first.kill()
        second = self.start(config)
        to_menu(second)
        self.assertNotIn(REFUSAL.encode(), second.raw)
        self.assertEqual(play_one_jump_and_leave(second), 0)
        self.assertEqual(self.the_player()["month_score"], 125)


class MonthEndStall(unittest.TestCase):
    """December's last caller stops reading at about 23:59:35 with a jump's
    points not yet saved; the door blocks writing to him. Meanwhile
    another node's caller starts January (the month change deletes the
    player file) and plays. Only then does the stalled caller hang up."""

    def setUp(self):
        self.dir = DoorDir()
        self.callers = []

    def tearDown(self):
        for caller in self.callers:
            caller.close()
        self.dir.cleanup()

    def node(self, node, name, when):
        config = "NODE%d.CFG" % node
        lines = config_lines(multinode="Y", games=3)
        lines[5] = "node%d/" % node
        self.dir.write(config, lines)
        os.makedirs(os.path.join(self.dir.path, lines[5]), exist_ok=True)
        self.dir.write(lines[5] + "DOOR.SYS", door_sys(name=name, port="COM%d:" % node))
        caller = call_on_pty(self.dir, [config], when=when)
        self.callers.append(caller)
        return caller

    def test_the_stalled_callers_december_record_stays_out_of_january(self):
        # Two December players before the stalled one: his record is the third.
        self.dir.write("TARVOLIN.DAT", b"".join(
            player_record_bytes("DECEMBER %d" % n, 50 * n, {30: 50 * n}, "12-30-2026", 1, 0, "O" * 31)
            for n in (1, 2)))
        self.dir.write("TARVOLIN.CHP", champion_bytes("Nobody", 0, day=31, date="12-01-2026"))

        stalled = self.node(1, "Stalled Caller", "2026-12-31 23:59:30")
        stalled.first_jump()
        self.assertEqual(player_records(self.dir.read("TARVOLIN.DAT"))[2]["name"].rstrip(), "STALLED CALLER")
        # He stops reading; board redraws he asked for fill the line until
        # the door blocks in a write.
        stalled.send("R" * 200)
        time.sleep(2)

        other = self.node(2, "January Caller", "2027-01-01 00:00:05")
        to_menu(other)
        self.assertEqual(play_one_jump_and_leave(other), 0)
        self.assertIsNone(stalled.proc.poll(), "the stalled door ended before the month change")

        stalled.hang_up()
        self.assertEqual(stalled.finish(timeout=20), 0)
        data = self.dir.read("TARVOLIN.DAT")
        records = player_records(data)
        self.assertEqual(len(data), 211)
        self.assertEqual([r["name"].rstrip() for r in records], ["JANUARY CALLER"])
        self.assertEqual(records[0]["month_score"], 25)
        self.assertEqual(records[0]["day_scores"][1], 25)
        # December was crowned without the stalled caller's unsaved jump.
        champion = self.dir.read("TARVOLIN.CHP")
        self.assertEqual(champion[4:34].rstrip(), b"DECEMBER 2")
        self.assertEqual(int.from_bytes(champion[34:38], "little", signed=True), 100)
        self.assertEqual(int.from_bytes(champion[80:84], "little", signed=True), 100)
        entries = log_entries(self.dir.read("TARVOLIN.LOG"))
        self.assertEqual(len(entries), 2)
        stalled_entry = [e for e in entries if b"IN: STALLED CALLER 23:59 12-31-2026 " in e]
        self.assertEqual(len(stalled_entry), 1, entries)
        # Gone, or out of time while it was blocked (on a slow machine).
        self.assertRegex(stalled_entry[0], rb"\r\nOUT: \d\d:\d\d (Carrier Dropped|Time Limit Exceeded)\r\n$")


if __name__ == "__main__":
    harness.main()
