"""Another program holds the player file locked while a door starts a call
in multi-node operation: a lock let go after 3 seconds is waited for and the
call goes on; one held for 30 seconds ends the call after the door's 25
retries in the fatal error report: "Permission denied" on the screens and
error 70 in TARVOLIN.ERR. Both run at once (the long one takes about 26
seconds of real time)."""

import concurrent.futures
import fcntl
import os
import struct
import time
import unittest

import harness
from harness import DoorDir, call_on_pty, config_lines, door_sys
from fault_support import champion_bytes, log_entries, returning_players

# Linux's open-file-description locks, the kind the door takes.
F_OFD_SETLK = 37


def lock_whole_file(path):
    """Opens `path` and takes a write lock on all of it; returns the descriptor."""
    fd = os.open(path, os.O_RDWR)
    flock = struct.pack("=hh4xqqi4x", fcntl.F_WRLCK, os.SEEK_SET, 0, 0, 0)
    fcntl.fcntl(fd, F_OFD_SETLK, flock)
    return fd


class LockHeldByAnotherProgram(unittest.TestCase):
    def call_against_lock(self, hold_seconds):
        """A call started while the player file is locked for `hold_seconds`;
        returns how long the door took to show its menu or its failure, what
        it showed, its exit status and its files."""
        door_dir = DoorDir()
        try:
            door_dir.write("TARVOLIN.CFG", config_lines(multinode="Y", games=3))
            door_dir.write("DOOR.SYS", door_sys(name="Player 1"))
            door_dir.write("TARVOLIN.DAT", returning_players(2))
            door_dir.write("TARVOLIN.CHP", champion_bytes("PLAYER 2", 50))
            fd = lock_whole_file(os.path.join(door_dir.path, "TARVOLIN.DAT"))
            caller = call_on_pty(door_dir, ["TARVOLIN.CFG"])
            try:
                caller.key("Press any key to continue...", "x")
                start = time.monotonic()
                released = False
                while caller.proc.poll() is None and b"[4] Don't Play" not in caller.unread:
                    if not released and time.monotonic() - start >= hold_seconds:
                        os.close(fd)
                        released = True
                    caller.pump(0.05)
                waited = time.monotonic() - start
                shown = caller.unread
                if b"[4] Don't Play" in shown:
                    caller.key("[4] Don't Play", "4")
                    caller.key("quit before you play?", "Y")
                status = caller.finish()
            finally:
                caller.close()
                if not released:
                    os.close(fd)
            files = {name: door_dir.read(name) if door_dir.exists(name) else None
                     for name in ("TARVOLIN.LOG", "TARVOLIN.ERR", "TARVOLIN.DAT")}
            return waited, shown, status, files
        finally:
            door_dir.cleanup()

    def test_a_short_lock_is_waited_for_a_long_one_is_refused(self):
        with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
            short, long = pool.map(self.call_against_lock, (3, 30))

        waited, shown, status, files = short
        self.assertGreaterEqual(waited, 3)
        self.assertLess(waited, 6)
        self.assertNotIn(b"Permission denied", shown)
        self.assertEqual(status, 0)
        self.assertIsNone(files["TARVOLIN.ERR"])
        entries = log_entries(files["TARVOLIN.LOG"])
        self.assertEqual(len(entries), 1)
        self.assertTrue(entries[0].endswith(b" Quit Before Playing\r\n"))

        waited, shown, status, files = long
        self.assertIn(b"Permission denied", shown)
        self.assertIn(b"Please notify SYSOP of program failure in Tarvolin", shown)
        self.assertGreaterEqual(waited, 25)
        self.assertEqual(status, 0)
        # 25 retries a second apart, then the report.
        self.assertRegex(files["TARVOLIN.ERR"],
                         rb"^Tarvolin ERROR 70 on 12-12-2026 at 21:04:(2[5-9]|3\d)\r\n$")
        self.assertIsNone(files["TARVOLIN.LOG"])
        self.assertEqual(files["TARVOLIN.DAT"], returning_players(2))


if __name__ == "__main__":
    harness.main()
