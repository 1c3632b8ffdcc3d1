"""Many nodes end their calls with error 70 at the same moment: another
program holds the player file locked past the door's 25 retries. Each door
appends its line to TARVOLIN.ERR under the write lock, so while a further
program reads the error file under a read lock no door writes, and once it
lets go every door's line arrives whole, none written over."""

import fcntl
import os
import re
import struct
import time
import unittest

import harness
from harness import DoorDir, call_on_pty, config_lines, door_sys
from fault_support import champion_bytes, returning_players

DOORS = 12
# Linux's open-file-description locks, the kind the door takes.
F_OFD_SETLK = 37
ERR_LINE = re.compile(rb"Tarvolin ERROR 70 on 12-12-2026 at 21:04:[2-5]\d\r\n")


def lock_whole_file(path, kind):
    """Opens `path` and takes a lock of `kind` on all of it; returns the descriptor."""
    fd = os.open(path, os.O_RDWR)
    fcntl.fcntl(fd, F_OFD_SETLK, struct.pack("=hh4xqqi4x", kind, os.SEEK_SET, 0, 0, 0))
    return fd


class ErrorFileOfManyFailures(unittest.TestCase):
    def setUp(self):
        self.dir = DoorDir()
        self.dir.write("TARVOLIN.CFG", config_lines(multinode="Y", games=3))
        self.dir.write("DOOR.SYS", door_sys(name="Player 1"))
        self.dir.write("TARVOLIN.DAT", returning_players(2))
        self.dir.write("TARVOLIN.CHP", champion_bytes("PLAYER 2", 50))
        self.dir.write("TARVOLIN.ERR", b"")
        self.held = [lock_whole_file(os.path.join(self.dir.path, "TARVOLIN.DAT"), fcntl.F_WRLCK),
                     lock_whole_file(os.path.join(self.dir.path, "TARVOLIN.ERR"), fcntl.F_RDLCK)]
        self.callers = []

    def tearDown(self):
        for caller in self.callers:
            caller.close()
        for fd in self.held:
            os.close(fd)
        self.dir.cleanup()

    def wait_for_all(self, text, timeout):
        """Pumps every door until each has shown `text`."""
        end = time.monotonic() + timeout
        pending = list(self.callers)
        while pending and time.monotonic() < end:
            for caller in pending:
                caller.pump(0.02)
            pending = [c for c in pending if text not in c.unread]
        self.assertEqual(pending, [], "%d doors never showed %r" % (len(pending), text))

    def test_every_failure_keeps_its_line(self):
        self.callers = [call_on_pty(self.dir, ["TARVOLIN.CFG"]) for _ in range(DOORS)]
        for caller in self.callers:
            caller.key("Press any key to continue...", "x")
        # 25 retries a second apart on the player file, then the report.
        self.wait_for_all(b"Please notify SYSOP of program failure in Tarvolin", timeout=60)
        time.sleep(2)
        self.assertEqual(self.dir.read("TARVOLIN.ERR"), b"", "a door wrote past another program's read lock")
        os.close(self.held.pop())
        self.assertEqual([caller.finish(timeout=30) for caller in self.callers], [0] * DOORS)
        lines = ERR_LINE.findall(self.dir.read("TARVOLIN.ERR"))
        self.assertEqual(b"".join(lines), self.dir.read("TARVOLIN.ERR"))
        self.assertEqual(len(lines), DOORS)


if __name__ == "__main__":
    harness.main()
