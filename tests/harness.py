"""Runs the built door as a process, the way a BBS or a sysop would, and
plays the caller's side: on a pty (stdio), on a serial pty pair, or on a
telnet socket. Only the Python standard library is used."""

import argparse
import glob
import os
import pty
import re
import select
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
import unittest

ESC = b"\x1b"
ANSI_SEQUENCE = re.compile(rb"\x1b\[[0-9;?]*[A-Za-z]")
IAC, DONT, DO, WONT, WILL, SB, SE = 255, 254, 253, 252, 251, 250, 240
TELOPT_ECHO, TELOPT_SGA, TELOPT_TTYPE, TELOPT_NAWS = 1, 3, 24, 31

# Paths of the programs under test, set from the command line.
DOOR = None
SETUP = None
# The moment every call starts at (faketime's clock runs on from it).
CALL_TIME = "2026-12-12 21:04:00"


def main():
    """Reads --door and --setup, then runs the unittest cases of the caller."""
    global DOOR, SETUP
    parser = argparse.ArgumentParser()
    parser.add_argument("--door", required=True)
    parser.add_argument("--setup", required=True)
    args, rest = parser.parse_known_args()
    DOOR = os.path.abspath(args.door)
    SETUP = os.path.abspath(args.setup)
    program = unittest.main(argv=[sys.argv[0]] + rest, verbosity=2, exit=False)
    result = program.result
    # A skipped test has checked nothing: the run fails, so that a missing
    # tool or right shows up instead of passing quietly.
    if result.skipped:
        print("%d test(s) skipped: the run fails" % len(result.skipped), file=sys.stderr)
    sys.exit(0 if result.wasSuccessful() and not result.skipped else 1)


def crlf_file(lines):
    return b"".join(line.encode("latin-1") + b"\r\n" for line in lines)


def config_lines(port="0", multinode="N", drop_file="DOOR.SYS", games=2):
    """The 13 lines of TARVOLIN.CFG for a test BBS."""
    return [port, multinode, "TEST BBS", "Test Sysop", drop_file, "", "LOG",
            "BULLETIN.TXT", "BULLETIN.ANS", "Tarvolin", "Welcome, tester!", "CP437",
            str(games)]


def door_sys(name="Sample Caller", port="COM1:", baud="2400", minutes=45, graphics="GR"):
    """A 52-line DOOR.SYS as PCBoard-style BBS packages write it."""
    lines = [""] * 52
    lines[0], lines[1], lines[9], lines[18], lines[19] = port, baud, name, str(minutes), graphics
    return lines


def door32_sys(comm_type, handle, name="Telnet Caller", baud="38400", minutes=30, emulation=1):
    """An 11-line DOOR32.SYS."""
    return [str(comm_type), str(handle), baud, "Test BBS", "1", name, "TCALLER", "100",
            str(minutes), str(emulation), "1"]


class DoorDir:
    """A fresh door directory: configuration, drop file, data files."""

    def __init__(self):
        self.path = tempfile.mkdtemp(prefix="tarvolin-e2e-")

    def cleanup(self):
        shutil.rmtree(self.path, ignore_errors=True)

    def write(self, name, data):
        if isinstance(data, list):
            data = crlf_file(data)
        with open(os.path.join(self.path, name), "wb") as f:
            f.write(data)

    def read(self, name):
        with open(os.path.join(self.path, name), "rb") as f:
            return f.read()

    def exists(self, name):
        return os.path.exists(os.path.join(self.path, name))


def faketime_library():
    """Debian's libfaketime, preloaded so that the door itself (not a
    wrapper around it) is the process the test signals and waits for."""
    for path in glob.glob("/usr/lib/*/faketime/libfaketime.so.1") + ["/usr/lib/faketime/libfaketime.so.1"]:
        if os.path.exists(path):
            return path
    raise unittest.SkipTest("faketime is not installed (scripts/install-deps.sh installs it)")


def door_env(when=CALL_TIME):
    """The environment of a door whose clock starts at `when` and runs on."""
    env = dict(os.environ)
    env["LD_PRELOAD"] = faketime_library()
    env["FAKETIME"] = "@" + when
    env["DONT_FAKE_MONOTONIC"] = "1"
    return env


