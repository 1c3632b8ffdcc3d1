"""A caller floods the door with input, plain or as a compressed stream the
door never agreed to: a one-minute call still ends by its time limit and is
logged, in the 64 MB of address space a BBS may give a door (`ulimit -v`).
The door's clock runs ten times as fast (faketime's speed-up)."""

import os
import resource
import socket
import threading
import time
import unittest
import zlib

import harness
from harness import IAC, SB, SE, DoorDir, config_lines
from test_hostile_caller import SPEED_UP, fast_env, tcp_caller

ADDRESS_SPACE = 64 << 20
COMPRESS2 = 86


def limit_address_space():
    resource.setrlimit(resource.RLIMIT_AS, (ADDRESS_SPACE, ADDRESS_SPACE))


def sanitized(program):
    """True for a program built with AddressSanitizer, whose shadow memory
    alone takes terabytes of address space: it runs without the limit."""
    with open(program, "rb") as f:
        return b"libasan.so" in f.read()


class Flood(unittest.TestCase):
    """A one-minute call flooded from its menu on: it ends by its time limit,
    logged, in 64 MB of address space."""

    def flood(self, first, chunk):
        d = DoorDir()
        self.addCleanup(d.cleanup)
        d.write("TARVOLIN.CFG", config_lines(drop_file="DOOR32.SYS"))
        c = tcp_caller(d, fast_env(), minutes=1, name="Flooder", small_buffers=False,
                       preexec_fn=None if sanitized(harness.DOOR) else limit_address_space)
        self.addCleanup(c.close)
        c.key("Press any key to continue...", "x")
        c.expect("[4] Don't Play")
        c.settle()
        stop = threading.Event()

        def send():
            out = socket.socket(fileno=os.dup(c.fd))
            try:
                out.sendall(first)
                while not stop.is_set():
                    out.sendall(chunk)
            except OSError:
                pass
            finally:
                out.close()

        sender = threading.Thread(target=send)
        sender.start()
        try:
            # The caller reads what the door sends, so only the flood is at work.
            end = time.monotonic() + 3 * 60 / SPEED_UP
            while c.proc.poll() is None and time.monotonic() < end:
                c.pump(0.1)
            ended = c.proc.poll() is not None
        finally:
            stop.set()
            c.close()
            sender.join()
        self.assertTrue(ended, "the one-minute call outlived its time limit")
        self.assertEqual(c.proc.returncode, 0, "the door died under the flood")
        self.assertTrue(d.exists("TARVOLIN.LOG"), "the call was not logged")
        log = d.read("TARVOLIN.LOG").split(b"\r\n")
        self.assertEqual(log[1:3], [b"IN: FLOODER 21:04 12-12-2026 38400 Color",
                                    b"OUT: 21:04 Time Limit Exceeded"])

    def test_plain_flood(self):
        self.flood(b"", b"x" * 65536)

    def test_compressed_flood(self):
        # Unasked, the start of a compressed stream, then more of it: every
        # 16 KB would inflate to 16 MB.
        deflate = zlib.compressobj(9)
        zeros = b"\0" * (16 << 20)
        start = deflate.compress(zeros) + deflate.flush(zlib.Z_SYNC_FLUSH)
        more = deflate.compress(zeros) + deflate.flush(zlib.Z_SYNC_FLUSH)
        self.flood(bytes([IAC, SB, COMPRESS2, IAC, SE]) + start, more)


if __name__ == "__main__":
    harness.main()
