# SPDX-License-Identifier: GPL-3.0-or-later
"""The built terminal in a real X session: a virtual display, a pseudo-terminal
as the board behind a symlink named by TELMUR_COM2, and a real keyboard and
mouse through xdotool. Every wait is for a condition, bounded in time."""

import os
import pty
import select
import shutil
import subprocess
import termios
import time

import left_behind


class Timeout(AssertionError):
    pass


def wait_for(condition, timeout=10.0, what="condition"):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Timeout(f"timed out waiting for {what}")
        time.sleep(0.05)


class Board:
    """The far end of the line: the master side of a pseudo-terminal."""

    def __init__(self, link):
        self.link = link
        self.master = None
        self.plug_in()

    def plug_in(self):
        self.master, slave = pty.openpty()
        slave_path = os.ttyname(slave)
        os.close(slave)
        os.set_blocking(self.master, False)
        # Put in place at once, so the path never names nothing or another device.
        fresh = self.link + ".new"
        if os.path.lexists(fresh):
            os.unlink(fresh)
        os.symlink(slave_path, fresh)
        os.rename(fresh, self.link)

    def unplug(self):
        # Like an unplugged adapter, the device takes its name with it: a
        # stale name could reach the next pseudo-terminal given that number.
        if os.path.lexists(self.link):
            os.unlink(self.link)
        if self.master is not None:
            os.close(self.master)
            self.master = None

    def write(self, data):
        os.write(self.master, data)

    def read(self, count, timeout=10.0):
        got = b""
        deadline = time.monotonic() + timeout
        while len(got) < count and time.monotonic() < deadline:
            ready, _, _ = select.select([self.master], [], [], 0.05)
            if ready:
                try:
                    got += os.read(self.master, count - len(got))
                except BlockingIOError:
                    pass
                except OSError:  # no one holds the other side: nothing comes
                    time.sleep(0.05)
        return got

    def read_timed(self, count, timeout=15.0):
        """Each byte with the moment it arrived."""
        arrivals = []
        deadline = time.monotonic() + timeout
        while len(arrivals) < count and time.monotonic() < deadline:
            byte = self.read(1, timeout=0.2)
            if byte:
                arrivals.append((byte[0], time.monotonic()))
        return arrivals

    def settings(self):
        # A master reports its slave's settings.
        return termios.tcgetattr(self.master)

    def drain(self):
        """Drops what the terminal sent so far."""
        while self.read(4096, timeout=0.1):
            pass

    @property
    def plugged_in(self):
        return self.master is not None


