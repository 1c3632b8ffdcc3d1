"""Callers who stop reading what the door sends, on a socket handed over in
DOOR32.SYS and on a pty as the telnet front end runs the door, cannot hold
the node: a pause in reading costs nothing, but output nobody takes for a
minute ends the call as a lost carrier, and the end of multi-node calls
before midnight holds to the second. The points are saved and the call is
logged.

The clock runs ten times as fast where only one door runs and the test
waits for a limit of a minute (faketime's speed-up, monotonic clock
included); the month-end test keeps the real pace."""

import os
import socket
import subprocess
import time
import unittest

import harness
from harness import (FIRST_JUMP, Caller, DoorDir, config_lines, door32_sys, door_env,
                     door_sys, player_records)

# The door's limit on output nobody takes, in seconds of its clock.
STALL_LIMIT = 60
SPEED_UP = 10


def fast_env(when=harness.CALL_TIME):
    """A clock that starts at `when` and runs SPEED_UP times as fast; the
    monotonic clock (behind the door's limit on output) runs as fast too."""
    env = door_env(when)
    env["FAKETIME"] = "@%s x%d" % (when, SPEED_UP)
    env.pop("DONT_FAKE_MONOTONIC")
    return env


def tcp_caller(door_dir, env, minutes=30, name="Stalled Reader", small_buffers=True, preexec_fn=None):
    """The door with a TCP connection from the caller handed over in
    DOOR32.SYS (comm type 2, telnet). With `small_buffers` both ends hold
    little, so output nobody reads soon waits in the door."""
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    client = socket.socket()
    if small_buffers:
        client.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    client.connect(listener.getsockname())
    door_end, _ = listener.accept()
    listener.close()
    if small_buffers:
        door_end.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 4096)
    door_dir.write("door32.sys", door32_sys(2, door_end.fileno(), name=name, minutes=minutes))
    proc = subprocess.Popen([harness.DOOR, "TARVOLIN.CFG"], stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=door_dir.path,
                            env=env, pass_fds=(door_end.fileno(),), start_new_session=True,
                            preexec_fn=preexec_fn)
    door_end.close()
    caller = Caller(proc, os.dup(client.fileno()), telnet=True)
    client.close()
    return caller


def press_without_reading(caller, key, seconds):
    """Presses `key` every 30 ms for `seconds` (or until the door ends),
    reading nothing; the number of presses."""
    end = time.monotonic() + seconds
    presses = 0
    while time.monotonic() < end and caller.proc.poll() is None:
        try:
            os.write(caller.fd, key)
        except OSError:
            break
        presses += 1
        time.sleep(0.03)
    return presses


def wait_for_end(proc, seconds):
    """The real seconds until the door ended, or None if it ran on."""
    start = time.monotonic()
    try:
        proc.wait(seconds)
    except subprocess.TimeoutExpired:
        return None
    return time.monotonic() - start


class CallerWhoStopsReading(unittest.TestCase):
    def setUp(self):
        self.dir = DoorDir()
        self.caller = None

    def tearDown(self):
        if self.caller:
            self.caller.close()
        self.dir.cleanup()

    def check_dropped_with_points_saved(self, baud):
        log = self.dir.read("TARVOLIN.LOG").split(b"\r\n")
        self.assertEqual(log[1], b"IN: STALLED READER 21:04 12-12-2026 " + baud + b" Color")
        self.assertRegex(log[2], rb"^OUT: 21:0[5-9] Carrier Dropped$")
        record = player_records(self.dir.read("TARVOLIN.DAT"))[0]
        self.assertEqual((record["name"].rstrip(), record["month_score"]), ("STALLED READER", 25))

    def stall_until_dropped(self):
        """A pause in reading shorter than the limit costs nothing; then the
        caller reads no more: the door ends within the limit."""
        c = self.caller
        # Full-screen redraws until the door's output waits for the caller.
        press_without_reading(c, b"R", 1.0)
        time.sleep(0.5 * STALL_LIMIT / SPEED_UP)
        c.settle(timeout=30)
        self.assertIsNone(c.proc.poll(), "a caller who reads again is still online")
        c.press("6")
        press_without_reading(c, b"R", 1.0)
        ended = wait_for_end(c.proc, 3 * STALL_LIMIT / SPEED_UP)
        self.assertIsNotNone(ended, "the door still waits for a caller who reads nothing")
        self.assertEqual(c.proc.returncode, 0)

    def test_socket_caller_who_stops_reading(self):
        self.dir.write("TARVOLIN.CFG", config_lines(drop_file="DOOR32.SYS", games=3))
        self.caller = tcp_caller(self.dir, fast_env())
        self.caller.first_jump()
        self.stall_until_dropped()
        self.check_dropped_with_points_saved(b"38400")

    def test_pty_caller_who_stops_reading(self):
        self.dir.write("TARVOLIN.CFG", config_lines(games=3))
        self.dir.write("DOOR.SYS", door_sys(name="Stalled Reader", baud="38400"))
        self.caller = harness.call_on_pty(self.dir, ["TARVOLIN.CFG"], env=fast_env())
        self.caller.first_jump()
        self.stall_until_dropped()
        self.check_dropped_with_points_saved(b"38400")

    def test_stall_before_the_end_of_a_multi_node_month(self):
        """At 23:59:40 on the last day of the month a multi-node caller plays,
        then stops reading and keeps pressing keys: the call still ends at
        23:59:55, before the maintenance at midnight."""
        self.dir.write("TARVOLIN.CFG", config_lines(drop_file="DOOR32.SYS", multinode="Y", games=3))
        started = time.monotonic()
        self.caller = tcp_caller(self.dir, door_env("2026-12-31 23:59:40"), minutes=60, name="Month Ender")
        c = self.caller
        c.key("Press any key to continue...", "x")
        c.key("[4] Don't Play", "1")
        # Under four minutes left: the game opens with the time warning,
        # which a key ends.
        c.expect("Minutes Remaining")
        c.settle()
        c.send_answered("x")
        c.settle()
        c.play(FIRST_JUMP)
        press_without_reading(c, b"R", 20)
        self.assertIsNotNone(wait_for_end(c.proc, 5), "the door ran on past midnight")
        self.assertEqual(c.proc.returncode, 0)
        self.assertLess(time.monotonic() - started, 16.0, "the door ran on past 23:59:56")
        log = self.dir.read("TARVOLIN.LOG").split(b"\r\n")
        self.assertEqual(log[1:3], [b"IN: MONTH ENDER 23:59 12-31-2026 38400 Color",
                                    b"OUT: 23:59 Time Limit Exceeded"])
        record = player_records(self.dir.read("TARVOLIN.DAT"))[0]
        self.assertEqual((record["month_score"], record["day_scores"][31]), (25, 25))


if __name__ == "__main__":
    harness.main()
