"""The telnet front end as a sysop runs it: scripts/install.sh fills a door
directory that belongs to an unprivileged user, and that user runs the
service's own command line (inetutils-telnetd starting telnet-door.sh, as
dist/systemd/tarvolin-telnet@.service says) behind socat bound to
127.0.0.1. A person calls with a real telnet client.

Run as root (as CI does), the front end runs as the user nobody, in a mount
namespace of its own whose /dev/log is a syslog socket of this test, so the
lines meant for the sysop can be read; run as anyone else it runs as that
user and those lines are not looked at."""

import os
import pwd
import re
import shlex
import shutil
import signal
import socket
import subprocess
import tempfile
import time
import unittest

import harness
import xterm_screen
from harness import Caller
from xterm_screen import MENU_BOX, MENU_BOX_COLUMN, cp437, render

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
INSTALL = os.path.join(ROOT, "scripts", "install.sh")
UNITS = os.path.join(ROOT, "dist", "systemd")
SOCKET_UNIT = os.path.join(UNITS, "tarvolin-telnet.socket")
SERVICE_UNIT = os.path.join(UNITS, "tarvolin-telnet@.service")
UNIT_DOOR_DIR = "/opt/tarvolin"
AS_ROOT = os.geteuid() == 0


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def unit_settings(path):
    """The key=value lines of a unit file: key -> list of values."""
    settings = {}
    with open(path) as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith(("#", "[")):
                key, _, value = line.partition("=")
                settings.setdefault(key, []).append(value)
    return settings


def service_command(door_dir, *options):
    """The service's ExecStart for a door directory elsewhere, with options
    for the front end, as a sysop would override it."""
    return shlex.split(unit_settings(SERVICE_UNIT)["ExecStart"][0].replace(UNIT_DOOR_DIR, door_dir)) + list(options)


