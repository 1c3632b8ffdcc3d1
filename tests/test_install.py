"""Installing and upgrading a door directory with scripts/install.sh, the way
a sysop does while callers play: the programs are replaced by copy-then-
rename (a call in progress runs on in its old door, the next call starts the
new one), the sysop's own files are never overwritten, and a configuration
is written, by the setup program, only when there is none."""

import os
import pty
import shutil
import subprocess
import tempfile
import unittest

import harness
from harness import Caller, crlf_file, door_sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
INSTALL = os.path.join(ROOT, "scripts", "install.sh")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


class Install(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="tarvolin-install-")
        self.dir = os.path.join(self.work, "door")
        self.builds = {}
        # Two builds of the door that run alike and differ in their bytes.
        for name, tail in (("old", b""), ("new", b"\0another build\0")):
            build = os.path.join(self.work, name)
            os.mkdir(build)
            for source, program in ((harness.DOOR, "TARVOLIN"), (harness.SETUP, "TV_SETUP.COM")):
                write(os.path.join(build, program), read(source) + tail)
                os.chmod(os.path.join(build, program), 0o755)
            self.builds[name] = build
        self.callers = []

    def tearDown(self):
        for caller in self.callers:
            caller.close()
        shutil.rmtree(self.work, ignore_errors=True)

    def install(self, build, *setup_options):
        return subprocess.run([INSTALL, "--from=" + self.builds[build], self.dir] + list(setup_options),
                              stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60)

    def report(self, result):
        """What install.sh said it did: file name -> what."""
        lines = [line.split(None, 1) for line in result.stdout.splitlines() if line.startswith("  ")]
        return {words[0]: words[1] for words in lines if len(words) == 2}

    def door(self, name):
        return os.path.join(self.builds[name], "TARVOLIN")

    def call(self):
        """A caller on a pty, started by a BBS in the door directory."""
        master, slave = pty.openpty()
        proc = subprocess.Popen(["./TARVOLIN", "TARVOLIN.CFG"], stdin=slave, stdout=slave,
                                stderr=subprocess.DEVNULL, cwd=self.dir, env=harness.door_env(),
                                start_new_session=True)
        os.close(slave)
        caller = Caller(proc, master)
        self.callers.append(caller)
        caller.key("Press any key to continue...", "x")
        caller.expect("[4] Don't Play")
        caller.settle()
        return caller

    def quit(self, caller):
        caller.send_answered("4")
        caller.key("quit before you play?", "y")
        caller.expect("Closing the Tarvolin Door")
        self.assertEqual(caller.finish(), 0)

    def running_program(self, caller):
        return read("/proc/%d/exe" % caller.proc.pid)

    def test_upgrade_while_a_call_runs_keeps_the_sysops_files(self):
        first = self.install("old", "--bbs-name=TEST BBS", "--sysop-name=Test Sysop", "--drop-dir=-", "--write")
        self.assertEqual(first.returncode, 0, first.stderr)
        self.assertEqual(self.report(first), {
            self.dir: "created", "TARVOLIN": "installed", "TV_SETUP.COM": "installed",
            "telnet-door.sh": "installed", "telnet-door.conf": "installed", "TARVOLIN.ANS": "installed",
            "TARVOLIN.HPS": "installed", "TARVOLIN.CFG": "written by TV_SETUP.COM"})
        for name, source in (("TARVOLIN", self.door("old")), ("telnet-door.sh", "scripts/telnet-door.sh"),
                             ("telnet-door.conf", "dist/telnet-door.conf"), ("TARVOLIN.ANS", "demo/TARVOLIN.ANS"),
                             ("TARVOLIN.HPS", "demo/TARVOLIN.HPS")):
            self.assertEqual(read(os.path.join(self.dir, name)), read(os.path.join(ROOT, source)), name)
        self.assertTrue(os.access(os.path.join(self.dir, "telnet-door.sh"), os.X_OK))
        self.assertEqual(read(os.path.join(self.dir, "TARVOLIN.CFG")).split(b"\r\n")[2], b"TEST BBS")

        # The sysop's own picture, instructions and settings.
        edits = {"TARVOLIN.ANS": b"\x1b[2J\x1b[1;1HOur own opening picture\r\n",
                 "TARVOLIN.HPS": b"OUR OWN RULES\r\nPlay nicely.\r\n",
                 "telnet-door.conf": b"minutes = 30\n"}
        config = read(os.path.join(self.dir, "TARVOLIN.CFG")).split(b"\r\n")
        config[10] = b"Our own banner line"
        edits["TARVOLIN.CFG"] = b"\r\n".join(config)
        for name, data in edits.items():
            write(os.path.join(self.dir, name), data)
        write(os.path.join(self.dir, "DOOR.SYS"), crlf_file(door_sys()))

        running = self.call()
        self.assertEqual(self.running_program(running), read(self.door("old")))
        second = self.install("new", "--bbs-name=Other BBS", "--write")
        self.assertEqual(second.returncode, 0, second.stderr)
        said = self.report(second)
        self.assertTrue(said["TARVOLIN"].startswith("replaced"), said)
        self.assertTrue(said["TV_SETUP.COM"].startswith("replaced"), said)
        for name in edits:
            self.assertEqual(said[name], "kept as it is")
            self.assertEqual(read(os.path.join(self.dir, name)), edits[name], name)
        self.assertEqual(read(os.path.join(self.dir, "TARVOLIN")), read(self.door("new")))
        self.assertEqual([f for f in os.listdir(self.dir) if f.startswith(".")], [], "no half-copied file")

        self.assertEqual(self.running_program(running), read(self.door("old")), "the call runs on in its door")
        self.quit(running)
        self.assertIn(b"Quit Before Playing", read(os.path.join(self.dir, "TARVOLIN.LOG")))

        following = self.call()
        self.assertEqual(self.running_program(following), read(self.door("new")))
        self.assertIn(b"Our own opening picture", following.raw)
        self.assertIn(b"Our own banner line", following.raw)
        self.quit(following)
        self.assertEqual(read(os.path.join(self.dir, "TARVOLIN.LOG")).count(b"Quit Before Playing"), 2)

    def test_a_configuration_comes_from_the_setup_program(self):
        refused = self.install("old")
        self.assertNotEqual(refused.returncode, 0)
        self.assertIn("there is no TARVOLIN.CFG yet", refused.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.dir, "TARVOLIN.CFG")))

        # On a terminal the setup program asks each line.
        master, slave = pty.openpty()
        proc = subprocess.Popen([INSTALL, "--from=" + self.builds["old"], self.dir], stdin=slave,
                                stdout=slave, stderr=slave, start_new_session=True)
        os.close(slave)
        asker = Caller(proc, master)
        self.callers.append(asker)
        answers = {2: "Pty BBS", 3: "Pty Sysop", 11: "UTF8"}
        for line in range(13):
            asker.expect("]: ")
            asker.send(answers.get(line, "") + "\r")
        asker.expect("TARVOLIN.CFG      written by TV_SETUP.COM")
        self.assertEqual(asker.finish(), 0)
        config = read(os.path.join(self.dir, "TARVOLIN.CFG")).split(b"\r\n")
        self.assertEqual((config[2], config[3], config[11]), (b"Pty BBS", b"Pty Sysop", b"UTF8"))


if __name__ == "__main__":
    harness.main()
