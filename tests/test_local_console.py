"""The sysop plays at the console in local mode, in a real terminal (tmux):
the status lines, F2 and F1 moving the caller's minutes during a game, and
F10 ending the call with its log entry."""

import os
import shlex
import shutil
import subprocess
import time
import unittest

import harness
from harness import DoorDir, config_lines, door_env


class LocalConsole(unittest.TestCase):
    def setUp(self):
        if shutil.which("tmux") is None:
            self.skipTest("tmux is not installed (scripts/install-deps.sh installs it)")
        self.dir = DoorDir()
        self.dir.write("TARVOLIN.CFG", config_lines(games=3))
        self.socket = "tarvolin-test-%d" % os.getpid()
        env = door_env()
        command = "cd %s && env LD_PRELOAD=%s FAKETIME=%s DONT_FAKE_MONOTONIC=1 %s TARVOLIN.CFG LOCAL; " \
                  "echo $? > exit-code; sleep 30" % (
                      shlex.quote(self.dir.path), shlex.quote(env["LD_PRELOAD"]),
                      shlex.quote(env["FAKETIME"]), shlex.quote(harness.DOOR))
        self.tmux("new-session", "-d", "-x", "80", "-y", "25", command)

    def tearDown(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], stderr=subprocess.DEVNULL)
        self.dir.cleanup()

    def tmux(self, *args):
        return subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null"] + list(args),
                              check=True, capture_output=True, text=True).stdout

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

    def test_status_lines_and_the_sysop_keys(self):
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
        end = time.monotonic() + 10
        while not self.dir.exists("exit-code") and time.monotonic() < end:
            time.sleep(0.05)
        self.assertEqual(self.dir.read("exit-code"), b"0\n")
        self.assertEqual(self.dir.read("TARVOLIN.LOG"), harness.log_entry(
            "TEST SYSOP", "Local", "Color", "21:04", "21:04", "Forced Off By Sysop"))


if __name__ == "__main__":
    harness.main()
