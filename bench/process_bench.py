"""Whole-process measurements of the built door, each against a yardstick
run at the same time: the processor time of a door waiting at the main
menu (against a loop that never waits), the time from exec to the banner's
first byte and the peak memory at the menu (against a trivial C program),
and the write() calls the
caller's bytes arrive in (with a preloaded write counter). Prints one JSON
object. Uses the whole-program tests' harness for the caller's side."""

import argparse
import itertools
import json
import os
import pty
import select
import shlex
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
import harness  # noqa: E402
from harness import Caller, PipeCaller, crlf_file, door_sys  # noqa: E402

IDLE_SECONDS = 30.0
BUSY_SECONDS = 3.0
START_RUNS = 30
MEMORY_RUNS = 5
MENU = "[4] Don't Play"
BANNER_KEY = "Press any key to continue..."

# The same board as line_bytes: caller on stdio, DOOR.SYS, colour, CP437.
CONFIG = ["0", "N", "BENCH BBS", "Bench Sysop", "DOOR.SYS", "", "LOG", "BULLETIN.TXT",
          "BULLETIN.ANS", "Tarvolin", "Welcome to the bench!", "CP437", "3"]


def door_dir(port="0"):
    path = tempfile.mkdtemp(prefix="tarvolin-bench-")
    lines = list(CONFIG)
    lines[0] = port
    with open(os.path.join(path, "TARVOLIN.CFG"), "wb") as f:
        f.write(crlf_file(lines))
    with open(os.path.join(path, "DOOR.SYS"), "wb") as f:
        f.write(crlf_file(door_sys(name="Bench Caller", port="COM1:", baud="2400", minutes=45)))
    return path


def plain_env(**extra):
    """The door's environment: the real clock (no faketime, whose clock
    calls would cost processor time of their own)."""
    env = {k: v for k, v in os.environ.items() if k not in ("LD_PRELOAD", "FAKETIME")}
    env.update(extra)
    return env


def cpu_seconds(pid):
    """User plus system time of a process: from /proc/<pid>/stat (clock
    ticks) and /proc/<pid>/schedstat (nanoseconds); the larger of the two."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = int(fields[11]) + int(fields[12])
    from_stat = ticks / os.sysconf("SC_CLK_TCK")
    try:
        with open("/proc/%d/schedstat" % pid) as f:
            from_sched = int(f.read().split()[0]) / 1e9
    except OSError:
        from_sched = from_stat
    return from_stat, from_sched


_servers = itertools.count()


class Tmux:
    """A terminal of 80 x 25 run by a tmux server of our own."""

    def __init__(self, command):
        self.socket = "tarvolin-bench-%d-%d" % (os.getpid(), next(_servers))
        self.run("new-session", "-d", "-x", "80", "-y", "25", command)
        self.pid = int(self.run("list-panes", "-F", "#{pane_pid}").split()[0])
        self.server = int(self.run("display-message", "-p", "#{pid}").strip())

    def run(self, *args):
        return subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null"] + list(args),
                              check=True, capture_output=True, text=True).stdout

    def wait_for(self, text, timeout=15):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if text in self.run("capture-pane", "-p"):
                return
            time.sleep(0.05)
        raise RuntimeError("the sysop's terminal never showed %r" % text)

    def close(self):
        for pid in (self.pid, self.server):
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass


class IdleDoor:
    """A door started one way and driven to its main menu."""

    def __init__(self, name):
        self.name = name
        self.caller = None
        self.tmux = None
        self.dirs = []
        self.keep = []

    @property
    def pid(self):
        return self.tmux.pid if self.tmux else self.caller.proc.pid

    def drain(self):
        if self.caller and self.caller.fd >= 0:
            self.caller.pump(0)

    def close(self):
        if self.tmux and self.caller:
            os.close(self.caller.fd)  # the door itself ends with its tmux
        elif self.caller:
            self.caller.close()
        if self.tmux:
            self.tmux.close()
        for fd in self.keep:
            os.close(fd)
        for d in self.dirs:
            shutil.rmtree(d, ignore_errors=True)


def start_stdio_pipe(door):
    idle = IdleDoor("caller on stdio, stdin a pipe")
    d = door_dir()
    idle.dirs.append(d)
    in_r, in_w = os.pipe()
    out_r, out_w = os.pipe()
    proc = subprocess.Popen([door, "TARVOLIN.CFG"], stdin=in_r, stdout=out_w, stderr=subprocess.DEVNULL,
                            cwd=d, env=plain_env(), start_new_session=True)
    os.close(in_r)
    os.close(out_w)
    idle.caller = PipeCaller(proc, out_r, in_w)
    idle.caller.key(BANNER_KEY, "x")
    idle.caller.expect(MENU)
    return idle


def start_stdio_pty(door):
    idle = IdleDoor("caller on stdio, a pty")
    d = door_dir()
    idle.dirs.append(d)
    master, slave = pty.openpty()
    proc = subprocess.Popen([door, "TARVOLIN.CFG"], stdin=slave, stdout=slave, stderr=subprocess.DEVNULL,
                            cwd=d, env=plain_env(), start_new_session=True)
    os.close(slave)
    idle.caller = Caller(proc, master)
    idle.caller.key(BANNER_KEY, "x")
    idle.caller.expect(MENU)
    return idle


def start_serial_pty(door):
    """The caller on a pty named as the serial device (configuration line
    1), the sysop's console drawn on a terminal (tmux), as asked for with
    the command line's CONSOLE."""
    idle = IdleDoor("caller on a serial pty, sysop's console in tmux")
    master, slave = pty.openpty()
    idle.keep.append(slave)
    d = door_dir(port=os.ttyname(slave))
    idle.dirs.append(d)
    idle.tmux = Tmux("cd %s && exec env -u LD_PRELOAD %s TARVOLIN.CFG CONSOLE" % (shlex.quote(d),
                                                                                  shlex.quote(door)))
    idle.caller = Caller(None, master)
    idle.caller.key(BANNER_KEY, "x")
    idle.caller.expect(MENU)
    idle.tmux.wait_for(MENU)
    return idle