def install_door(door_dir, owner=None):
    """Installs the built door and setup program into `door_dir`."""
    programs = tempfile.mkdtemp(prefix="tarvolin-build-")
    os.symlink(harness.DOOR, os.path.join(programs, "TARVOLIN"))
    os.symlink(harness.SETUP, os.path.join(programs, "TV_SETUP.COM"))
    command = [INSTALL, "--from=" + programs] + (["--owner=" + owner] if owner else [])
    command += [door_dir, "--bbs-name=TEST BBS", "--sysop-name=Test Sysop", "--games=3", "--write"]
    try:
        subprocess.run(command, check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    finally:
        shutil.rmtree(programs)


class Syslog:
    """A syslog socket: what the front end logs for the sysop."""

    def __init__(self, directory):
        self.path = os.path.join(directory, "log")
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
        self.sock.bind(self.path)
        os.chmod(self.path, 0o666)
        self.sock.setblocking(False)

    def messages(self):
        """The front end's lines (telnetd logs its own as well)."""
        out = []
        while True:
            try:
                line = self.sock.recv(4096).decode("utf-8", "replace")
            except BlockingIOError:
                return out
            if " tarvolin-telnet: " in line:
                out.append(line)

    def close(self):
        self.sock.close()


class TelnetFrontEnd(unittest.TestCase):
    def setUp(self):
        for tool in ("/usr/sbin/telnetd", "telnet", "socat"):
            if shutil.which(tool) is None:
                self.skipTest("%s is not installed (scripts/install-deps.sh installs it)" % tool)
        self.work = tempfile.mkdtemp(prefix="tarvolin-front-")
        os.chmod(self.work, 0o755)
        self.door_dir = os.path.join(self.work, "door")
        self.user = "nobody" if AS_ROOT else pwd.getpwuid(os.getuid()).pw_name
        install_door(self.door_dir, owner="nobody" if AS_ROOT else None)
        # Without an opening picture a call reaches the menu without its pause.
        os.unlink(os.path.join(self.door_dir, "TARVOLIN.ANS"))
        self.server = None
        self.callers = []
        self.syslog = Syslog(self.work) if AS_ROOT else None
        self.dev_log_made = False

    def tearDown(self):
        for caller in self.callers:
            caller.close()
        self.stop_server()
        if self.syslog is not None:
            self.syslog.close()
        if self.dev_log_made:
            os.unlink("/dev/log")
        if os.path.isdir(self.door_dir):
            os.chmod(self.door_dir, 0o755)
        shutil.rmtree(self.work, ignore_errors=True)

    def settings(self, text):
        with open(os.path.join(self.door_dir, "telnet-door.conf"), "a") as f:
            f.write(text)

    def stop_server(self):
        if self.server is not None:
            os.killpg(self.server.pid, signal.SIGKILL)
            self.server.wait()
            self.server = None

    def serve(self, *options):
        """Starts the front end on a free loopback port as the door's user
        (in place of the one started before)."""
        self.stop_server()
        serve = os.path.join(self.work, "serve.sh")
        with open(serve, "w") as f:
            f.write("#!/bin/sh\nexec %s\n" % shlex.join(service_command(self.door_dir, *options)))
        os.chmod(serve, 0o755)
        self.port = free_port()
        command = ["socat", "TCP-LISTEN:%d,bind=127.0.0.1,reuseaddr,fork" % self.port, "EXEC:" + serve]
        if AS_ROOT:
            nobody = pwd.getpwnam("nobody")
            command = ["setpriv", "--reuid=%d" % nobody.pw_uid, "--regid=%d" % nobody.pw_gid,
                       "--clear-groups"] + command
            if not os.path.lexists("/dev/log"):
                open("/dev/log", "w").close()
                self.dev_log_made = True
            command = ["unshare", "--mount", "--propagation", "private", "sh", "-c",
                       'mount --bind "$0" /dev/log && exec "$@"', self.syslog.path] + command
        self.server = subprocess.Popen(command, stderr=subprocess.DEVNULL, start_new_session=True)
        end = time.monotonic() + 5
        while True:
            try:
                socket.create_connection(("127.0.0.1", self.port)).close()
                break
            except OSError:
                self.assertLess(time.monotonic(), end, "the telnet server did not start")
                time.sleep(0.05)

    def call(self, term="xterm"):
        """A telnet client on a terminal of type `term` calling the front end."""
        master, slave = os.openpty()
        client = subprocess.Popen(["telnet", "127.0.0.1", str(self.port)], stdin=slave, stdout=slave,
                                  stderr=slave, env=dict(os.environ, TERM=term), start_new_session=True)
        os.close(slave)
        caller = Caller(client, master)
        self.callers.append(caller)
        return caller

    def to_menu(self, caller, name="Net Caller"):
        caller.key("Your name: ", name + "\r")
        caller.key("Press any key to continue...", "x")
        caller.expect("[4] Don't Play")
        caller.settle()

    def sysop_lines(self):
        self.assertIsNotNone(self.syslog)
        return self.syslog.messages()

    def test_call_to_the_menu_and_back(self):
        self.serve()
        c = self.call()
        self.to_menu(c)
        c.send_answered("4")
        c.key("quit before you play?", "y")
        c.expect("Closing the Tarvolin Door and Returning to TEST BBS")
        c.expect("Connection closed")
        with open(os.path.join(self.door_dir, "TARVOLIN.LOG"), "rb") as f:
            log = f.read().decode("latin-1")
        self.assertRegex(log, r"^={58}\r\nIN: NET CALLER \d\d:\d\d \d\d-\d\d-\d{4} 38400 Color\r\n"
                              r"OUT: \d\d:\d\d Quit Before Playing\r\n$")
        self.assertEqual([f for f in os.listdir(self.door_dir) if f.startswith("CALL.")], [],
                         "the call's own directory is gone")
        self.assertEqual(pwd.getpwuid(os.stat(os.path.join(self.door_dir, "TARVOLIN.DAT")).st_uid).pw_name,
                         self.user, "the door ran as the door directory's user")
        if self.syslog:
            self.assertEqual(self.sysop_lines(), [], "a good call gives the sysop nothing to read")

    def test_minutes_reach_the_door(self):
        now = time.localtime()
        if now.tm_hour == 23 and now.tm_min >= 45:
            self.skipTest("the door cuts every call short before midnight")
        # The door keeps 5 seconds back: 7 minutes show as 6 whole ones.
        cases = [("minutes = 7\n", (), "6", False),
                 ("minutes = 7\n", ("--minutes=12",), "11", False),
                 ("minutes = 500\n", (), "59", True)]
        for settings, options, shown, refused in cases:
            with self.subTest(settings=settings, options=options):
                with open(os.path.join(self.door_dir, "telnet-door.conf"), "w") as f:
                    f.write(settings)
                self.serve(*options)
                c = self.call()
                self.to_menu(c)
                c.send_answered("1")
                c.expect("Time Remaining:")
                c.settle()
                self.assertEqual(render(c.raw)[5][1:19].rstrip(), "Time Remaining: " + shown)
                c.close()
                if self.syslog:
                    lines = self.sysop_lines()
                    self.assertEqual(len(lines), 1 if refused else 0, lines)
                    if refused:
                        self.assertIn("'minutes = 500' is not taken", lines[0])

    def test_silent_connections_are_let_go_after_the_name_timeout(self):
        self.settings("name-timeout = 2\n")
        self.serve()
        c = self.call()
        c.expect("Your name: ")
        asked = time.monotonic()
        c.expect("No name was typed. Goodbye!", timeout=10)
        c.expect("Connection closed", timeout=5)
        self.assertGreater(time.monotonic() - asked, 1.8)
        # A connection that never answers telnet's option negotiation.
        with socket.create_connection(("127.0.0.1", self.port)) as raw:
            opened = time.monotonic()
            raw.settimeout(10)
            while raw.recv(4096):
                pass
            self.assertGreater(time.monotonic() - opened, 1.8)
        self.assertFalse(os.path.exists(os.path.join(self.door_dir, "TARVOLIN.LOG")), "no call was made")

    def test_character_set_follows_the_terminal_type(self):
        box_cp437 = MENU_BOX[9]
        box_utf8 = cp437(box_cp437).encode("utf-8")
        cases = [("ansi-bbs", "", box_cp437, box_utf8),
                 ("SyncTERM", "", box_cp437, box_utf8),
                 ("xterm", "", box_utf8, box_cp437),
                 ("ansi-bbs", "charset = UTF8\n", box_utf8, box_cp437)]
        for term, fixed, wanted, unwanted in cases:
            with self.subTest(term=term, fixed=fixed):
                with open(os.path.join(self.door_dir, "telnet-door.conf"), "w") as f:
                    f.write(fixed)
                self.serve()
                c = self.call(term)
                self.to_menu(c)
                self.assertIn(wanted, c.raw)
                self.assertNotIn(unwanted, c.raw)
                if term == "xterm":
                    menu = render(c.raw)
                    self.assertEqual(menu[9][MENU_BOX_COLUMN - 1:MENU_BOX_COLUMN + 29], "▒█" + "▀" * 26 + "█▒")
                c.close()

    def test_door_directory_not_writable(self):
        os.chmod(self.door_dir, 0o555)
        self.serve()
        c = self.call()
        c.expect("Escape character is '^]'.")
        c.finish()
        text = c.unread.decode("latin-1").replace("\0", "")
        said = [line.strip() for line in text.splitlines() if line.strip()]
        self.assertEqual(said, ["Sorry, Tarvolin cannot be played right now. Please call again later.",
                                "Connection closed by foreign host."])
        if not self.syslog:
            self.skipTest("the sysop's syslog is read only when the tests run as root")
        lines = self.sysop_lines()
        self.assertEqual(len(lines), 1, lines)
        self.assertIn("tarvolin-telnet: cannot start a call in %s" % os.path.realpath(self.door_dir), lines[0])
        self.assertIn("must be writable by user nobody", lines[0])

    def test_units_pass_systemd_analyze_verify(self):
        if shutil.which("systemd-analyze") is None:
            self.skipTest("systemd-analyze is not installed (scripts/install-deps.sh installs it)")
        # The units as they are for a door directory that exists here.
        units = os.path.join(self.work, "units")
        os.mkdir(units)
        for unit in (SOCKET_UNIT, SERVICE_UNIT):
            with open(unit) as f, open(os.path.join(units, os.path.basename(unit)), "w") as out:
                out.write(f.read().replace(UNIT_DOOR_DIR, self.door_dir))
        result = subprocess.run(["systemd-analyze", "verify"] + [os.path.join(units, f) for f in os.listdir(units)],
                                capture_output=True, text=True, timeout=60)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        sock, service = unit_settings(SOCKET_UNIT), unit_settings(SERVICE_UNIT)
        self.assertRegex(sock["ListenStream"][0], r"^127\.0\.0\.1:\d+$", "loopback only")
        self.assertEqual(sock["Accept"], ["yes"])
        self.assertTrue(re.fullmatch(r"[1-9]\d*", sock["MaxConnections"][0]))
        self.assertNotIn(service["User"][0], ("root", "0"))
        for key, value in (("NoNewPrivileges", "yes"), ("ProtectSystem", "strict"), ("PrivateTmp", "yes"),
                           ("ProtectHome", "yes"), ("ReadWritePaths", UNIT_DOOR_DIR),
                           ("WorkingDirectory", UNIT_DOOR_DIR)):
            self.assertEqual(service[key], [value], key)


if __name__ == "__main__":
    harness.main()