class Caller:
    """The caller's end of a running door: bytes in both directions, and the
    text the door has shown since the last key (escape sequences removed)."""

    def __init__(self, proc, fd, telnet=False):
        self.proc = proc
        self.fd = fd
        self.telnet = telnet
        self.raw = b""        # every byte the door sent
        self.unread = b""     # text since the last mark, escapes removed
        self.pending = b""    # bytes of an escape or telnet sequence cut by a read
        self.negotiation = b""

    def _take(self, data):
        self.raw += data
        data = self.pending + data
        self.pending = b""
        if self.telnet:
            data = self._strip_telnet(data)
        cut = data.rfind(ESC)
        if cut >= 0 and not ANSI_SEQUENCE.match(data, cut) and len(data) - cut < 16:
            data, self.pending = data[:cut], data[cut:]
        self.unread += ANSI_SEQUENCE.sub(b"", data)

    def _strip_telnet(self, data):
        out = bytearray()
        i = 0
        while i < len(data):
            b = data[i]
            if b != IAC:
                out.append(b)
                i += 1
            elif i + 1 >= len(data):
                self.pending = data[i:]
                break
            elif data[i + 1] == IAC:
                out.append(IAC)
                i += 2
            elif data[i + 1] in (WILL, WONT, DO, DONT):
                if i + 2 >= len(data):
                    self.pending = data[i:]
                    break
                self.negotiation += data[i:i + 3]
                i += 3
            else:
                self.negotiation += data[i:i + 2]
                i += 2
        return bytes(out)

    def pump(self, seconds):
        """Collects what the door sends for up to `seconds`; False at its end."""
        end = time.monotonic() + seconds
        if self.fd < 0:
            time.sleep(seconds)
            return False
        while True:
            left = end - time.monotonic()
            if left <= 0:
                return True
            ready, _, _ = select.select([self.fd], [], [], min(left, 0.05))
            if not ready:
                continue
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                return False
            if not data:
                return False
            self._take(data)

    def expect(self, text, timeout=10):
        """Waits until the door has shown `text` since the last mark; the
        text up to it is consumed."""
        want = text.encode("latin-1") if isinstance(text, str) else text
        end = time.monotonic() + timeout
        while want not in self.unread:
            if time.monotonic() > end or not self.pump(0.05):
                if want in self.unread:
                    break
                raise AssertionError("door never showed %r; last text: %r" % (want, self.unread[-400:]))
        self.unread = self.unread[self.unread.index(want) + len(want):]

    def send(self, data):
        if isinstance(data, str):
            data = data.encode("latin-1")
        os.write(self.fd, data)

    def key(self, wait_for, data):
        """Waits for `wait_for` on the screen and for the door to fall
        quiet (it throws away keys typed ahead), then presses `data`."""
        self.expect(wait_for)
        self.settle()
        self.send_answered(data)

    def send_answered(self, data, retry_after=3.0):
        """Sends a key and waits for the door's first answer to it. A key
        that got no answer at all was thrown away as typed ahead (the door
        was slow to reach its key wait) and is sent again."""
        for _ in range(3):
            before = len(self.raw)
            self.send(data)
            end = time.monotonic() + retry_after
            while len(self.raw) == before and time.monotonic() < end:
                if not self.pump(0.05):
                    return
            if len(self.raw) > before:
                return

    def settle(self, quiet=0.1, timeout=5):
        """Waits until the door has sent nothing for `quiet` seconds."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            before = len(self.raw)
            if not self.pump(quiet) or len(self.raw) == before:
                return

    def press(self, data):
        """Presses a key whose answer has no text of its own to wait for (a
        cursor move): waits for the door's answer, then for quiet."""
        self.send_answered(data)
        self.settle()

    def play(self, keys):
        for k in keys:
            self.press(k)

    def first_jump(self):
        """From the banner of a door without a picture: the menu, a new
        game, and its first jump."""
        self.key("Press any key to continue...", "x")
        self.key("[4] Don't Play", "1")
        self.expect("Todays Score = ")
        self.settle()
        self.play(FIRST_JUMP)

    def finish(self, timeout=10):
        """Lets the door run to its end; returns its exit status."""
        end = time.monotonic() + timeout
        while self.proc.poll() is None and time.monotonic() < end:
            if not self.pump(0.05):
                time.sleep(0.02)
        try:
            return self.proc.wait(max(0.1, end - time.monotonic()))
        except subprocess.TimeoutExpired:
            self.kill()
            raise AssertionError("the door did not end; last text: %r" % self.unread[-400:])

    def hang_up(self):
        os.close(self.fd)
        self.fd = -1

    def kill(self):
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGKILL)
            self.proc.wait()

    def close(self):
        self.kill()
        if self.fd >= 0:
            os.close(self.fd)
            self.fd = -1


