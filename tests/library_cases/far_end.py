#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The board's side of the library's table of cases.

Runs the case driver (library_cases, or library_cases.exe through Wine) and
answers its requests on a pseudo-terminal that stands for the board. The
driver reaches the pseudo-terminal through a symbolic link, so the board can
be unplugged and plugged in again at the same path: on Linux TELMUR_COM7
names the link; under Wine the link is COM7 of a Wine prefix made for this
run alone, in which no other COM port names a device.

    far_end.py DRIVER            the POSIX build
    far_end.py --wine DRIVER.EXE the Windows build under Wine
"""
import fcntl
import os
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time

TCGETS2 = 0x802C542A  # struct termios2 is 44 bytes on Linux x86_64 and arm64


class Board:
    def __init__(self, link):
        self.link = link
        self.master = -1
        self.flooder = None
        self.plug_in()

    def plug_in(self):
        master, slave = os.openpty()
        slave_path = os.ttyname(slave)
        os.close(slave)  # only the library holds the slave
        os.set_blocking(master, False)
        self.master = master
        # Put in place at once, so the path never names nothing or another device.
        fresh = self.link + ".new"
        if os.path.lexists(fresh):
            os.remove(fresh)
        os.symlink(slave_path, fresh)
        os.rename(fresh, self.link)

    def unplug(self):
        # Like an unplugged adapter, the device takes its name with it.
        if os.path.lexists(self.link):
            os.remove(self.link)
        if self.master >= 0:
            os.close(self.master)
        self.master = -1

    def write(self, data):
        view = memoryview(data)
        while view:
            try:
                view = view[os.write(self.master, view):]
            except BlockingIOError:
                select.select([], [self.master], [], 0.1)

    def read(self, count, timeout=5.0):
        got = bytearray()
        deadline = time.monotonic() + timeout
        while len(got) < count and time.monotonic() < deadline:
            ready, _, _ = select.select([self.master], [], [], 0.1)
            if not ready:
                continue
            try:
                got += os.read(self.master, count - len(got))
            except OSError:
                time.sleep(0.01)  # no one holds the slave yet
        return bytes(got)

    def drain(self):
        """Reads until the line has been quiet a while; returns how much came."""
        count = 0
        while select.select([self.master], [], [], 0.3)[0]:
            try:
                count += len(os.read(self.master, 65536))
            except BlockingIOError:
                pass
        return count

    def settings(self):
        # A master reports its slave's settings; termios2 carries any rate.
        raw2 = fcntl.ioctl(self.master, TCGETS2, bytes(44))
        ospeed = struct.unpack_from("I", raw2, 40)[0]
        iflag, oflag, cflag, lflag = termios.tcgetattr(self.master)[:4]
        raw = (lflag & (termios.ICANON | termios.ECHO | termios.ISIG | termios.IEXTEN)) == 0 \
            and (iflag & (termios.IXON | termios.IXOFF | termios.ICRNL | termios.INLCR
                          | termios.IGNCR | termios.ISTRIP)) == 0 \
            and (oflag & termios.OPOST) == 0 and (cflag & termios.CRTSCTS) == 0
        # A pseudo-terminal keeps 8 bits without parity, but the flags that
        # say which parity was asked for stay as they were set.
        cmspar = 0o10000000000
        return "baud=%d cstopb=%d raw=%d parodd=%d cmspar=%d" % (
            ospeed, 1 if cflag & termios.CSTOPB else 0, 1 if raw else 0,
            1 if cflag & termios.PARODD else 0, 1 if cflag & cmspar else 0)

    def flood(self, size):
        block = bytes((i ^ (i >> 8)) & 0xFF for i in range(65536))
        xors = [bytes(b ^ hi for b in range(256)) for hi in range(256)]
        data = b"".join(block.translate(xors[hi & 0xFF]) for hi in range(size // 65536 + 1))[:size]
        self.flooder = threading.Thread(target=self.write, args=(data,))
        self.flooder.start()

    def answer(self, request):
        word, _, argument = request.partition(" ")
        if word == "settings":
            return self.settings()
        if word == "send":
            self.write(bytes.fromhex(argument))
        elif word == "read":
            return "got " + self.read(int(argument)).hex()
        elif word == "drain":
            return "got %d" % self.drain()
        elif word == "flood":
            self.flood(int(argument))
        elif word == "flood-done":
            self.flooder.join()
        elif word == "unplug":
            self.unplug()
        elif word == "plugin":
            self.plug_in()
        elif word not in ("hello", "bye"):
            raise RuntimeError("unknown request: " + request)
        return "ok"


def serve(board, command, env, workdir, before_first=None, limit=200):
    driver = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env, cwd=workdir)
    # A driver stuck in a call is ended here, before ctest's time-out would
    # end this script and leave Wine running.
    def stuck():
        print("the driver did not finish within %d s" % limit, file=sys.stderr)
        driver.kill()

    watchdog = threading.Timer(limit, stuck)
    watchdog.start()
    try:
        for line in driver.stdout:
            request = line.decode().strip()
            if request == "hello" and before_first:
                before_first()
            driver.stdin.write((board.answer(request) + "\n").encode())
            driver.stdin.flush()
        return driver.wait()
    finally:
        watchdog.cancel()
        if driver.poll() is None:
            driver.kill()
            driver.wait()


class WinePrefix:
    """A prefix for this run alone: COM7 is the board, every other COM number names nothing."""

    def __init__(self, scratch, link):
        self.path = os.path.join(scratch, "wine")
        self.link = link
        self.nothing = os.path.join(scratch, "no-device")  # a port whose adapter is unplugged
        self.env = dict(os.environ, WINEPREFIX=self.path, WINEDEBUG="-all", HOME=scratch,
                        XDG_CACHE_HOME=os.path.join(scratch, "cache"),
                        WINEDLLOVERRIDES="mscoree,mshtml=", WINEARCH="win64")
        self.env.pop("DISPLAY", None)
        self.env.pop("WAYLAND_DISPLAY", None)
        try:
            self.make(scratch, link)
        except BaseException:
            self.stop()
            raise

    def make(self, scratch, link):
        started = time.monotonic()
        self.wine(["wineboot", "-i"])
        # Wine gives every serial device it finds the first free COM number,
        # and makes a port of every number the registry names. So every
        # number but 7 names a device that is not there, and none is free.
        ports = os.path.join(scratch, "ports.reg")
        with open(ports, "w") as reg:
            reg.write("Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\Software\\Wine\\Ports]\n")
            for n in range(1, 256):
                reg.write('"COM%d"="%s"\n' % (n, link if n == 7 else self.nothing))
        self.wine(["wine", "reg", "import", ports])
        self.wine(["wineserver", "-w"])  # the ports take effect when Wine starts again
        # A server of our own that stays for the run, so that its messages
        # stay out of the test's output and the ports are made once.
        self.wine(["wineserver", "-p"])
        self.wine(["wine", "reg", "query", "HKLM\\Software\\Wine\\Ports", "/v", "COM7"])
        # A device Wine found itself takes the one number left, COM256, which
        # the library never opens; it is taken away all the same.
        com256 = os.path.join(self.path, "dosdevices", "com256")
        if os.path.lexists(com256):
            os.remove(com256)
        self.only_the_board_is_mapped()
        print("Wine prefix made in %.1f s" % (time.monotonic() - started), file=sys.stderr)

    def wine(self, command):
        subprocess.run(command, env=self.env, check=True, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def only_the_board_is_mapped(self):
        devices = os.path.join(self.path, "dosdevices")
        for name in os.listdir(devices):
            if not name.startswith("com"):
                continue
            target = os.readlink(os.path.join(devices, name))
            if target != (self.link if name == "com7" else self.nothing):
                raise RuntimeError("the Wine prefix maps %s to %s" % (name, target))

    def stop(self):
        subprocess.run(["wineserver", "-k"], env=self.env, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=self.env, stderr=subprocess.DEVNULL)


def main():
    under_wine = sys.argv[1] == "--wine"
    driver = sys.argv[-1]
    scratch = tempfile.mkdtemp(prefix="telmur-cases-")
    prefix = None
    board = None
    try:
        board = Board(os.path.join(scratch, "board"))
        env = {k: v for k, v in os.environ.items() if not k.startswith("TELMUR_COM")}
        if under_wine:
            prefix = WinePrefix(scratch, board.link)
            env = {k: v for k, v in prefix.env.items() if not k.startswith("TELMUR_COM")}
            command = ["wine", driver]
            before_first = prefix.only_the_board_is_mapped
        else:
            env["TELMUR_COM7"] = board.link
            command = [driver]
            before_first = None
        started = time.monotonic()
        status = serve(board, command, env, scratch, before_first)
        print("the table took %.1f s" % (time.monotonic() - started), file=sys.stderr)
        return status
    finally:
        if prefix:
            prefix.stop()
        if board:
            board.unplug()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
