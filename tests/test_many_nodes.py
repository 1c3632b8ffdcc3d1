"""Sixteen nodes of a BBS run the door at the same moments on one door
directory in multi-node operation, twice over: new and returning players
play a game each, the first calls of a new day meet the day's maintenance.
Every player ends up in the player file exactly once with every point won,
every log entry is three whole lines, and the best score is never lowered."""

import concurrent.futures
import os
import threading
import unittest

import harness
from harness import DoorDir, FIRST_JUMP, call_on_pty, config_lines, door_sys, player_record_bytes, player_records
from fault_support import champion_bytes, log_entries

NODES = 16
# Players known from earlier this month: RETURNING 1..8 with 25 points each
# per number; the best score so far, 200, is RETURNING 8's.
RETURNING = {"RETURNING %d" % n: 25 * n for n in range(1, 9)}


def game_call(door_dir, node, name, start_together):
    """One call on node `node` (its own configuration, and its drop file in
    the node's directory): a game of one jump, then back to the BBS with the
    normal exit."""
    config = "NODE%d.CFG" % node
    lines = config_lines(multinode="Y", games=3)
    lines[5] = "node%d/" % node
    door_dir.write(config, lines)
    os.makedirs(os.path.join(door_dir.path, lines[5]), exist_ok=True)
    door_dir.write(lines[5] + "DOOR.SYS", door_sys(name=name, port="COM%d:" % (node % 4 + 1)))
    start_together.wait()
    caller = call_on_pty(door_dir, [config])
    try:
        caller.key("Press any key to continue...", "x")
        caller.key("[4] Don't Play", "1")
        caller.expect("Todays Score = ", timeout=60)
        caller.settle()
        caller.play(FIRST_JUMP)
        caller.press("D")
        caller.key("uit Game", "Q")
        caller.key("View Score Board", "N")
        caller.expect("Closing the Tarvolin Door", timeout=60)
        return caller.finish(timeout=60)
    finally:
        caller.close()


class ManyNodes(unittest.TestCase):
    def setUp(self):
        self.dir = DoorDir()
        self.dir.write("TARVOLIN.DAT", b"".join(
            player_record_bytes(name, score, {11: score}, "12-11-2026", 1, 0, "O" * 10 + "X" + "O" * 20)
            for name, score in RETURNING.items()))
        # Yesterday's maintenance was the last: the first call today does it.
        self.dir.write("TARVOLIN.CHP", champion_bytes("RETURNING 8", 200, day=11))

    def tearDown(self):
        self.dir.cleanup()

    def run_round(self, names):
        start_together = threading.Barrier(NODES)
        with concurrent.futures.ThreadPoolExecutor(max_workers=NODES) as pool:
            calls = [pool.submit(game_call, self.dir, node, name, start_together)
                     for node, name in enumerate(names, 1)]
            return [call.result() for call in calls]

    def test_sixteen_nodes_at_once(self):
        first = ["NEW %d" % n for n in range(1, 9)] + list(RETURNING)
        second = ["NEW %d" % n for n in range(1, 9)] + ["NEWER %d" % n for n in range(1, 9)]
        self.assertEqual(self.run_round(first), [0] * NODES)
        self.assertEqual(self.run_round(second), [0] * NODES)

        expected = dict(RETURNING)
        for name in first + second:
            expected[name] = expected.get(name, 0) + 25
        expected["RETURNING 8"] = 225  # 200 and this call's 25
        records = player_records(self.dir.read("TARVOLIN.DAT"))
        self.assertEqual(len(self.dir.read("TARVOLIN.DAT")), len(records) * 211)
        names = [r["name"].rstrip() for r in records]
        self.assertEqual(sorted(names), sorted(expected))
        self.assertEqual(names[:8], list(RETURNING))   # appended after them, none written over
        for r in records:
            name = r["name"].rstrip()
            with self.subTest(player=name):
                self.assertEqual(r["month_score"], expected[name])
                self.assertEqual(r["day_scores"][12], 25 * (first + second).count(name))
                self.assertEqual(r["games_played"], (1 if name in RETURNING else 0) + (first + second).count(name))
                self.assertEqual(r["last_visit"], "12-12-2026")

        entries = log_entries(self.dir.read("TARVOLIN.LOG"))
        self.assertEqual(len(entries), 2 * NODES)
        for entry in entries:
            self.assertTrue(entry.endswith(b" Normal Exit\r\n"), entry)
        logged = sorted(entry.split(b"\r\n")[1].split(b" 21:")[0][4:].decode() for entry in entries)
        self.assertEqual(logged, sorted(first + second))

        champion = self.dir.read("TARVOLIN.CHP")
        self.assertEqual(len(champion), 92)
        self.assertEqual(champion[50:80].rstrip(), b"RETURNING 8")
        self.assertEqual(int.from_bytes(champion[80:84], "little", signed=True), 225)
        self.assertEqual(int.from_bytes(champion[84:86], "little"), 12)   # the day's maintenance ran
        # The last bulletin written is whole: the title lines, the top ten
        # and the closing line.
        bulletin = self.dir.read("BULLETIN.TXT").split(b"\r\n")
        self.assertEqual(len(bulletin), 10 + 10 + 2)
        self.assertTrue(bulletin[10].startswith(b" 1. RETURNING 8"), bulletin[10])
        self.assertEqual(bulletin[-2], b"\xdf" * 78)


if __name__ == "__main__":
    harness.main()