def start_local(door):
    idle = IdleDoor("local mode, sysop's terminal in tmux")
    d = door_dir()
    idle.dirs.append(d)
    idle.tmux = Tmux("cd %s && exec env -u LD_PRELOAD %s TARVOLIN.CFG LOCAL" % (shlex.quote(d), shlex.quote(door)))
    idle.tmux.wait_for(BANNER_KEY)
    time.sleep(0.2)
    idle.tmux.run("send-keys", "x")
    idle.tmux.wait_for(MENU)
    return idle


def measure_idle(door, busy_loop):
    """All ways at once: each door's processor time over the same 30 s of
    wall time, and a busy loop's share of a processor during them."""
    doors = []
    try:
        for start in (start_stdio_pipe, start_stdio_pty, start_serial_pty, start_local):
            doors.append(start(door))
        time.sleep(0.5)  # let every door reach its key wait
        before = [(cpu_seconds(d.pid), time.monotonic()) for d in doors]
        busy = None
        end = time.monotonic() + IDLE_SECONDS
        while time.monotonic() < end:
            if busy is None and time.monotonic() > end - IDLE_SECONDS / 2:
                busy = subprocess.Popen([busy_loop, str(BUSY_SECONDS)], stdout=subprocess.PIPE, text=True)
            for d in doors:
                d.drain()
            time.sleep(0.2)
        after = [(cpu_seconds(d.pid), time.monotonic()) for d in doors]
        busy_wall, busy_cpu = (float(x) for x in busy.communicate()[0].split())
        results = []
        for d, (cpu0, t0), (cpu1, t1) in zip(doors, before, after):
            stat_s, sched_s = cpu1[0] - cpu0[0], cpu1[1] - cpu0[1]
            results.append({"name": d.name, "wall_s": t1 - t0, "cpu_s": max(stat_s, sched_s),
                            "cpu_stat_s": stat_s, "cpu_schedstat_s": sched_s})
        return {"doors": results, "busy_wall_s": busy_wall, "busy_cpu_s": busy_cpu}
    finally:
        for d in doors:
            d.close()


def first_byte_seconds(argv, cwd, stdin_fd):
    """Seconds from spawning `argv` to the first byte on its standard output."""
    out_r, out_w = os.pipe()
    here = os.getcwd()
    os.chdir(cwd)
    try:
        start = time.perf_counter()
        pid = os.posix_spawn(argv[0], argv, plain_env(), file_actions=[
            (os.POSIX_SPAWN_DUP2, stdin_fd, 0), (os.POSIX_SPAWN_DUP2, out_w, 1),
            (os.POSIX_SPAWN_OPEN, 2, "/dev/null", os.O_WRONLY, 0)])
        os.close(out_w)
        ready, _, _ = select.select([out_r], [], [], 10)
        taken = time.perf_counter() - start
        first = os.read(out_r, 1) if ready else b""
    finally:
        os.chdir(here)
    more = b""
    if first and argv[0].endswith("TARVOLIN"):
        # The rest of the banner, to make sure the first byte was its own.
        end = time.monotonic() + 5
        while b"Door Game" not in more and time.monotonic() < end:
            if select.select([out_r], [], [], 0.1)[0]:
                more += os.read(out_r, 4096)
    os.kill(pid, signal.SIGKILL)
    os.waitpid(pid, 0)
    os.close(out_r)
    if not first:
        raise RuntimeError("%s wrote nothing" % argv[0])
    return taken, first + more


