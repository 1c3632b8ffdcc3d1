"""A caller on telnet through DOOR32.SYS: the BBS hands the door its socket.
The door offers echo and suppress-go-ahead, refuses other options, and
keeps the negotiation out of the caller's keys."""

import socket
import unittest

import harness
from harness import (DO, DONT, IAC, SB, SE, TELOPT_ECHO, TELOPT_NAWS, TELOPT_SGA, TELOPT_TTYPE,
                     WILL, DoorDir, call_on_socket, config_lines, door32_sys, log_entry)


class TelnetCaller(unittest.TestCase):
    def setUp(self):
        self.dir = DoorDir()
        self.dir.write("TARVOLIN.CFG", config_lines(drop_file="DOOR32.SYS"))
        door_end, caller_end = socket.socketpair()
        # Written in lower case, as most Linux BBS packages do.
        self.dir.write("door32.sys", door32_sys(2, door_end.fileno()))
        self.caller = call_on_socket(self.dir, ["TARVOLIN.CFG"], door_end, caller_end)

    def tearDown(self):
        self.caller.close()
        self.dir.cleanup()

    def test_telnet_call_with_negotiation_in_the_input(self):
        c = self.caller
        c.expect("Press any key to continue...")
        self.assertEqual(c.negotiation, bytes([IAC, WILL, TELOPT_ECHO, IAC, WILL, TELOPT_SGA,
                                               IAC, DO, TELOPT_SGA]))
        # The client agrees, offers two options of its own, and presses Enter.
        c.send(bytes([IAC, DO, TELOPT_ECHO, IAC, DO, TELOPT_SGA, IAC, WILL, TELOPT_SGA,
                      IAC, WILL, TELOPT_TTYPE, IAC, WILL, TELOPT_NAWS,
                      IAC, SB, TELOPT_NAWS, 0, 80, 0, 24, IAC, SE]) + b"\r\n")
        # Keys followed by telnet commands in the same packet: were the
        # commands taken as keys, the door would see their last byte instead.
        c.key("[4] Don't Play", b"4" + bytes([IAC, 241]))
        c.key("quit before you play?", b"y" + bytes([IAC, WILL, TELOPT_TTYPE]))
        c.expect("Closing the Tarvolin Door and Returning to TEST BBS")
        self.assertEqual(c.finish(), 0)
        self.assertIn(bytes([IAC, DONT, TELOPT_TTYPE]), c.negotiation)
        self.assertIn(bytes([IAC, DONT, TELOPT_NAWS]), c.negotiation)
        self.assertEqual(self.dir.read("TARVOLIN.LOG"), log_entry(
            "TELNET CALLER", "38400", "Color", "21:04", "21:04", "Quit Before Playing"))


if __name__ == "__main__":
    harness.main()
