"""What the fault, bad-input and many-node tests share: a scripted call,
data files made field by field, and checks of the activity log."""

import os
import pty
import re
import resource
import struct
import subprocess

import harness
from harness import Caller, FIRST_JUMP, door_env, player_record_bytes

# A scripted call of every kind of key wait: the banner, the opening
# picture, the menu, the score card, a game of one jump, the replay panel
# and the game-over panel. Each step: the text the door shows, then the key.
PICTURE = b"\x1b[2J\x1b[1;33mTEST PICTURE\r\n"
SCRIPT = ([("Press any key to continue...", "x"), ("TEST PICTURE", "x"), ("[4] Don't Play", "2"),
           ("Press any key to continue...", "x"), ("[4] Don't Play", "1"), ("Todays Score = ", FIRST_JUMP[0])]
          + [(None, k) for k in FIRST_JUMP[1:]]
          + [(None, "D"), ("uit Game", "Q"), ("View Score Board", "N")])
# A hang-up at the banner ends the call before the caller's record is
# loaded; the opening picture's wait does not look at the line, so a hang-up
# there is noticed at the menu, with the record loaded.
FIRST_WAIT_WITH_RECORD = 1
# The wait at which the game has begun, and the one after the jump is made.
FIRST_WAIT_IN_GAME = 5
FIRST_WAIT_AFTER_JUMP = 5 + len(FIRST_JUMP)
LOG_ENTRY = re.compile(rb"={58}\r\nIN: [^\r\n]+\r\nOUT: \d\d:\d\d [^\r\n]+\r\n")


def champion_bytes(best_name="Nobody", best_score=0, day=12, date="12-01-2026"):
    """A champion file whose maintenance has run today (day 12 of December)."""
    def text(value, width):
        return value.encode("latin-1").ljust(width, b" ")
    return (struct.pack("<HH", 0, 0) + text("Nobody", 30) + struct.pack("<i", 0) + text(date, 10)
            + struct.pack("<h", 0) + text(best_name, 30) + struct.pack("<ihhHH", best_score, day, day, 0, 0))


def log_entries(data):
    """The log's entries; fails unless it is made of whole three-line entries."""
    entries = LOG_ENTRY.findall(data)
    if b"".join(entries) != data:
        raise AssertionError("the log holds more than whole entries: %r" % data)
    return entries


def start_door(door_dir, args, limit_file_size=None, env=None, stderr=subprocess.DEVNULL):
    """The door on a pty, optionally under a file-size limit (the BBS's
    `ulimit -f`); the signal for a file too large is left at its default,
    as a shell would leave it."""
    def limits():
        if limit_file_size is not None:
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit_file_size, limit_file_size))
    master, slave = pty.openpty()
    proc = subprocess.Popen([harness.DOOR] + list(args), stdin=slave, stdout=slave,
                            stderr=stderr, cwd=door_dir.path, env=env or door_env(),
                            start_new_session=True, preexec_fn=limits, restore_signals=True)
    os.close(slave)
    return Caller(proc, master)


def run_script(caller, steps):
    for wait_for, key in steps:
        if wait_for is None:
            caller.press(key)
        else:
            caller.key(wait_for, key)


def returning_players(count):
    """`count` whole records of players known from earlier this month."""
    return b"".join(player_record_bytes("PLAYER %d" % n, 25 * n, {11: 25 * n}, "12-11-2026", 1, 0,
                                        "O" * 10 + "X" + "O" * 20) for n in range(1, count + 1))
