"""A caller on a modern UTF-8 terminal comes in through the plain telnet
front end (inetutils-telnetd running scripts/telnet-door.sh) of a door
configured with the caller's character set "UTF8": what the telnet client
writes to its terminal, rendered by xterm.js, shows the main menu's box."""

import os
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


class TelnetFrontEndUtf8(unittest.TestCase):
    def setUp(self):
        for tool in (TELNETD, "telnet", "socat"):
            if shutil.which(tool) is None:
                self.skipTest("%s is not installed (scripts/install-deps.sh installs it)" % tool)
        xterm_screen.ensure_xterm()
        self.dir = DoorDir()
        cfg = config_lines(games=3)
        cfg[11] = "UTF8"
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
        self.caller.close()
        os.killpg(self.server.pid, signal.SIGKILL)
        self.server.wait()
        self.dir.cleanup()

    def test_menu_box_arrives_in_utf8(self):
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
        # telnetd may cut the last bytes of a call when its program ends, so
        # the end is taken from the telnet client and the activity log.
        c.expect("Connection closed")
        self.assertIn("Quit Before Playing", self.dir.read("TARVOLIN.LOG").decode("latin-1"))


if __name__ == "__main__":
    harness.main()
