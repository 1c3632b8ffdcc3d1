"""A caller on a serial line: configuration line 1 names a device (here a
pty of a socat pair, as a modem emulator gives it). The door sets the device
raw with XON/XOFF for the call and puts the settings back at the end; a
hang-up of the device is carrier loss."""

import os
import shutil
import subprocess
import termios
import time
import tty
import unittest

import harness
from harness import Caller, DoorDir, config_lines, door_env, door_sys, log_entry


class SerialCaller(unittest.TestCase):
    def setUp(self):
        if shutil.which("socat") is None:
            self.skipTest("socat is not installed (scripts/install-deps.sh installs it)")
        self.dir = DoorDir()
        self.door_tty = os.path.join(self.dir.path, "ttyDOOR")
        caller_tty = os.path.join(self.dir.path, "ttyCALLER")
        self.socat = subprocess.Popen(["socat", "PTY,link=%s,rawer" % self.door_tty,
                                       "PTY,link=%s,rawer" % caller_tty], stderr=subprocess.DEVNULL)
        end = time.monotonic() + 5
        while not (os.path.exists(self.door_tty) and os.path.exists(caller_tty)):
            self.assertLess(time.monotonic(), end, "socat made no pty pair")
            time.sleep(0.02)
        self.dir.write("TARVOLIN.CFG", config_lines(port=self.door_tty))
        self.dir.write("DOOR.SYS", door_sys(name="Modem Caller", port="COM2:", baud="14400"))
        # The line as the BBS left it: a cooked terminal at 2400 bits/s.
        self.watch = os.open(self.door_tty, os.O_RDWR | os.O_NOCTTY)
        settings = termios.tcgetattr(self.watch)
        settings[3] |= termios.ICANON | termios.ECHO
        settings[4] = settings[5] = termios.B2400
        termios.tcsetattr(self.watch, termios.TCSANOW, settings)
        self.before = termios.tcgetattr(self.watch)
        fd = os.open(caller_tty, os.O_RDWR | os.O_NOCTTY)
        tty.setraw(fd)
        proc = subprocess.Popen([harness.DOOR, "TARVOLIN.CFG"], stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                cwd=self.dir.path, env=door_env(), start_new_session=True)
        self.caller = Caller(proc, fd)

    def tearDown(self):
        self.caller.close()
        os.close(self.watch)
        self.socat.kill()
        self.socat.wait()
        self.dir.cleanup()

    def test_call_on_the_serial_line_and_the_line_put_back(self):
        c = self.caller
        c.key("Press any key to continue...", "x")
        during = termios.tcgetattr(self.watch)
        self.assertFalse(during[3] & (termios.ICANON | termios.ECHO | termios.ISIG))
        self.assertEqual(during[0] & (termios.IXON | termios.IXOFF), termios.IXON | termios.IXOFF)
        self.assertEqual(during[5], termios.B2400, "the speed stays as the BBS set it")
        c.key("[4] Don't Play", "4")
        c.key("quit before you play?", "Y")
        self.assertEqual(c.finish(), 0)
        self.assertEqual(self.dir.read("TARVOLIN.LOG"), log_entry(
            "MODEM CALLER", "14400", "Color", "21:04", "21:04", "Quit Before Playing"))
        self.assertEqual(termios.tcgetattr(self.watch), self.before)

    def test_line_hanging_up_is_carrier_loss(self):
        c = self.caller
        c.key("Press any key to continue...", "x")
        c.expect("[4] Don't Play")
        self.socat.kill()  # the modem emulator drops the line
        self.assertEqual(c.finish(), 0)
        self.assertEqual(self.dir.read("TARVOLIN.LOG"), log_entry(
            "MODEM CALLER", "14400", "Color", "21:04", "21:04", "Carrier Dropped"))


if __name__ == "__main__":
    harness.main()
