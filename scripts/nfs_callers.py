"""The callers of one host in scripts/nfs-two-hosts.sh, and the checks of
the shared door directory afterwards. Runs inside the test's QEMU guest,
with the door directory mounted over NFS at --dir.

  nfs_callers.py --dir /srv/door prepare                                    an empty door directory
  nfs_callers.py --door D --dir /mnt --host 1 --nodes 6 --calls 2 play      new players, one jump each
  nfs_callers.py --door D --dir /mnt --host 1 --nodes 6 --calls 2 fail      calls that meet a held player file
  nfs_callers.py --door D --dir /mnt --host 1 --label nolock refused        a multi-node call on a lock-less mount
  nfs_callers.py --dir /srv/door --hosts 2 --nodes 6 --calls 2 --label L check   the files afterwards

play and fail print a line of JSON (calls, clean ends); refused and check
print a verdict line starting with PASS or FAIL. The exit status is 0 when
all went as expected."""

import argparse
import concurrent.futures
import json
import re
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
import harness  # noqa: E402
from harness import FIRST_JUMP, call_on_pty, config_lines, door_sys, player_records  # noqa: E402
from fault_support import champion_bytes  # noqa: E402

# Software emulation is slow: every wait gets this long.
WAIT = 180
ROUNDS = 2
# Where the doors' complaints to the BBS go (standard error).
DOOR_ERRORS = None


class Directory:
    """The door directory as harness.call_on_pty expects it."""

    def __init__(self, path):
        self.path = path

    def write(self, name, lines):
        with open(os.path.join(self.path, name), "wb") as f:
            f.write(harness.crlf_file(lines))


def player_name(host, node, call):
    return "H%d N%d C%d" % (host, node, call)


def node_config(door_dir, host, node, multinode="Y", call=None):
    """NODE<h><n>.CFG, with the node's own drop-file directory; for one of
    several calls at once on the node, NODE<h><n>-<c>.CFG with a directory
    of that call's. Returns the configuration's name and the drop file's path."""
    suffix = "" if call is None else "-%d" % call
    config = "NODE%d%d%s.CFG" % (host, node, suffix)
    lines = config_lines(multinode=multinode, games=3)
    lines[5] = "node%d%d%s/" % (host, node, suffix)
    door_dir.write(config, lines)
    os.makedirs(os.path.join(door_dir.path, lines[5]), exist_ok=True)
    return config, lines[5] + "DOOR.SYS"


def expect_key(caller, text, key):
    caller.expect(text, timeout=WAIT)
    caller.settle()
    caller.send_answered(key, retry_after=10)


def game_call(door_dir, host, node, name):
    """One call: a game of one jump, then back to the BBS; the exit status."""
    config, drop_file = node_config(door_dir, host, node)
    door_dir.write(drop_file, door_sys(name=name))
    caller = call_on_pty(door_dir, [config], stderr=DOOR_ERRORS)
    try:
        expect_key(caller, "Press any key to continue...", "x")
        expect_key(caller, "[4] Don't Play", "1")
        caller.expect("Todays Score = ", timeout=WAIT)
        caller.settle()
        for key in FIRST_JUMP + ["D"]:
            caller.send_answered(key, retry_after=10)
            caller.settle(timeout=WAIT)
        expect_key(caller, "uit Game", "Q")
        expect_key(caller, "View Score Board", "N")
        caller.expect("Closing the Tarvolin Door", timeout=WAIT)
        return caller.finish(timeout=WAIT)
    finally:
        caller.close()


def failing_call(door_dir, host, node, call):
    """A call that reaches the held player file; the exit status."""
    config, drop_file = node_config(door_dir, host, node, call=call)
    door_dir.write(drop_file, door_sys(name=player_name(host, node, call)))
    caller = call_on_pty(door_dir, [config], stderr=DOOR_ERRORS)
    try:
        expect_key(caller, "Press any key to continue...", "x")
        caller.expect("Please notify SYSOP of program failure", timeout=WAIT)
        return caller.finish(timeout=WAIT)
    finally:
        caller.close()


def each_node(args, work):
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.nodes) as pool:
        calls = [pool.submit(work, node) for node in range(1, args.nodes + 1)]
        return [call.result() for call in calls]


def play(args, door_dir):
    def node_calls(node):
        return [game_call(door_dir, args.host, node, player_name(args.host, node, call))
                for call in range(1, args.calls + 1)]
    statuses = [s for node in each_node(args, node_calls) for s in node]
    return {"calls": len(statuses), "clean_ends": statuses.count(0)}


def fail(args, door_dir):
    """As many calls at once as each node had players, all meeting the held
    player file, so that many doors end with error 70 at about one moment."""
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.nodes * args.calls) as pool:
        calls = [pool.submit(failing_call, door_dir, args.host, node, call)
                 for node in range(1, args.nodes + 1) for call in range(1, args.calls + 1)]
        statuses = [call.result() for call in calls]
    return {"calls": len(statuses), "clean_ends": statuses.count(0)}


