# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives the serial-port library the way the window does: one command a
line on stdin, one answer a line on stdout, as JSON [answer, COMINFO's
state, COMINFO's text]. Run as its own process, so that a second run is a
restart of the program."""

import ctypes
import json
import sys
import time

library = ctypes.CDLL(sys.argv[1])


def poll_until(condition, timeout=10.0):
    deadline = time.monotonic() + timeout
    while not condition() and time.monotonic() < deadline:
        time.sleep(0.01)


def info():
    text = ctypes.create_string_buffer(4096)
    state = library.COMINFO(text, len(text))
    return state, text.value.decode()


def receive(count):
    got = bytearray()

    def drained():
        while library.INBUFFER():
            got.append(library.READBYTE())
        return len(got) >= count
    poll_until(drained)
    return got.hex()


def run(command, argument):
    if command == "open":
        return library.OPENCOM(argument.encode())
    if command == "send":
        return sum(library.SENDBYTE(byte) for byte in argument.encode())
    if command == "receive":
        return receive(int(argument))
    if command == "wait-state":  # polls as the window's timer does
        poll_until(lambda: library.INBUFFER() >= 0 and info()[0] == int(argument))
        return None
    raise ValueError(command)


for line in sys.stdin:
    command, _, argument = line.rstrip("\n").partition(" ")
    answer = run(command, argument)
    print(json.dumps([answer, *info()]), flush=True)
