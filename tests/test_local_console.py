"""The sysop plays at the console in local mode, in a real terminal (tmux):
the status lines, F2 and F1 moving the caller's minutes during a game, F10
ending the call with its log entry; the console's window closed, SIGHUP and
SIGTERM ending the call in order; the last words left on the normal screen."""

import itertools
import os
import shlex
import shutil
import signal
import subprocess
import time
import unittest

import harness
from harness import FIRST_JUMP, DoorDir, config_lines, door_env, player_records

_servers = itertools.count()


class LocalConsole(unittest.TestCase):
    def setUp(self):
        if shutil.which("tmux") is None:
            self.skipTest("tmux is not installed (scripts/install-deps.sh installs it)")
        self.dir = DoorDir()
        self.dir.write("TARVOLIN.CFG", config_lines(games=3))
        # A server of its own for every test: the one killed by the last
        # test may still be going away and refuse a new session.
        self.socket = "tarvolin-test-%d-%d" % (os.getpid(), next(_servers))

    def start(self, arguments="TARVOLIN.CFG LOCAL"):
        """Runs the door in the pane; its process id goes to door-pid, its
        exit code to exit-code, and the pane stays open after it ends."""
        env = door_env()
        door = "echo $$ > door-pid; exec env LD_PRELOAD=%s FAKETIME=%s DONT_FAKE_MONOTONIC=1 %s %s" % (
            shlex.quote(env["LD_PRELOAD"]), shlex.quote(env["FAKETIME"]), shlex.quote(harness.DOOR), arguments)
        command = "cd %s && sh -c %s; echo $? > exit-code; sleep 30" % (
            shlex.quote(self.dir.path), shlex.quote(door))
        self.tmux("new-session", "-d", "-x", "80", "-y", "25", command)
        end = time.monotonic() + 10
        while not self.dir.exists("door-pid") and time.monotonic() < end:
            time.sleep(0.02)
        time.sleep(0.05)
        self.pid = int(self.dir.read("door-pid"))

    def tearDown(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], stderr=subprocess.DEVNULL)
        self.dir.cleanup()

    def tmux(self, *args):
        done = subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null"] + list(args),
                              capture_output=True, text=True)
        if done.returncode != 0:
            self.fail("tmux %s failed (%d): %s" % (args[0], done.returncode, done.stderr.strip()))
        return done.stdout

    def screen(self):
        return self.tmux("capture-pane", "-p").splitlines()

    def wait_for(self, text, timeout=10):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            rows = self.screen()
            if any(text in row for row in rows):
                time.sleep(0.1)  # let the door finish drawing before the next key
                return rows
            time.sleep(0.05)
        self.fail("the console never showed %r:\n%s" % (text, "\n".join(self.screen())))

    def press(self, key, answer):
        """Presses `key` and waits for `answer`; a key the door threw away
        as typed ahead (it was slow to reach its key wait) is pressed again."""
        self.tmux("send-keys", key)
        end = time.monotonic() + 3
        while time.monotonic() < end:
            if any(answer in row for row in self.screen()):
                return self.wait_for(answer)
            time.sleep(0.05)
        self.tmux("send-keys", key)
        return self.wait_for(answer)

    def wait_for_exit(self, timeout=10):
        end = time.monotonic() + timeout
        while not self.dir.exists("exit-code") and time.monotonic() < end:
            time.sleep(0.05)
        self.assertEqual(self.dir.read("exit-code"), b"0\n")
        time.sleep(0.2)  # the last words reach the pane

    def door_running(self):
        try:
            os.kill(self.pid, 0)
        except ProcessLookupError:
            return False
        with open("/proc/%d/stat" % self.pid) as stat:
            return stat.read().split(")")[-1].split()[0] != "Z"

    def one_jump(self):
        self.wait_for("Press any key to continue...")
        self.press("x", "[4] Don't Play")
        self.press("1", "Time Remaining: 98")
        for key in FIRST_JUMP:
            self.tmux("send-keys", key)
            time.sleep(0.15)
        self.wait_for("Todays Score = 25")

    def assert_saved_and_logged(self, reason="Carrier Dropped"):
        records = player_records(self.dir.read("TARVOLIN.DAT"))
        self.assertEqual([(r["name"].rstrip(), r["month_score"]) for r in records], [("TEST SYSOP", 25)])
        self.assertEqual(self.dir.read("TARVOLIN.LOG"), harness.log_entry(
            "TEST SYSOP", "Local", "Color", "21:04", "21:04", reason))

    def test_status_lines_and_the_sysop_keys(self):
        self.start()
        rows = self.wait_for("Press any key to continue...")
        self.assertIn("Baud: Local", rows[23])
        self.assertIn("User: [TEST SYSOP ********]", rows[24])
        self.assertTrue(rows[23].rstrip().endswith("Time: 98"))
        self.press("x", "[4] Don't Play")
        self.press("1", "Time Remaining: 98")
        rows = self.press("F2", "Time Remaining: 97")
        self.assertTrue(rows[23].rstrip().endswith("Time: 97"))
        rows = self.press("F1", "Time Remaining: 98")
        self.assertTrue(rows[23].rstrip().endswith("Time: 98"))
        self.tmux("send-keys", "F10")
        self.wait_for_exit()
        self.assertEqual(self.dir.read("TARVOLIN.LOG"), harness.log_entry(
            "TEST SYSOP", "Local", "Color", "21:04", "21:04", "Forced Off By Sysop"))
        # F10's words stay on the normal screen after the door has ended.
        self.assertIn("Sysop forcing you back to BBS.....", self.screen())

    def test_closing_the_window_ends_the_call_in_order(self):
        self.start()
        self.one_jump()
        self.tmux("kill-server")
        end = time.monotonic() + 3
        while self.door_running() and time.monotonic() < end:
            time.sleep(0.05)
        self.assertFalse(self.door_running(), "the door goes on without its terminal")
        self.assert_saved_and_logged()

    def test_sighup_and_sigterm_end_the_call_in_order(self):
        for sig in (signal.SIGHUP, signal.SIGTERM):
            with self.subTest(signal=sig.name):
                self.tearDown()
                self.setUp()
                self.start()
                self.one_jump()
                os.kill(self.pid, sig)
                self.wait_for_exit(timeout=3)
                self.assert_saved_and_logged()
                # The terminal is back to its normal screen, the call's end on it.
                self.assertEqual(self.tmux("display-message", "-p", "#{alternate_on}").strip(), "0")
                self.assertIn("Carrier Dropped !!!", self.screen())
                self.assertIn("Closing the Tarvolin Door and Returning to TEST BBS", self.screen())

    def test_the_fatal_report_stays_on_the_normal_screen(self):
        self.dir.write("TARVOLIN.CFG", config_lines(games=3)[:-1])  # the 13th line missing
        self.start()
        self.wait_for("Press any key to continue...")
        self.tmux("send-keys", "x")
        self.wait_for_exit()
        rows = self.screen()
        self.assertIn("Please notify SYSOP of program failure in Tarvolin", rows)
        self.assertTrue(any(row.startswith("Tarvolin ERROR 62: a file ended early") for row in rows), rows)


if __name__ == "__main__":
    harness.main()
