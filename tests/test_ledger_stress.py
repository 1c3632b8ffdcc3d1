"""Sixteen nodes call the door for about ninety seconds across the midnight
that ends a month, all on one clock (faketime with one fixed offset shared
by every door, so that the nodes agree on the time). Returning and new
players play, and calls end every way a call can end: normally, by the
caller hanging up, by the BBS's hang-up signal and by kill -9. Throughout
and afterwards every record is whole, no player is lost or doubled, every
month score is the sum of its day scores, the best score never drops, and
every log entry is whole."""

import os
import random
import re
import signal
import threading
import time
import unittest

import harness
from harness import (DoorDir, FIRST_JUMP, config_lines, door_sys, faketime_library,
                     player_record_bytes, player_records)
from fault_support import champion_bytes, log_entries

NODES = 16
RUN_SECONDS = 90
# The shared clock shows this when the test starts.
START = "2026-12-31 23:59:00"
SEED = 17
RECORD = 211
# How calls end, with their weights.
ENDINGS = ["normal"] * 4 + ["hang_up"] * 2 + ["hangup_signal"] * 2 + ["kill"] * 2
# Players known from earlier in the month: RETURNING n plays on node n.
RETURNING = {"RETURNING %d" % n: 25 * n for n in range(1, 9)}
INITIAL_BEST = max(RETURNING.values())
# Log texts of calls that end through the door's own end, which saves the
# caller's record before it writes the log entry.
SAVING_ENDS = (b"Normal Exit", b"Carrier Dropped", b"Time Limit Exceeded", b"Quit Before Playing",
               b"No-Input Time-Out")


LOG_IN = re.compile(rb"^IN: (.+) \d\d:\d\d (\d\d-\d\d-\d{4}) ")


def logged_calls(entries):
    """(name, date, OUT line) of each log entry."""
    calls = []
    for entry in entries:
        lines = entry.split(b"\r\n")
        m = LOG_IN.match(lines[1])
        calls.append((m.group(1).decode(), m.group(2).decode(), lines[2]))
    return calls


def players_of(node):
    first = "RETURNING %d" % node if node <= 8 else "NEW %d B" % node
    return [first, "NEW %d A" % node]


class SharedClock:
    """One offset from the real clock for every door: the doors see the same
    time whenever they start."""

    def __init__(self, start):
        self.offset = round(time.mktime(time.strptime(start, "%Y-%m-%d %H:%M:%S")) - time.time())

    def env(self):
        env = dict(os.environ)
        env["LD_PRELOAD"] = faketime_library()
        env["FAKETIME"] = "%+d" % self.offset
        env["DONT_FAKE_MONOTONIC"] = "1"
        return env

    def now(self):
        return time.time() + self.offset


def kill_now(proc):
    """kill -9, unless the door has ended already."""
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


def wait_for_either(caller, texts, timeout=10):
    """Waits until the door shows one of `texts`; returns it."""
    end = time.monotonic() + timeout
    while True:
        for text in texts:
            if text.encode() in caller.unread:
                caller.expect(text, timeout=0)
                return text
        if time.monotonic() > end or not caller.pump(0.05):
            raise AssertionError("door showed none of %r" % texts)


def play_call(caller, ending):
    """The caller's side of one call, up to the chosen ending. Any wait may
    find the call already over (the end before midnight, or kill -9)."""
    c = caller
    # Until 23:59:25 the caller is asked to agree to a time cut for the
    # maintenance at midnight; later the cut is under a minute and not asked.
    question = wait_for_either(c, ["Press any key to continue...", "Do you wish to proceed"])
    c.settle()
    c.send_answered("x" if question.startswith("Press") else "Y")
    c.key("[4] Don't Play", "1")
    c.expect("Todays Score = ")
    c.settle()
    if b"Minutes Remaining" in c.unread:
        c.send_answered("x")   # ends the time warning's pause
        c.settle()
    c.play(FIRST_JUMP)
    if ending == "normal":
        c.press("D")
        c.key("uit Game", "Q")
        c.key("View Score Board", "N")
        c.expect("Closing the Tarvolin Door")
    elif ending == "hang_up":
        c.hang_up()
    elif ending == "hangup_signal":
        c.proc.send_signal(signal.SIGHUP)


class Ledger:
    """What the test saw: the calls made, and samples of the data files."""

    def __init__(self):
        self.lock = threading.Lock()
        self.calls = []       # (name, fake start time, ending)
        self.problems = []    # calls the door did not end
        self.bests = []       # best scores read from the champion file
        self.december = None  # the last whole December player file seen
        self.torn = []        # champion files of the wrong length


