"""TV_SETUP.COM: the configuration file from options (scripted install) and
from questions (current values as defaults, answers checked), and the door
handing over to it when started without arguments."""

import os
import subprocess
import unittest

import harness
from harness import DoorDir, config_lines, crlf_file


class SetupProgram(unittest.TestCase):
    def setUp(self):
        self.dir = DoorDir()

    def tearDown(self):
        self.dir.cleanup()

    def run_setup(self, args, answers=""):
        return subprocess.run([harness.SETUP] + args, input=answers.encode("latin-1"),
                              capture_output=True, cwd=self.dir.path, timeout=10)

    def test_scripted_install_writes_thirteen_crlf_lines(self):
        r = self.run_setup(["--port=2/5", "--multinode=y", "--bbs-name=My BBS", "--sysop-name=Jo Sysop",
                            "--drop-file=door32.sys", "--drop-dir=/var/bbs/node1", "--log=n",
                            "--banner=  Have fun!  ", "--charset=utf-8", "--games=04", "--write"])
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(self.dir.read("TARVOLIN.CFG"), crlf_file([
            "2/5", "Y", "My BBS", "Jo Sysop", "door32.sys", "/var/bbs/node1/", "NOLOG",
            "BULLETIN.TXT", "BULLETIN.ANS", "Tarvolin", "Have fun!", "UTF8", "4"]))

    def test_door32_setting_in_any_letter_case_is_listed_and_stored(self):
        r = self.run_setup(["--help"])
        self.assertIn(b"DOOR32 = the handle DOOR32.SYS names", r.stdout)
        r = self.run_setup(["--port=door32", "--bbs-name=B", "--sysop-name=S", "--drop-file=DOOR32.SYS",
                            "--write"])
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(self.dir.read("TARVOLIN.CFG").split(b"\r\n")[0], b"DOOR32")

    def test_scripted_install_refuses_bad_values_and_writes_nothing(self):
        for args in (["--port=5"], ["--port=3F8/4"], ["--port=2/x"], ["--port=DOOR33"], ["--multinode=maybe"],
                     ["--games=three"], ["--games=-1"], ["--drop-file=USER.DAT"], ["--charset=latin1"],
                     ["--banner=" + "x" * 51], ["--colour=red"], []):
            with self.subTest(args=args):
                r = self.run_setup(["--bbs-name=B", "--sysop-name=S"] * (args != []) + args + ["--write"])
                self.assertEqual(r.returncode, 2)
                self.assertFalse(self.dir.exists("TARVOLIN.CFG"))

    def test_questions_offer_the_current_values_and_recheck_answers(self):
        self.dir.write("TARVOLIN.CFG", config_lines(port="1", games=3))
        answers = "\n".join([
            "9", "/dev/ttyUSB0",      # a port of no known form, then a device path
            "", "", "New Sysop", "",  # keep multi-node, BBS name; a new sysop; keep drop file
            "-",                      # the drop file's directory: the door's own
            "x", "n",                 # log: not Y/N, then N
            "-", "", "", "",          # no plain bulletin; keep the rest
            "none", "",               # character set refused, then kept
            "lots", "7"]) + "\n"
        r = self.run_setup([], answers)
        self.assertEqual(r.returncode, 0, r.stdout)
        out = r.stdout.decode("latin-1")
        self.assertIn("[1]: ", out)
        self.assertIn("Caller's character set: CP437 or UTF8\n  [CP437]: ", out)
        self.assertIn("Answer Y or N.", out)
        self.assertIn("Give a whole number from 0 to 999.", out)
        self.assertEqual(self.dir.read("TARVOLIN.CFG"), crlf_file([
            "/dev/ttyUSB0", "N", "TEST BBS", "New Sysop", "DOOR.SYS", "", "NOLOG", "",
            "BULLETIN.ANS", "Tarvolin", "Welcome, tester!", "CP437", "7"]))

    def test_reads_the_lines_the_door_reads(self):
        # Line ends of every kind the door takes (CR LF, CR alone, LF alone),
        # values with blanks around them, as the door strips them, and a
        # UTF-8 byte-order mark before the first line, which the door ignores.
        ends = ["\r\n", "\n", "\r"]
        values = ["2/5", " Y ", "TEST BBS", "Test Sysop", "DOOR.SYS", "", "LOG", "BULLETIN.TXT",
                  "BULLETIN.ANS", "Tarvolin", "Welcome, tester!", "CP437", " 3 "]
        self.dir.write("TARVOLIN.CFG", b"\xef\xbb\xbf" + "".join(v + ends[i % 3] for i, v in enumerate(values)).encode())
        r = self.run_setup(["--games=5", "--write"])
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(self.dir.read("TARVOLIN.CFG"), crlf_file([
            "2/5", "Y", "TEST BBS", "Test Sysop", "DOOR.SYS", "", "LOG", "BULLETIN.TXT",
            "BULLETIN.ANS", "Tarvolin", "Welcome, tester!", "CP437", "5"]))

    def test_file_names_in_capitals_and_without_a_directory(self):
        # The door reads its command line in capitals: TARVOLIN node3.cfg
        # opens NODE3.CFG, which is the name written.
        r = self.run_setup(["--file=node3.cfg", "--bbs-name=B", "--sysop-name=S", "--write"])
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn(b"node3.cfg is written as NODE3.CFG", r.stdout)
        self.assertEqual(sorted(os.listdir(self.dir.path)), ["NODE3.CFG"])
        self.assertEqual(self.dir.read("NODE3.CFG").split(b"\r\n")[2], b"B")
        # An existing file is found under the same name.
        r = self.run_setup(["--file=Node3.Cfg", "--games=9", "--write"])
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(self.dir.read("NODE3.CFG").split(b"\r\n")[2:13:10], [b"B", b"9"])
        os.mkdir(os.path.join(self.dir.path, "nodes"))
        for name in ("nodes/NODE4.CFG", "/tmp/NODE4.CFG", "./NODE4.CFG"):
            with self.subTest(name=name):
                r = self.run_setup(["--file=" + name, "--bbs-name=B", "--sysop-name=S", "--write"])
                self.assertEqual(r.returncode, 2)
                self.assertIn(b"give a name without a directory", r.stderr)
                self.assertFalse(os.path.exists(os.path.join(self.dir.path, "nodes", "NODE4.CFG")))
                self.assertFalse(os.path.exists(os.path.join(self.dir.path, "NODE4.CFG")))

    def test_end_of_input_cancels_without_writing(self):
        self.dir.write("TARVOLIN.CFG", config_lines())
        before = self.dir.read("TARVOLIN.CFG")
        r = self.run_setup([], "3\nY\n")
        self.assertEqual(r.returncode, 1)
        self.assertEqual(self.dir.read("TARVOLIN.CFG"), before)

    def test_door_without_arguments_hands_over_to_the_setup_program(self):
        os.symlink(harness.SETUP, os.path.join(self.dir.path, "TV_SETUP.COM"))
        answers = "\n0\nN\nDoor BBS\nDoor Sysop\n" + "\n" * 9
        for args in ([], ["setup"]):
            with self.subTest(args=args):
                r = subprocess.run([harness.DOOR] + args, input=answers.encode(), capture_output=True,
                                   cwd=self.dir.path, timeout=10)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertIn(b"Tarvolin setup", r.stdout)
                lines = self.dir.read("TARVOLIN.CFG").split(b"\r\n")
                self.assertEqual(lines[2:4], [b"Door BBS", b"Door Sysop"])
                os.remove(os.path.join(self.dir.path, "TARVOLIN.CFG"))


if __name__ == "__main__":
    harness.main()