def virtual_display(screen="1024x768x24", options=(), log=subprocess.DEVNULL):
    """A fresh Xvfb on a display number of its own choosing: the process and its DISPLAY."""
    read_end, write_end = os.pipe()
    # Xvfb takes the lowest display number free at that moment, by its lock file, so that
    # suites running side by side each get one of their own.
    xvfb = left_behind.start(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen, "-nolisten", "tcp", *options],
        pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=log)
    os.close(write_end)
    number = b""
    try:
        while not number.endswith(b"\n"):
            chunk = os.read(read_end, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            number += chunk
    except BaseException:
        left_behind.end(xvfb)
        raise
    finally:
        os.close(read_end)
    return xvfb, ":" + number.decode().strip()


class TerminalUnderX:
    """With window_manager=True an openbox of the test's own frames the
    window, with a scratch home so that no one's settings take part. screen
    and size: the virtual screen, and the window's outer size to wait for
    (twice the design's at QT_SCALE_FACTOR=2)."""

    def __init__(self, program, window_manager=False, screen="1024x768x24", size=(763, 493)):
        self.program = program
        self.window_manager = window_manager
        self.screen = screen
        self.size = tuple(size)
        self.dir = left_behind.scratch_folder("telmur-e2e-")
        self.board = Board(os.path.join(self.dir, "board"))
        self.xvfb = None
        self.wm = None
        self.terminal = None
        self.window = None

    def start(self, args=(), device=None, **terminal_env):
        """Xvfb, then the terminal with args, COM2 naming the board or the given device. terminal_env changes the
        terminal's environment only; a value of None removes a variable. Whatever started is
        stopped again when this fails."""
        try:
            self.start_all(args, device, **terminal_env)
        except BaseException:
            self.stop()
            raise

    def start_all(self, args, device, **terminal_env):
        # No reset when the last client goes: a test that starts the terminal again
        # would otherwise meet a server in the middle of its reset, which no
        # desktop with its many clients ever shows.
        self.xvfb, display = virtual_display(self.screen, options=("-noreset",))
        home = os.path.join(self.dir, "home")
        os.makedirs(home)
        self.env = dict(os.environ, DISPLAY=display,
                        TELMUR_COM2=device or self.board.link, HOME=home,
                        XDG_CONFIG_HOME=os.path.join(home, ".config"))
        self.env.pop("QT_QPA_PLATFORM", None)
        if self.window_manager:
            self.wm = subprocess.Popen(["openbox"], env=self.env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            wait_for(lambda: "window id" in self.x("xprop", "-root", "_NET_SUPPORTING_WM_CHECK",
                                                   check=False),
                     what="the window manager")
        self.launch(args, **terminal_env)

    def launch(self, args=(), stdout=None, **terminal_env):
        """Starts the terminal (again) on the running display; what it writes
        goes to terminal.log, its standard output to stdout when given."""
        program_env = dict(self.env)
        for name, value in terminal_env.items():
            if value is None:
                program_env.pop(name, None)
            else:
                program_env[name] = value
        if getattr(self, "log", None):
            self.log.close()
        self.log = open(os.path.join(self.dir, "terminal.log"), "ab")
        self.terminal = subprocess.Popen([self.program, *args], env=program_env,
                                         stdout=stdout or self.log,
                                         stderr=self.log if stdout else subprocess.STDOUT)
        self.window = wait_for(self.shown_window, timeout=20, what="the terminal's window")
        wait_for(lambda: self.outer_size() == self.size, what="the window at its size")

    def shown_window(self):
        """The terminal's window once it shows; a terminal that ended first fails at once."""
        if self.terminal.poll() is not None:
            raise RuntimeError(f"the terminal ended before its window showed: {self.output()}")
        found = self.x("xdotool", "search", "--onlyvisible", "--name", "TELMUR - TERMINAL", check=False)
        return found.split()[0] if found.split() else None

    def output(self):
        """What the terminal printed, and how it ended, for a failure's report."""
        if not self.log.closed:
            self.log.flush()
        with open(self.log.name, "rb") as log:
            text = log.read().decode(errors="replace")
        return f"exit code {self.terminal.poll()}; output:\n{text}"

    def quit_terminal(self):
        """Ends the terminal; the system closes its port."""
        self.terminal.terminate()
        self.terminal.wait(timeout=10)

    def stop(self):
        for process in (self.terminal, self.wm, self.xvfb):
            if process:
                left_behind.end(process)
        self.board.unplug()
        if getattr(self, "log", None):
            self.log.close()
        shutil.rmtree(self.dir, ignore_errors=True)

    def x(self, *command, timeout=10, check=True):
        done = subprocess.run(command, env=self.env, capture_output=True, timeout=timeout)
        if check and done.returncode != 0:
            raise RuntimeError(f"{command[0]} failed: {done.stderr.decode(errors='replace')}")
        return done.stdout.decode(errors="replace")

    def geometry(self):
        values = {}
        for line in self.x("xdotool", "getwindowgeometry", "--shell", self.window).splitlines():
            key, _, value = line.partition("=")
            values[key] = int(value)
        return values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]

    def frame_extents(self):
        """Left, right, top and bottom of the frame; 0 without a window manager."""
        line = self.x("xprop", "-id", self.window, "_NET_FRAME_EXTENTS", check=False)
        if "=" not in line:
            return 0, 0, 0, 0
        return tuple(int(v) for v in line.split("=")[1].split(","))

    def outer_size(self):
        left, right, top, bottom = self.frame_extents()
        _, _, width, height = self.geometry()
        return width + left + right, height + top + bottom

    def outer_position(self):
        """Where the frame's top left stands on the screen."""
        values = {}
        for line in self.x("xwininfo", "-id", self.window).splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        left, _, top, _ = self.frame_extents()
        return (int(values["Absolute upper-left X"]) - left,
                int(values["Absolute upper-left Y"]) - top)

    def keyboard_layout(self, layout):
        self.x("setxkbmap", layout)

    def click_entry(self, index, count):
        """A click on entry index of the list a selector has opened."""
        def popup():
            for window in self.x("xdotool", "search", "--onlyvisible", "--class", "^telmur-terminal$",
                                 check=False).split():
                if window != self.window:
                    return window
            return None
        window = wait_for(popup, what="the opened list")
        values = {}
        for line in self.x("xdotool", "getwindowgeometry", "--shell", window).splitlines():
            key, _, value = line.partition("=")
            values[key] = int(value)
        x = values["WIDTH"] // 2
        y = values["HEIGHT"] * (2 * index + 1) // (2 * count)
        self.x("xdotool", "mousemove", "--window", window, str(x), str(y), "click", "1")

    def title(self):
        return self.x("xdotool", "getwindowname", self.window).rstrip("\n")

    def click(self, x, y):
        """A click at a point of the window's client area."""
        self.x("xdotool", "mousemove", "--window", self.window, str(x), str(y), "click", "1")

    def key(self, *keys):
        self.x("xdotool", "key", "--delay", "30", *keys)

    def type(self, text):
        self.x("xdotool", "type", "--delay", "30", text)

    def clipboard(self):
        return self.x("xclip", "-o", "-selection", "clipboard", check=False)

    def copy_all_of(self, x, y):
        """Selects all of a view and copies it, as a person would."""
        self.click(x, y)
        self.key("ctrl+a", "ctrl+c")
        return self.clipboard()

    def picture(self, left, top, width, height):
        """The pixels of a part of the window, to tell two states apart."""
        done = subprocess.run(["import", "-window", self.window, "-crop",
                               f"{width}x{height}+{left}+{top}", "rgb:-"],
                              env=self.env, capture_output=True, timeout=10)
        return done.stdout

    # The mouse and keyboard as the text view's tests use them.
    def double_click(self, x, y):
        self.x("xdotool", "mousemove", "--window", self.window, str(x), str(y), "click", "--repeat", "2",
               "--delay", "60", "1")

    def middle_click(self, x, y):
        self.x("xdotool", "mousemove", "--window", self.window, str(x), str(y), "click", "2")

    def primary_selection(self):
        return self.x("xclip", "-o", "-selection", "primary", check=False)

    def right_click(self, x, y):
        self.x("xdotool", "mousemove", "--window", self.window, str(x), str(y), "click", "3")

    def drag(self, start, end):
        """Left button down at start, moved in steps to end, up there."""
        (x0, y0), (x1, y1) = start, end
        self.x("xdotool", "mousemove", "--window", self.window, str(x0), str(y0), "mousedown", "1")
        for step in range(1, 5):
            x = x0 + (x1 - x0) * step // 4
            y = y0 + (y1 - y0) * step // 4
            self.x("xdotool", "mousemove", "--window", self.window, str(x), str(y))
        self.x("xdotool", "mouseup", "1")

    def wheel(self, x, y, up, notches):
        self.x("xdotool", "mousemove", "--window", self.window, str(x), str(y), "click", "--repeat",
               str(notches), "--delay", "30", "4" if up else "5")

    def start_and_open(self, args=(), scale=1, **terminal_env):
        """Starts the terminal with args and clicks Open, waiting for the
        status to change; stops everything again when either fails."""
        try:
            self.start(args, **terminal_env)
            self.open_port(scale)
        except Exception:
            self.stop()
            raise

    def open_port(self, scale=1):
        """Clicks Open and waits for the status to change."""
        status = tuple(scale * v for v in (40, 256, 100, 14))
        closed = self.picture(*status)
        self.click(scale * 60, scale * 228)
        wait_for(lambda: self.picture(*status) != closed, what="the status after Open")

    def visible_windows(self):
        """The terminal's windows in sight: its main window, and a menu while one is open."""
        return self.x("xdotool", "search", "--onlyvisible", "--pid", str(self.terminal.pid), check=False).split()

    def mouse_down_at(self, x, y):
        self.x("xdotool", "mousemove", "--window", self.window, str(x), str(y), "mousedown", "1")

    def mouse_to(self, x, y):
        self.x("xdotool", "mousemove", "--window", self.window, str(x), str(y))

    def mouse_up(self):
        self.x("xdotool", "mouseup", "1")