class LedgerStress(unittest.TestCase):
    def setUp(self):
        self.dir = DoorDir()
        self.dir.write("TARVOLIN.DAT", b"".join(
            player_record_bytes(name, score, {30: score}, "12-30-2026", 1, 0, "O" * 29 + "XO")
            for name, score in RETURNING.items()))
        # Yesterday's maintenance was the last: the first call today does it.
        self.dir.write("TARVOLIN.CHP", champion_bytes("RETURNING 8", INITIAL_BEST, day=30))
        for node in range(1, NODES + 1):
            lines = config_lines(multinode="Y", games=50)
            lines[5] = "node%d/" % node
            self.dir.write("NODE%d.CFG" % node, lines)
            os.makedirs(os.path.join(self.dir.path, lines[5]))
        self.clock = SharedClock(START)
        self.ledger = Ledger()
        self.deadline = time.monotonic() + RUN_SECONDS

    def tearDown(self):
        self.dir.cleanup()

    def one_call(self, node, name, rng):
        ending = rng.choice(ENDINGS)
        self.dir.write("node%d/DOOR.SYS" % node, door_sys(name=name, port="COM%d:" % (node % 4 + 1)))
        with self.ledger.lock:
            self.ledger.calls.append((name, self.clock.now(), ending))
        caller = harness.call_on_pty(self.dir, ["NODE%d.CFG" % node], env=self.clock.env())
        killer = None
        if ending == "kill":
            killer = threading.Timer(rng.uniform(0.2, 4.0), kill_now, (caller.proc,))
            killer.start()
        try:
            play_call(caller, ending)
        except AssertionError:
            pass  # the call ended before its script did
        try:
            status = caller.finish(timeout=60)
            if status != 0 and not (ending == "kill" and status == -signal.SIGKILL):
                raise AssertionError("exit status %d" % status)
        except AssertionError as e:
            with self.ledger.lock:
                self.ledger.problems.append("%s on node %d (%s): %s" % (name, node, ending, e))
        finally:
            if killer:
                killer.cancel()
            caller.close()

    def node(self, node):
        rng = random.Random(SEED * 100 + node)
        players = players_of(node)
        n = 0
        while time.monotonic() < self.deadline:
            self.one_call(node, players[n % 2], rng)
            n += 1

    def sample_files(self, stop):
        """Reads the champion file's best score, and keeps the last whole
        December player file, while the nodes play."""
        while not stop.is_set():
            try:
                champion = self.dir.read("TARVOLIN.CHP")
                data = self.dir.read("TARVOLIN.DAT") if self.dir.exists("TARVOLIN.DAT") else b""
            except OSError:
                continue
            if len(champion) == 92:
                self.ledger.bests.append(int.from_bytes(champion[80:84], "little", signed=True))
            else:
                self.ledger.torn.append(champion)
            december = time.strftime("%m", time.localtime(self.clock.now())) == "12"
            if december and data and len(data) % RECORD == 0:
                self.ledger.december = data
            time.sleep(0.1)

    def run_nodes(self):
        stop = threading.Event()
        sampler = threading.Thread(target=self.sample_files, args=(stop,))
        sampler.start()
        workers = [threading.Thread(target=self.node, args=(n,)) for n in range(1, NODES + 1)]
        for w in workers:
            w.start()
        for w in workers:
            w.join()
        stop.set()
        sampler.join()

    def test_sixteen_nodes_across_the_end_of_the_month(self):
        self.run_nodes()
        ledger = self.ledger
        self.assertEqual(ledger.problems, [], "calls the door did not end")
        self.assertEqual(ledger.torn, [], "champion files not whole")
        self.assertGreater(len(ledger.calls), 4 * NODES)

        # The log: whole entries only, one per call that did not die of kill -9.
        entries = log_entries(self.dir.read("TARVOLIN.LOG"))
        killed = sum(1 for call in ledger.calls if call[2] == "kill")
        self.assertGreaterEqual(len(entries), len(ledger.calls) - killed)
        logged = logged_calls(entries)
        january = [call for call in logged if call[1] == "01-01-2027"]
        self.assertTrue(january, "no call after midnight")

        # The best score only ever rose.
        self.assertEqual(ledger.bests[0], INITIAL_BEST)
        self.assertEqual(ledger.bests, sorted(ledger.bests), "the best score dropped")

        # December: every returning player and every player of a logged
        # December call is in the month's last file, once.
        self.assertIsNotNone(ledger.december)
        december = player_records(ledger.december)
        self.check_records(december, day=31)
        played = {name for name, date, _ in logged if date == "12-31-2026"}
        self.assertLessEqual(set(RETURNING) | played, {r["name"].rstrip() for r in december},
                             "a December player was lost")
        self.assertGreaterEqual(ledger.bests[-1], max(r["month_score"] for r in december))

        # January: the month was crowned, and the player file holds the
        # players of January only, each once, with every point of theirs.
        self.assertEqual(self.dir.read("TARVOLIN.CHP")[38:40], b"01", "the month was not crowned")
        records = player_records(self.dir.read("TARVOLIN.DAT"))
        self.check_records(records, day=1)
        by_name = {r["name"].rstrip(): r for r in records}
        for name, _, out in january:
            if out.endswith(SAVING_ENDS):
                self.assertIn(name, by_name, "a January player was lost")
        midnight = time.mktime(time.strptime("2027-01-01 00:00:00", "%Y-%m-%d %H:%M:%S"))
        for name, r in by_name.items():
            with self.subTest(player=name):
                normal = sum(1 for n, _, out in january if n == name and out.endswith(b"Normal Exit"))
                started = sum(1 for n, when, _ in ledger.calls if n == name and when >= midnight - 1)
                self.assertGreaterEqual(r["month_score"], 25 * normal, "points lost")
                self.assertLessEqual(r["month_score"], 25 * started, "points from another month")

    def check_records(self, records, day):
        """Whole records of one month, each player once, every month score
        the sum of the day scores, and points on the file's own days only."""
        names = [r["name"].rstrip() for r in records]
        self.assertEqual(len(names), len(set(names)), "a player is doubled")
        for r in records:
            with self.subTest(player=r["name"].rstrip(), day=day):
                self.assertRegex(r["name"], r"^[A-Z0-9 ]{30}$")
                self.assertRegex(r["last_visit"], r"^(\d\d-\d\d-\d{4}|No Play   )$")
                self.assertRegex(r["play_record"], r"^[XO]{31}$")
                self.assertEqual(r["month_score"], sum(r["day_scores"]))
                if day == 1:
                    self.assertEqual(r["month_score"], r["day_scores"][1], "points of December in January")


if __name__ == "__main__":
    harness.main()
