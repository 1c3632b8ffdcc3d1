"""The ways today's BBS packages start a door, each imitated on the built
door: ENiGMA's DOOR32.SYS with handle -1 and the caller on standard input
and output, WWIV's comm type 0 with the caller on its pty while WWIV itself
pumps the socket DOOR32.SYS names, WWIV's socket mode (the setting DOOR32),
a DORINFO1.DEF with the speed alone, a pump that stops reading the moment
the door ends, and a door started on a terminal of the BBS's own. The
sysop's console is drawn only where it was asked for."""

import fcntl
import os
import pty
import select
import socket
import struct
import subprocess
import termios
import threading
import time
import unittest

import harness
from harness import (ANSI_SEQUENCE, Caller, DoorDir, call_on_pipes, call_on_pty, call_on_socket, config_lines,
                     door32_sys, door_env, log_entry)

# What only the sysop's curses console sends: the alternate screen, keypad
# mode, and its status line.
CONSOLE_SIGNS = (b"\x1b[?1049h", b"\x1b[?1h", b"\x1b=", b"[F10]=BBS")
# A terminal type curses knows, so a console would be drawn if the door chose to.
TERM = "xterm"


def quit_at_the_menu(c):
    """Plays the call to the main menu and leaves it; the door's exit status."""
    c.key("Press any key to continue...", "x")
    c.key("[4] Don't Play", "4")
    c.key("quit before you play?", "Y")
    c.expect("Closing the Tarvolin Door and Returning to TEST BBS")
    return c.finish()


