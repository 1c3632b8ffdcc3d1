"""A caller on a socket handed over through DOOR32.SYS. A telnet client that
announces itself is offered echo and suppress-go-ahead, its other options
are refused, and the negotiation stays out of its keys; a peer that never
sends a telnet command (a bridge that is no telnet server) gets the bytes
unchanged and not one negotiation byte."""

import socket
import unittest

import harness
from harness import (DO, DONT, IAC, SB, SE, TELOPT_ECHO, TELOPT_NAWS, TELOPT_SGA, TELOPT_TTYPE,
                     WILL, DoorDir, call_on_socket, config_lines, door32_sys, log_entry)


class TelnetCaller(unittest.TestCase):
    def setUp(self):
        self.dir = DoorDir()
        self.dir.write("TARVOLIN.CFG", config_lines(drop_file="DOOR32.SYS"))

    def tearDown(self):
        self.caller.close()
        self.dir.cleanup()

    def start(self, first_bytes=b""):
        """The door on one end of a socket pair; `first_bytes` are what the
        peer sent before the door started."""
        door_end, caller_end = socket.socketpair()
        caller_end.sendall(first_bytes)
        # Written in lower case, as most Linux BBS packages do.
        self.dir.write("door32.sys", door32_sys(2, door_end.fileno()))
        self.caller = call_on_socket(self.dir, ["TARVOLIN.CFG"], door_end, caller_end)
        return self.caller

    def test_telnet_client_gets_echo_and_character_mode(self):
        # A telnet client announces its options as it connects.
        c = self.start(bytes([IAC, WILL, TELOPT_TTYPE, IAC, WILL, TELOPT_NAWS]))
        c.expect("Press any key to continue...")
        self.assertEqual(c.negotiation, bytes([IAC, WILL, TELOPT_ECHO, IAC, WILL, TELOPT_SGA,
                                               IAC, DO, TELOPT_SGA, IAC, DONT, TELOPT_TTYPE,
                                               IAC, DONT, TELOPT_NAWS]))
        self.assertTrue(c.raw.startswith(c.negotiation), "the offers come before the banner")
        # The client agrees, sends its window size anyway, and presses Enter.
        c.send(bytes([IAC, DO, TELOPT_ECHO, IAC, DO, TELOPT_SGA, IAC, WILL, TELOPT_SGA,
                      IAC, SB, TELOPT_NAWS, 0, 80, 0, 24, IAC, SE]) + b"\r\n")
        # Keys followed by telnet commands in the same packet: were the
        # commands taken as keys, the door would see their last byte instead.
        c.key("[4] Don't Play", b"4" + bytes([IAC, 241]))
        c.key("quit before you play?", b"y" + bytes([IAC, WILL, TELOPT_TTYPE]))
        c.expect("Closing the Tarvolin Door and Returning to TEST BBS")
        self.assertEqual(c.finish(), 0)
        self.assertEqual(c.negotiation.count(bytes([IAC, DONT, TELOPT_TTYPE])), 2)
        self.assertEqual(self.dir.read("TARVOLIN.LOG"), log_entry(
            "TELNET CALLER", "38400", "Color", "21:04", "21:04", "Quit Before Playing"))

    def test_raw_peer_gets_no_negotiation(self):
        c = self.start()
        c.key("Press any key to continue...", "\r\n")
        c.key("[4] Don't Play", "4")
        c.key("quit before you play?", "Y")
        c.expect("Closing the Tarvolin Door and Returning to TEST BBS")
        self.assertEqual(c.finish(), 0)
        self.assertNotIn(bytes([IAC]), c.raw)
        self.assertTrue(c.raw.startswith(b"\x1b["), c.raw[:20])
        self.assertEqual(self.dir.read("TARVOLIN.LOG"), log_entry(
            "TELNET CALLER", "38400", "Color", "21:04", "21:04", "Quit Before Playing"))


if __name__ == "__main__":
    harness.main()