def refused(args, door_dir):
    """A multi-node call, then a single-node one, on this host's mount."""
    config, drop_file = node_config(door_dir, args.host, 1)
    door_dir.write(drop_file, door_sys(name="REFUSED CALLER"))
    caller = call_on_pty(door_dir, [config], stderr=subprocess.PIPE)
    try:
        status = caller.finish(timeout=WAIT)
        told = caller.proc.stderr.read().decode("latin-1")
    finally:
        caller.close()
    single, drop_file = node_config(door_dir, args.host, 2, multinode="N")
    door_dir.write(drop_file, door_sys(name="SINGLE NODE CALLER"))
    caller = call_on_pty(door_dir, [single])
    try:
        expect_key(caller, "Press any key to continue...", "x")
        expect_key(caller, "[4] Don't Play", "4")
        expect_key(caller, "quit before you play?", "Y")
        single_status = caller.finish(timeout=WAIT)
    finally:
        caller.close()
    return {"status": status, "told": told, "single_node_status": single_status}


def read_file(door_dir, name):
    path = os.path.join(door_dir.path, name)
    if not os.path.exists(path):
        return b""
    with open(path, "rb") as f:
        return f.read()


def check(args, door_dir):
    """The player file, the log and the error file after the rounds and the
    failing calls: a verdict line, and whether it passed."""
    data = read_file(door_dir, "TARVOLIN.DAT")
    records = player_records(data)
    names = sorted(r["name"].rstrip() for r in records)
    expected = sorted(player_name(h, n, c) for h in range(1, args.hosts + 1) for n in range(1, args.nodes + 1)
                      for c in range(1, args.calls + 1))
    points = sum(r["month_score"] for r in records)
    log = read_file(door_dir, "TARVOLIN.LOG")
    entries = re.findall(rb"={58}\r\nIN: [^\r\n]+\r\nOUT: \d\d:\d\d Normal Exit\r\n", log)
    err = read_file(door_dir, "TARVOLIN.ERR")
    err_lines = re.findall(rb"Tarvolin ERROR 70 on \d\d-\d\d-\d{4} at \d\d:\d\d:\d\d\r\n", err)
    champion = read_file(door_dir, "TARVOLIN.CHP")
    best = int.from_bytes(champion[80:84], "little", signed=True) if len(champion) == 92 else None
    want_points, want_entries, want_err = 25 * ROUNDS * len(expected), ROUNDS * len(expected), len(expected)
    passed = (len(data) % 211 == 0 and names == expected and points == want_points
              and len(entries) == want_entries and b"".join(entries) == log
              and len(err_lines) == want_err and b"".join(err_lines) == err and best == 25 * ROUNDS)
    line = ("%s %s: %d of %d players, each once: %s; %d of %d points; %d of %d log entries, all whole: %s; "
            "%d of %d error lines, all whole: %s; best score %s of %d") % (
        "PASS" if passed else "FAIL", args.label, len(set(names) & set(expected)), len(expected),
        "yes" if names == expected else "no", points, want_points, len(entries), want_entries,
        "yes" if b"".join(entries) == log else "no", len(err_lines), want_err,
        "yes" if b"".join(err_lines) == err else "no", best, 25 * ROUNDS)
    return passed, line


def refusal_check(args, door_dir, seen):
    """The multi-node call on the lock-less mount was refused and left its
    line in the error file; the single-node call went on."""
    err = read_file(door_dir, "TARVOLIN.ERR")
    told = seen["told"]
    passed = (seen["status"] == 0 and "Do Not Reach Other Machines" in told and "nolock" in told
              and re.fullmatch(rb"Tarvolin ERROR 75 on \d\d-\d\d-\d{4} at \d\d:\d\d:\d\d\r\n", err) is not None
              and seen["single_node_status"] == 0)
    reason = next((l for l in told.splitlines() if "nolock" in l), "no reason given")
    return passed, "%s %s: multi-node call refused (%s), error file %r, single-node call went on: %s" % (
        "PASS" if passed else "FAIL", args.label, reason.strip(), err.decode("latin-1").strip(),
        "yes" if seen["single_node_status"] == 0 else "no")


def prepare(door_dir):
    """An empty door directory whose champion file saw yesterday's maintenance."""
    for name in os.listdir(door_dir.path):
        path = os.path.join(door_dir.path, name)
        if os.path.isdir(path):
            for inner in os.listdir(path):
                os.unlink(os.path.join(path, inner))
            os.rmdir(path)
        else:
            os.unlink(path)
    with open(os.path.join(door_dir.path, "TARVOLIN.CHP"), "wb") as f:
        f.write(champion_bytes(day=11))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--door")
    parser.add_argument("--dir", required=True)
    parser.add_argument("--host", type=int, default=1)
    parser.add_argument("--hosts", type=int, default=2)
    parser.add_argument("--nodes", type=int, default=6)
    parser.add_argument("--calls", type=int, default=2)
    parser.add_argument("--label", default="")
    parser.add_argument("--door-errors", help="file that collects the doors' standard error")
    parser.add_argument("what", choices=["prepare", "play", "fail", "refused", "check"])
    args = parser.parse_args()
    harness.DOOR = os.path.abspath(args.door) if args.door else None
    door_dir = Directory(args.dir)
    global DOOR_ERRORS
    if args.door_errors:
        DOOR_ERRORS = open(args.door_errors, "ab")
    if args.what == "prepare":
        prepare(door_dir)
        return 0
    if args.what == "check":
        passed, line = check(args, door_dir)
    elif args.what == "refused":
        passed, line = refusal_check(args, door_dir, refused(args, door_dir))
    else:
        result = {"play": play, "fail": fail}[args.what](args, door_dir)
        passed, line = result["clean_ends"] == result["calls"], json.dumps(result)
    print(line, flush=True)
    return 0 if passed else 1


if __name__ == "__main__":
    sys.exit(main())