class BbsLaunches(unittest.TestCase):
    def setUp(self):
        self.dir = DoorDir()
        self.caller = None
        self.keep = []

    def tearDown(self):
        if self.caller:
            self.caller.close()
        for s in self.keep:
            s.close()
        self.dir.cleanup()

    def configure(self, port="0", drop_file="DOOR32.SYS"):
        self.dir.write("TARVOLIN.CFG", config_lines(port=port, drop_file=drop_file))

    def assert_logged(self, baud):
        self.assertEqual(self.dir.read("TARVOLIN.LOG"), log_entry(
            "TELNET CALLER", baud, "Color", "21:04", "21:04", "Quit Before Playing"))

    def assert_no_console(self, raw):
        for sign in CONSOLE_SIGNS:
            self.assertNotIn(sign, raw)

    def test_unusable_handle_leaves_the_caller_on_standard_input_and_output(self):
        # ENiGMA writes handle -1; a handle number the door does not have
        # open is no better.
        for handle in (-1, 9):
            for on in ("pipes", "pty"):
                with self.subTest(handle=handle, on=on):
                    self.configure()
                    self.dir.write("DOOR32.SYS", door32_sys(2, handle))
                    if on == "pipes":
                        self.caller = call_on_pipes(self.dir, ["TARVOLIN.CFG"])
                    else:
                        self.caller = call_on_pty(self.dir, ["TARVOLIN.CFG"], term=TERM)
                    self.assertEqual(quit_at_the_menu(self.caller), 0)
                    self.assert_no_console(self.caller.raw)
                    self.assert_logged("38400")
                    self.caller.close()
                    os.remove(os.path.join(self.dir.path, "TARVOLIN.LOG"))

    def test_comm_type_0_plays_on_the_pty_and_leaves_the_bbs_socket_alone(self):
        # WWIV's STDIO mode: the door runs on WWIV's pty, and the caller's
        # socket, named in DOOR32.SYS, is inherited but read by WWIV.
        self.configure()
        door_end, bbs_end = socket.socketpair()
        self.keep += [door_end, bbs_end]
        self.dir.write("DOOR32.SYS", door32_sys(0, door_end.fileno()))
        self.caller = call_on_pty(self.dir, ["TARVOLIN.CFG"], pass_fds=(door_end.fileno(),), term=TERM)
        self.assertEqual(quit_at_the_menu(self.caller), 0)
        self.assert_no_console(self.caller.raw)
        bbs_end.setblocking(False)
        with self.assertRaises(BlockingIOError, msg="the door wrote to the BBS's socket"):
            bbs_end.recv(1)
        self.assert_logged("Local")

    def test_door32_setting_plays_on_the_handle_of_comm_type_0(self):
        # WWIV's socket mode: comm type 0, the socket handed over.
        self.configure(port="door32")
        door_end, caller_end = socket.socketpair()
        self.dir.write("DOOR32.SYS", door32_sys(0, door_end.fileno()))
        self.caller = call_on_socket(self.dir, ["TARVOLIN.CFG"], door_end, caller_end)
        self.assertEqual(quit_at_the_menu(self.caller), 0)
        self.assert_logged("Local")

    def test_no_usable_line_is_reported_in_the_error_file(self):
        self.configure(port="DOOR32")
        self.dir.write("DOOR32.SYS", door32_sys(2, -1))
        proc = subprocess.run([harness.DOOR, "TARVOLIN.CFG"], stdin=subprocess.DEVNULL, capture_output=True,
                              cwd=self.dir.path, env=door_env(), timeout=10)
        self.assertEqual(proc.returncode, 0)
        self.assertRegex(self.dir.read("TARVOLIN.ERR"), rb"^Tarvolin ERROR 57 on 12-12-2026 at 21:04:\d\d\r\n$")
        self.assertIn(b"no usable caller's line", proc.stderr)
        self.assertEqual(proc.stdout, b"")
        self.assertFalse(self.dir.exists("TARVOLIN.LOG"))

    def test_dorinfo_speed_alone(self):
        self.configure(drop_file="DORINFO1.DEF")
        self.dir.write("DORINFO1.DEF", ["TEST BBS", "Test", "Sysop", "COM1", "57600", "0", "Telnet", "Caller",
                                        "Somewhere", "1", "100", "30"])
        self.caller = call_on_pty(self.dir, ["TARVOLIN.CFG"])
        self.assertEqual(quit_at_the_menu(self.caller), 0)
        self.assert_logged("57600")

    def test_a_pump_that_stops_with_the_door_gets_the_closing_notice(self):
        # WWIV's STDIO pump: one byte at a time from the door's pty, and no
        # more once the door's process has ended.
        self.configure()
        self.dir.write("DOOR32.SYS", door32_sys(2, -1))
        master, slave = pty.openpty()
        proc = subprocess.Popen([harness.DOOR, "TARVOLIN.CFG"], stdin=slave, stdout=slave,
                                stderr=subprocess.DEVNULL, cwd=self.dir.path, env=door_env(),
                                start_new_session=True)
        os.close(slave)
        self.caller = Caller(proc, master)  # closed and killed at the end
        pumped = bytearray()

        def pump():
            while proc.poll() is None:
                if select.select([master], [], [], 0.01)[0]:
                    try:
                        pumped.extend(os.read(master, 1))
                    except OSError:
                        return
                    time.sleep(0.0005)  # the byte goes on to the caller's socket

        thread = threading.Thread(target=pump)
        thread.start()
        for shows, key in (("Press any key to continue...", b"x"), ("[4] Don't Play", b"4"),
                           ("quit before you play?", b"Y")):
            end = time.monotonic() + 10
            while shows.encode() not in ANSI_SEQUENCE.sub(b"", bytes(pumped)):
                self.assertLess(time.monotonic(), end, "the door never showed %r" % shows)
                time.sleep(0.01)
            time.sleep(0.2)
            os.write(master, key)
        thread.join(15)
        self.assertFalse(thread.is_alive())
        shown = ANSI_SEQUENCE.sub(b"", bytes(pumped))
        self.assertIn(b"Closing the Tarvolin Door and Returning to TEST BBS", shown)
        self.assertTrue(shown.endswith(b"Please Wait..."), shown[-80:])

    def test_terminal_the_door_was_started_on_shows_the_console_only_when_asked(self):
        # A socket caller; the door's standard input and output a terminal
        # that belongs to the BBS (a service's pty, the BBS's own screen).
        for args in (["TARVOLIN.CFG"], ["TARVOLIN.CFG", "CONSOLE"]):
            with self.subTest(args=args):
                self.configure()
                door_end, caller_end = socket.socketpair()
                self.dir.write("DOOR32.SYS", door32_sys(2, door_end.fileno()))
                master, slave = pty.openpty()
                fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
                env = door_env()
                env["TERM"] = TERM
                proc = subprocess.Popen([harness.DOOR] + args, stdin=slave, stdout=slave,
                                        stderr=subprocess.DEVNULL, cwd=self.dir.path, env=env,
                                        pass_fds=(door_end.fileno(),), start_new_session=True)
                os.close(slave)
                door_end.close()
                terminal = Caller(None, master)
                self.caller = Caller(proc, os.dup(caller_end.fileno()))
                caller_end.close()
                self.assertEqual(quit_at_the_menu(self.caller), 0)
                terminal.pump(0.2)
                if len(args) == 1:
                    self.assertEqual(terminal.raw, b"")
                else:
                    self.assertIn(b"[F10]=BBS", terminal.raw)
                    self.assertIn(b"\x1b[?1049h", terminal.raw)
                os.close(master)
                self.caller.close()
                os.remove(os.path.join(self.dir.path, "TARVOLIN.LOG"))


if __name__ == "__main__":
    harness.main()
