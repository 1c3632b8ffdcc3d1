"""What a caller on a UTF-8 terminal sees: the bytes the door sent are
rendered by an independent terminal emulator (xterm.js, headless, 80 x 25,
in tests/xterm/), and the screens the door draws are written down here
from their code page 437 codes."""

import fcntl
import json
import os
import shutil
import subprocess
import unittest

XTERM_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "xterm")


def _installed_version():
    try:
        with open(os.path.join(XTERM_DIR, "node_modules", "@xterm", "headless", "package.json")) as f:
            return json.load(f)["version"]
    except (OSError, ValueError, KeyError):
        return None


def ensure_xterm():
    """Installs the pinned @xterm/headless from tests/xterm's lock file when
    it is missing or another version (once, whatever the tests running at
    the same time); skips when Node.js itself is not installed."""
    for tool in ("node", "npm"):
        if shutil.which(tool) is None:
            raise unittest.SkipTest("%s is not installed (scripts/install-deps.sh installs it)" % tool)
    with open(os.path.join(XTERM_DIR, "package.json")) as f:
        pinned = json.load(f)["dependencies"]["@xterm/headless"]
        fcntl.flock(f, fcntl.LOCK_EX)
        if _installed_version() != pinned:
            subprocess.run(["npm", "ci", "--prefix", XTERM_DIR, "--silent", "--no-audit", "--no-fund"],
                           check=True, stdin=subprocess.DEVNULL, timeout=110)


def render(data):
    """The 25 rows of 80 characters xterm shows after `data` (UTF-8), each
    indexable by the screen's 1-based row number: screen[row][column - 1]."""
    ensure_xterm()
    out = subprocess.run(["node", os.path.join(XTERM_DIR, "render.js")], input=data,
                         capture_output=True, check=True, timeout=30)
    return [""] + json.loads(out.stdout)["lines"]


def cp437(data):
    return data.decode("cp437")


def cp437_stream_in_utf8(data):
    """A code page 437 byte stream as a UTF-8 terminal needs it: bytes
    0-127 as they are, 128-255 as their characters (Python's own table)."""
    return b"".join(bytes([b]) if b < 128 else bytes([b]).decode("cp437").encode("utf-8")
                    for b in data)


# The main menu's box, rows 9 to 14 from column 22.
MENU_BOX = {9: b"\xb1\xdb" + b"\xdf" * 26 + b"\xdb\xb1",
            14: b"\xb1\xdb" + b"\xdc" * 26 + b"\xdb\xb1"}
MENU_BOX.update({row: b"\xb1\xdb" + b" " * 26 + b"\xdb\xb1" for row in range(10, 14)})
MENU_BOX_COLUMN = 22

# The game screen's frame, rows 3 to 19 from column 17.
_B, _H5 = b" ", b"\xc4" * 5
_SHORT_SIDE = b"\xdb\xb3" + (_B * 5 + b"\xb3") * 3 + b"\xdb"
_LONG_SIDE = b"\xdb\xb3" + (_B * 5 + b"\xb3") * 7 + b"\xdb"
_LONG_RULE = b"\xdb\xc3" + _H5 + (b"\xc5" + _H5) * 6 + b"\xb4\xdb"
FRAME = {
    3: _B * 12 + b"\xdc" * 21,
    4: _B * 12 + b"\xdb\xda" + _H5 + b"\xc2" + _H5 + b"\xc2" + _H5 + b"\xbf\xdb",
    5: _B * 12 + _SHORT_SIDE,
    6: _B * 12 + b"\xdb\xc3" + _H5 + b"\xc5" + _H5 + b"\xc5" + _H5 + b"\xb4\xdb",
    7: b"\xdc" * 12 + _SHORT_SIDE + b"\xdc" * 12,
    8: b"\xdb\xda" + _H5 + b"\xc2" + _H5 + (b"\xc5" + _H5) * 4 + b"\xc2" + _H5 + b"\xbf\xdb",
    9: _LONG_SIDE, 10: _LONG_RULE, 11: _LONG_SIDE, 12: _LONG_RULE, 13: _LONG_SIDE,
    14: b"\xdb\xc0" + _H5 + b"\xc1" + _H5 + (b"\xc5" + _H5) * 4 + b"\xc1" + _H5 + b"\xd9\xdb",
    15: b"\xdf" * 12 + _SHORT_SIDE + b"\xdf" * 12,
    16: _B * 12 + b"\xdb\xc3" + _H5 + (b"\xc5" + _H5) * 2 + b"\xc5\xdb",
    17: _B * 12 + _SHORT_SIDE,
    18: _B * 12 + b"\xdb\xc0" + _H5 + b"\xc1" + _H5 + b"\xc1" + _H5 + b"\xd9\xdb",
    19: _B * 12 + b"\xdf" * 21,
}
FRAME_COLUMN = 17
assert all(len(FRAME[r]) == (45 if 7 <= r <= 15 else 33) for r in FRAME)

# Hole columns of each board row; the centre hole is row 11, column 39.
HOLES = {row: ([33, 39, 45] if row in (5, 7, 15, 17) else list(range(21, 58, 6)))
         for row in range(5, 18, 2)}


def fresh_board_rows():
    """The frame rows of a fresh game as the caller sees them: a peg (219)
    in every hole, the empty centre (254) and the cursor ">" left of it.
    Each value is (first column, text), leaving out the blanks the short
    rows begin with (the information fields overlap them)."""
    rows = {}
    for row, line in FRAME.items():
        text = list(cp437(line))
        for column in HOLES.get(row, []):
            text[column - FRAME_COLUMN] = cp437(b"\xdb")
        if row == 11:
            text[39 - FRAME_COLUMN] = cp437(b"\xfe")
            text[38 - FRAME_COLUMN] = ">"
        skip = 12 if line.startswith(_B * 12) else 0
        rows[row] = (FRAME_COLUMN + skip, "".join(text[skip:]))
    return rows