def measure_start(door, trivial):
    d = door_dir()
    in_r, in_w = os.pipe()  # the caller's side stays open and silent
    try:
        door_times, trivial_times = [], []
        for run in range(START_RUNS + 3):
            dt, shown = first_byte_seconds([door, "TARVOLIN.CFG"], d, in_r)
            tt, _ = first_byte_seconds([trivial], d, in_r)
            if b"Tarvolin Door Game" not in shown:
                raise RuntimeError("the door's first bytes were not its banner: %r" % shown[:80])
            if run >= 3:  # the first runs load the programs into the cache
                door_times.append(dt)
                trivial_times.append(tt)
        return {"door_s": statistics.median(door_times), "trivial_s": statistics.median(trivial_times),
                "runs": START_RUNS, "banner_start": shown[:16].decode("latin-1")}
    finally:
        os.close(in_r)
        os.close(in_w)
        shutil.rmtree(d, ignore_errors=True)


def peak_resident_kib(pid):
    """The process's peak resident set so far (VmHWM), in KiB."""
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise RuntimeError("no VmHWM for process %d" % pid)


def measure_memory(door, trivial):
    """Peak resident memory of a door waiting at the main menu (caller on
    stdio pipes), the largest of a few calls, against the trivial program
    waiting after its byte."""
    doors, trivials = [], []
    for _ in range(MEMORY_RUNS):
        idle = start_stdio_pipe(door)
        try:
            idle.caller.settle()
            doors.append(peak_resident_kib(idle.pid))
        finally:
            idle.close()
        proc = subprocess.Popen([trivial, "wait"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                env=plain_env())
        proc.stdout.read(1)
        trivials.append(peak_resident_kib(proc.pid))
        proc.stdin.close()
        proc.wait()
        proc.stdout.close()
    return {"door_kib": max(doors), "trivial_kib": max(trivials), "runs": MEMORY_RUNS}


def count_writes(door, counter):
    """A caller on a pty with the write counter preloaded: the writes to
    standard output for each screen of line_bytes."""
    d = door_dir()
    log = os.path.join(d, "writes.log")
    master, slave = pty.openpty()
    proc = subprocess.Popen([door, "TARVOLIN.CFG"], stdin=slave, stdout=slave, stderr=subprocess.DEVNULL,
                            cwd=d, env=plain_env(LD_PRELOAD=counter, WRITE_COUNTER_LOG=log),
                            start_new_session=True)
    os.close(slave)
    c = Caller(proc, master)

    def mark():
        c.settle(quiet=0.2)
        with open(log) as f:
            writes = [line.split() for line in f]
        return len(writes), len(c.raw), writes

    try:
        c.expect(BANNER_KEY)
        marks = [mark()]
        steps = [("x", MENU), ("1", "Todays Score"), ("R", "Todays Score")]
        for key, shows in steps:
            c.send(key)
            c.expect(shows)
            marks.append(mark())
        for key in ["8", "8", " ", "2", "2", " "]:
            c.press(key)
        marks.append(mark())
        segments = []
        for (n0, b0, _), (n1, b1, writes) in zip(marks, marks[1:]):
            part = writes[n0:n1]
            segments.append({"writes": len(part), "empty_writes": sum(1 for w in part if w[1] == "0"),
                             "vector_writes": sum(1 for w in part if w[0] != "write"),
                             "written_bytes": sum(int(w[1]) for w in part), "received_bytes": b1 - b0,
                             "hex": c.raw[b0:b1].hex()})
        return {"segments": segments}
    finally:
        c.close()
        shutil.rmtree(d, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--door", required=True)
    parser.add_argument("--trivial", required=True)
    parser.add_argument("--busy-loop", required=True)
    parser.add_argument("--write-counter", required=True)
    args = parser.parse_args()
    door = os.path.abspath(args.door)
    harness.DOOR = door
    trivial = os.path.abspath(args.trivial)
    result = {"start": measure_start(door, trivial), "memory": measure_memory(door, trivial),
              "writes": count_writes(door, os.path.abspath(args.write_counter)),
              "idle": measure_idle(door, os.path.abspath(args.busy_loop))}
    json.dump(result, sys.stdout, indent=1)
    print()


if __name__ == "__main__":
    main()