def call_on_pty(door_dir, args, when=CALL_TIME, stderr=subprocess.DEVNULL, pass_fds=(), term=None, env=None):
    """Starts the door with a pty as its standard input and output (the
    caller, or the sysop's terminal): how BBS packages run native doors.
    `pass_fds` are inherited under their own numbers; `term` sets TERM;
    `env` replaces the environment of a clock started at `when`."""
    master, slave = pty.openpty()
    os.set_blocking(master, True)
    env = dict(env) if env is not None else door_env(when)
    if term:
        env["TERM"] = term
    proc = subprocess.Popen([DOOR] + list(args), stdin=slave, stdout=slave, stderr=stderr,
                            cwd=door_dir.path, env=env, pass_fds=pass_fds, start_new_session=True)
    os.close(slave)
    return Caller(proc, master)


class PipeCaller(Caller):
    """A caller on the door's standard input and output as two pipes."""

    def __init__(self, proc, out_fd, in_fd):
        super().__init__(proc, out_fd)
        self.in_fd = in_fd

    def send(self, data):
        os.write(self.in_fd, data.encode("latin-1") if isinstance(data, str) else data)

    def close(self):
        super().close()
        if self.in_fd >= 0:
            os.close(self.in_fd)
            self.in_fd = -1


def call_on_pipes(door_dir, args, when=CALL_TIME):
    """Starts the door with the caller on pipes as standard input and output."""
    in_r, in_w = os.pipe()
    out_r, out_w = os.pipe()
    proc = subprocess.Popen([DOOR] + list(args), stdin=in_r, stdout=out_w, stderr=subprocess.DEVNULL,
                            cwd=door_dir.path, env=door_env(when), start_new_session=True)
    os.close(in_r)
    os.close(out_w)
    return PipeCaller(proc, out_r, in_w)


def call_on_socket(door_dir, args, door_end, caller_end, when=CALL_TIME):
    """Starts the door with `door_end` of a socket pair inherited under its
    own number (named in DOOR32.SYS) as the caller's telnet connection."""
    handle = door_end.fileno()
    proc = subprocess.Popen([DOOR] + list(args), stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            cwd=door_dir.path, env=door_env(when), pass_fds=(handle,),
                            start_new_session=True)
    door_end.close()
    fd = os.dup(caller_end.fileno())
    caller_end.close()
    return Caller(proc, fd, telnet=True)


def player_records(data):
    """Splits TARVOLIN.DAT into its 211-byte records, decoded."""
    records = []
    for n in range(len(data) // 211):
        r = data[n * 211:(n + 1) * 211]
        records.append({
            "name": r[0:30].decode("latin-1"),
            "month_score": struct.unpack_from("<i", r, 30)[0],
            "day_scores": list(struct.unpack_from("<32i", r, 34)),
            "last_visit": r[162:172].decode("latin-1"),
            "games_played": struct.unpack_from("<h", r, 172)[0],
            "spare_a": struct.unpack_from("<h", r, 174)[0],
            "games_left": struct.unpack_from("<h", r, 176)[0],
            "spare_b": struct.unpack_from("<h", r, 178)[0],
            "play_record": r[180:211].decode("latin-1"),
            "bytes": r,
        })
    return records


def player_record_bytes(name, month_score, day_scores, last_visit, games_played, games_left,
                        play_record):
    """A 211-byte player record built field by field."""
    slots = [0] * 32
    for day, score in day_scores.items():
        slots[day] = score
    return (name.encode("latin-1").ljust(30, b" ") + struct.pack("<i", month_score)
            + struct.pack("<32i", *slots) + last_visit.encode("latin-1")
            + struct.pack("<hhhh", games_played, 0, games_left, 0)
            + play_record.encode("latin-1"))


def log_entry(user, baud, mode, when_in, when_out, reason, date="12-12-2026"):
    return crlf_file(["=" * 58, "IN: %s %s %s %s %s" % (user, when_in, date, baud, mode),
                      "OUT: %s %s" % (when_out, reason)])


# The moves of a game from the starting position (the cursor starts on the
# centre hole): two jumps, each worth 25 points.
FIRST_JUMP = ["8", "8", " ", "2", "2", " "]         # from above the centre into it
SECOND_JUMP = ["8", "6", "6", " ", "4", "4", " "]   # along row 9 into the emptied hole
