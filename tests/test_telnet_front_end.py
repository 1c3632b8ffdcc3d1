"""A person calls through a real telnet client: telnet to inetutils-telnetd,
which runs scripts/telnet-door.sh on the caller's pty; the script writes the
call's DOOR.SYS and starts the door on stdio. A caller on a modern UTF-8
terminal, with the door's caller's character set "UTF8", sees the main
menu's box as xterm.js renders what the telnet client writes."""

import os
import re
import shutil
import signal
import socket
import subprocess
import time
import unittest

import harness
import xterm_screen
from harness import Caller, DoorDir, config_lines
from xterm_screen import MENU_BOX_COLUMN, render

TELNETD = "/usr/sbin/telnetd"
WRAPPER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts", "telnet-door.sh")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class TelnetFrontEnd(unittest.TestCase):
    def setUp(self):
        for tool in (TELNETD, "telnet", "socat"):
            if shutil.which(tool) is None:
                self.skipTest("%s is not installed (scripts/install-deps.sh installs it)" % tool)
        self.caller = None

    def start(self, charset="CP437"):
        """The door directory, the front end, and a telnet client calling it."""
        self.dir = DoorDir()
        cfg = config_lines(games=3)
        cfg[11] = charset
        self.dir.write("TARVOLIN.CFG", cfg)
        os.symlink(harness.DOOR, os.path.join(self.dir.path, "TARVOLIN"))
        shutil.copy(WRAPPER, os.path.join(self.dir.path, "telnet-door.sh"))
        port = free_port()
        self.server = subprocess.Popen(
            ["socat", "TCP-LISTEN:%d,bind=127.0.0.1,reuseaddr,fork" % port,
             "SYSTEM:exec %s -h -E %s/telnet-door.sh" % (TELNETD, self.dir.path)],
            stderr=subprocess.DEVNULL, start_new_session=True)
        end = time.monotonic() + 5
        while True:
            try:
                socket.create_connection(("127.0.0.1", port)).close()
                break
            except OSError:
                self.assertLess(time.monotonic(), end, "the telnet server did not start")
                time.sleep(0.05)
        master, slave = os.openpty()
        client = subprocess.Popen(["telnet", "127.0.0.1", str(port)], stdin=slave, stdout=slave,
                                  stderr=slave, start_new_session=True)
        os.close(slave)
        self.caller = Caller(client, master)

    def tearDown(self):
        if self.caller is None:
            return
        self.caller.close()
        os.killpg(self.server.pid, signal.SIGKILL)
        self.server.wait()
        self.dir.cleanup()

    def test_call_through_telnetd(self):
        self.start()
        c = self.caller
        c.key("Your name: ", "Net Caller\r")
        c.key("Press any key to continue...", "x")
        c.key("[4] Don't Play", "4")
        c.key("quit before you play?", "y")
        c.expect("Closing the Tarvolin Door and Returning to TEST BBS")
        c.expect("Connection closed")
        log = self.dir.read("TARVOLIN.LOG").decode("latin-1")
        self.assertRegex(log, r"^={58}\r\nIN: NET CALLER \d\d:\d\d \d\d-\d\d-\d{4} 38400 Color\r\n"
                              r"OUT: \d\d:\d\d Quit Before Playing\r\n$")
        leftovers = [f for f in os.listdir(self.dir.path) if f.startswith("NODE")]
        self.assertEqual(leftovers, [], "the call's configuration copy is removed")

    def test_menu_box_arrives_in_utf8(self):
        xterm_screen.ensure_xterm()
        self.start("UTF8")
        c = self.caller
        c.key("Your name: ", "Net Caller\r")
        c.key("Press any key to continue...", "x")
        c.expect("[4] Don't Play")
        c.settle()
        menu = render(c.raw)
        box = [menu[row][MENU_BOX_COLUMN - 1:MENU_BOX_COLUMN + 29] for row in range(9, 15)]
        self.assertEqual(box, ["▒█" + "▀" * 26 + "█▒",
                               "▒█    [1] Play Tarvolin     █▒",
                               "▒█    [2] Score Card        █▒",
                               "▒█    [3] Instructions      █▒",
                               "▒█    [4] Don't Play        █▒",
                               "▒█" + "▄" * 26 + "█▒"])
        c.send_answered("4")
        c.key("quit before you play?", "y")
        c.expect("Connection closed")
        self.assertIn("Quit Before Playing", self.dir.read("TARVOLIN.LOG").decode("latin-1"))


if __name__ == "__main__":
    harness.main()
