# SPDX-License-Identifier: GPL-3.0-or-later
"""The program's command line and its start without a display, run as a
person or a script would run it."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

import left_behind
from terminal_under_x import virtual_display

PROGRAM = os.environ.get("TELMUR_PROGRAM", "build/telmur-terminal")
HINT = r"Try 'telmur-terminal --help' for the options\.\n"


def bad_port(value):
    return (r"telmur-terminal: --port " + re.escape(value) + r": expected N=DEVICE with N from 0 to 7, "
            r"e\.g\. --port 2=/dev/ttyUSB0\n" + HINT)


KINDS = r"name a device path, loop://, rfc2217://HOST:PORT or socket://HOST:PORT"
UNKNOWN = r"bogus:// is not a kind of port this terminal opens; " + KINDS


def unused(variable):
    return (r"telmur-terminal: " + variable + r" is not used: the window's COM numbers go from 0 to 7 "
            r"\(TELMUR_COM0 to TELMUR_COM7\)\n")


# --list-ports answers without a display and says what each COM number means.
LISTED_COM2 = r"(.*\n)*COM2 = loop://, present\n    set on the command line \(--port 2=loop://\)\n(.*\n)*"

# Arguments; exit code, or None where the window opens and the program runs
# on; what stdout and stderr must match in full; the variables set for it.
ROWS = [
    ("help", ["--help"], 0,
     r"Usage: telmur-terminal \[options\] \[DEVICE\]\n(.*\n)*"
     r"  --port <N=DEVICE> +Makes COM number N \(0 to 7\) mean DEVICE \(a\s+path,\s+loop://,\s+"
     r"rfc2217://HOST:PORT\s+or\s+socket://HOST:PORT\)(.*\n)*"
     r"  --log <FILE> +Appends every received byte(.*\n)*", ""),
    ("help names the timestamped log", ["--help"], 0,
     r"(.*\n)*  --log-timestamps <FILE> +Appends each received chunk to FILE as one\s+line,\s+beside\s+--log"
     r"(.*\n)* +\"2026-12-24 11:20:14\.123  48 49 0D 0A\"\.\n(.*\n)*", ""),
    ("help, short", ["-h"], 0, r"Usage: telmur-terminal \[options\] \[DEVICE\]\n(.*\n)*", ""),
    ("help names the device alone", ["--help"], 0,
     r"(.*\n)*Arguments:\n +DEVICE +Makes\s+COM2,\s+the\s+number\s+the\s+window\s+starts\s+with,\s+mean\s+DEVICE\s+for\s+this\s+run,"
     r"\s+as\s+--port\s+2=DEVICE\s+does\.\n(.*\n)*", ""),
    ("version", ["--version"], 0, r"telmur-terminal \d+\.\d+\.\d+\n", ""),
    ("version, short", ["-v"], 0, r"telmur-terminal \d+\.\d+\.\d+\n", ""),
    ("unknown option", ["--bogus"], 2, "", r"telmur-terminal: Unknown option 'bogus'\.\n" + HINT),
    ("log without its file", ["--log"], 2, "", r"telmur-terminal: Missing value after '--log'\.\n" + HINT),
    ("log with an empty file name", ["--log", ""], 2, "", r"telmur-terminal: --log needs a file name\n" + HINT),
    ("timestamped log without its file", ["--log-timestamps"], 2, "",
     r"telmur-terminal: Missing value after '--log-timestamps'\.\n" + HINT),
    ("timestamped log with an empty file name", ["--log-timestamps", ""], 2, "",
     r"telmur-terminal: --log-timestamps needs a file name\n" + HINT),
    ("a device alone is COM2's", ["--list-ports", "loop://"], 0, LISTED_COM2, ""),
    ("a device alone, the window opens", ["loop://"], None, "", ""),
    ("two devices alone", ["loop://", "/dev/ttyUSB0"], 2, "",
     r"telmur-terminal: one DEVICE at most, for COM2 \('loop://' and '/dev/ttyUSB0' given\); give other COM "
     r"numbers theirs with --port N=DEVICE\n" + HINT),
    ("a device alone and COM2's own", ["loop://", "--port", "2=/dev/ttyUSB0"], 2, "",
     r"telmur-terminal: both DEVICE \(loop://\) and --port 2=/dev/ttyUSB0 say what COM2 means; give one of them\n"
     + HINT),
    ("a device alone of an unknown kind", ["bogus://x"], 2, "", r"telmur-terminal: bogus://x: " + UNKNOWN + r"\n" + HINT),
    ("a port of an unknown kind", ["--port", "2=bogus://x"], 2, "",
     r"telmur-terminal: --port 2=bogus://x: " + UNKNOWN + r"\n" + HINT),
    ("the loopback plug with something after it", ["--port", "2=loop://x"], 2, "",
     r"telmur-terminal: --port 2=loop://x: loop:// is the loopback plug and takes nothing after it\n" + HINT),
    ("a variable for a COM number the window does not reach", ["--list-ports"], 0, r"(.*\n)*",
     unused("TELMUR_COM12") + unused("TELMUR_COM8") + unused("TELMUR_COM9") + unused("TELMUR_COMX"),
     {"TELMUR_COM8": "loop://", "TELMUR_COM9": "loop://", "TELMUR_COM12": "/dev/ttyUSB0", "TELMUR_COMX": "loop://"}),
    ("a variable for an unknown kind of port", ["--list-ports"], 0, r"(.*\n)*",
     r"telmur-terminal: TELMUR_COM2=bogus://x: " + UNKNOWN + r"\n", {"TELMUR_COM2": "bogus://x"}),
    ("the variables said, the window opens", [], None, "", unused("TELMUR_COM9"), {"TELMUR_COM9": "loop://"}),
    ("usable variables, nothing said", ["--list-ports"], 0, r"(.*\n)*", "",
     {"TELMUR_COM0": "loop://", "TELMUR_COM2": "{dir}/ttyV0", "TELMUR_COM3": "rfc2217://127.0.0.1:1",
      "TELMUR_COM7": "C://dir/port"}),
    ("a bad option among good ones", ["--log", "x.log", "-x"], 2, "",
     r"telmur-terminal: Unknown option 'x'\.\n" + HINT),
    ("port out of range", ["--port", "8=/dev/ttyUSB0"], 2, "", bad_port("8=/dev/ttyUSB0")),
    ("port without its number", ["--port", "/dev/ttyUSB0"], 2, "", bad_port("/dev/ttyUSB0")),
    ("port without a device", ["--port", "2="], 2, "", bad_port("2=")),
    ("port without its value", ["--port"], 2, "", r"telmur-terminal: Missing value after '--port'\.\n" + HINT),
    ("a bad port after a good one", ["--port", "2=loop://", "--port", "-1=loop://"], 2, "",
     bad_port("-1=loop://")),
    ("nothing", [], None, "", ""),
    ("a port for this run", ["--port", "2=loop://"], None, "", ""),
    ("network ports for this run", ["--port", "2=rfc2217://127.0.0.1:1", "--port", "3=socket://[::1]:1"],
     None, "", ""),
    ("log to a file", ["--log", "{dir}/fresh.log"], None, "", ""),
    ("both logs", ["--log", "{dir}/raw.log", "--log-timestamps", "{dir}/timed.log"], None, "", ""),
    ("a timestamped log that cannot be opened, beside a raw one that can",
     ["--log", "{dir}/raw2.log", "--log-timestamps", "{dir}/missing/timed.log"], None, "",
     r"telmur-terminal: timestamped log: not logging: cannot open /[^\n]*/missing/timed\.log for appending: "
     r"No such file or directory\n"),
    ("a raw log that cannot be opened, beside a timestamped one that can",
     ["--log", "{dir}/missing/raw.log", "--log-timestamps", "{dir}/timed2.log"], None, "",
     r"telmur-terminal: not logging: cannot open /[^\n]*/missing/raw\.log for appending: "
     r"No such file or directory\n"),
]

WITHOUT_DISPLAY = ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE")


RUNTIME = left_behind.scratch_folder("telmur-runtime-")


def environment(**changes):
    # Nor are the caller's own COM numbers.
    env = {k: v for k, v in os.environ.items() if k not in WITHOUT_DISPLAY and not k.startswith("TELMUR_COM")}
    # Qt's own warning about a missing runtime folder is not the program's output.
    env["XDG_RUNTIME_DIR"] = RUNTIME
    env.update(changes)
    return env


def free_display():
    n = 1000 + os.getpid() % 5000
    while os.path.exists(f"/tmp/.X11-unix/X{n}"):
        n += 1
    return f":{n}"


class CommandLineTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.xvfb, cls.display = virtual_display()
        cls.dir = tempfile.TemporaryDirectory(prefix="telmur-cli-")

    @classmethod
    def tearDownClass(cls):
        cls.xvfb.terminate()
        cls.xvfb.wait()
        cls.dir.cleanup()
        shutil.rmtree(RUNTIME, ignore_errors=True)

    def windows(self):
        found = subprocess.run(["xdotool", "search", "--name", "TELMUR - TERMINAL"],
                               env=environment(DISPLAY=self.display), capture_output=True, text=True)
        return found.stdout.split()

    def test_each_option_as_its_row_says(self):
        for name, arguments, code, out, err, *variables in ROWS:
            arguments = [a.format(dir=self.dir.name) for a in arguments]
            variables = {k: v.format(dir=self.dir.name) for k, v in (variables[0] if variables else {}).items()}
            # The answers that end the program come with and without a display.
            displays = [self.display] if code is None else [self.display, None]
            for display in displays:
                with self.subTest(name, display=display):
                    env = environment(**variables, **({"DISPLAY": display} if display else {}))
                    run = subprocess.Popen([PROGRAM, *arguments], env=env, text=True,
                                           stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                    if code is None:
                        subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                                        "TELMUR - TERMINAL"], env=env, capture_output=True, timeout=20,
                                       check=True)
                        self.assertIsNone(run.poll())
                        run.terminate()
                    stdout, stderr = run.communicate(timeout=20)
                    if code is not None:
                        self.assertEqual(run.returncode, code, stderr)
                        self.assertEqual(self.windows(), [])
                    self.assertRegex(stdout, "^" + out + r"\Z")
                    self.assertRegex(stderr, "^" + err + r"\Z")

    def test_list_ports_says_why_a_configuration_file_keeps_no_numbers(self):
        own = b"[COM2]\ndescription=\ndevice=loop://\nidentity=loop://\n"
        rows = [
            ("the terminal's own file", "file", own, None),
            ("a garbage file", "file", b"\x7fELF\x02\x01\x01\n", r" holds more than the terminal's COM numbers \(line 1 "),
            ("a link to a foreign file", "link to file", b"PATH=/usr/bin\n",
             r" \(a link to [^)]*/foreign\) holds more than the terminal's COM numbers"),
            ("a named pipe", "fifo", None, r" is a named pipe, not a file"),
            ("a link to a named pipe", "link to fifo", None, r" \(a link to [^)]*/foreign\) is a named pipe"),
            ("a folder", "folder", None, r" is a folder, not a file"),
        ]
        for name, kind, text, reason in rows:
            with self.subTest(name):
                config = tempfile.mkdtemp(dir=self.dir.name)
                path = os.path.join(config, "telmur-terminal", "ports.conf")
                os.makedirs(os.path.dirname(path))
                found = os.path.join(config, "foreign") if kind.startswith("link") else path
                if kind.endswith("file"):
                    with open(found, "wb") as file:
                        file.write(text)
                elif kind.endswith("fifo"):
                    os.mkfifo(found)
                else:
                    os.mkdir(found)
                if found != path:
                    os.symlink(found, path)
                run = subprocess.run([PROGRAM, "--list-ports"], env=environment(XDG_CONFIG_HOME=config),
                                     capture_output=True, text=True, timeout=20)
                self.assertEqual((run.returncode, run.stderr), (0, ""))
                if reason is None:
                    self.assertNotIn("cannot be kept", run.stdout)
                    self.assertIn("COM2 = loop://, present\n    remembered", run.stdout)
                    continue
                self.assertRegex(run.stdout, r"\nCOM numbers cannot be kept: " + re.escape(path) + reason
                                 + r"[^\n]*\. Numbers given now last for this run only; [^\n]*\n\Z")
                if text is not None:
                    with open(found, "rb") as file:
                        self.assertEqual(file.read(), text)

    def test_list_ports_says_why_in_the_users_language(self):
        rows = [
            ("a named pipe", "fifo", r" ist eine benannte Pipe, keine Datei"),
            ("a link to nothing", "link", r" \(ein Verweis auf [^)]*/nirgends\) führt ins Leere"),
        ]
        for name, kind, reason in rows:
            with self.subTest(name):
                config = tempfile.mkdtemp(dir=self.dir.name)
                path = os.path.join(config, "telmur-terminal", "ports.conf")
                os.makedirs(os.path.dirname(path))
                if kind == "fifo":
                    os.mkfifo(path)
                else:
                    os.symlink(os.path.join(config, "nirgends"), path)
                run = subprocess.run([PROGRAM, "--list-ports"],
                                     env=environment(XDG_CONFIG_HOME=config, LC_ALL="de_DE.UTF-8", LANGUAGE=""),
                                     capture_output=True, text=True, timeout=20)
                self.assertEqual((run.returncode, run.stderr), (0, ""))
                self.assertRegex(run.stdout, r"\nCOM-Nummern können nicht aufbewahrt werden: " + re.escape(path)
                                 + reason + r"\. Jetzt vergebene Nummern gelten nur für diesen Lauf; [^\n]*\n\Z")

    def test_no_display_is_said_in_one_line(self):
        rows = [
            ("no display variable", {}, r"no display to show the window on; set DISPLAY \(X11\) or "
                                        r"WAYLAND_DISPLAY \(Wayland\)"),
            ("DISPLAY names no running server", {"DISPLAY": free_display()},
             r"cannot reach the X display ':\d+' that DISPLAY names; set DISPLAY"),
            ("a Wayland session without its display", {"XDG_SESSION_TYPE": "wayland",
                                                       "WAYLAND_DISPLAY": "telmur-no-such-display"},
             r"cannot reach the Wayland display 'telmur-no-such-display' that WAYLAND_DISPLAY names"),
            ("the X platform asked for by name", {"QT_QPA_PLATFORM": "xcb"}, r"no display to show"),
        ]
        for name, changes, said in rows:
            with self.subTest(name):
                run = subprocess.run([PROGRAM], env=environment(**changes), capture_output=True,
                                     text=True, timeout=20)
                self.assertEqual(run.returncode, 1, run.stderr)
                self.assertEqual(run.stdout, "")
                self.assertRegex(run.stderr, r"^telmur-terminal: [^\n]*" + said + r"[^\n]*\n\Z")

    def test_the_display_is_held_from_the_check_until_the_window_has_it(self):
        # An X server whose last client goes resets, and a connection made
        # meanwhile fails, which Qt answers with its abort. So from its first
        # look at the display to the end, the program keeps a connection open.
        with tempfile.TemporaryFile() as audit:
            xvfb, display = virtual_display(options=["-audit", "4"], log=audit)
            try:
                env = environment(DISPLAY=display)
                run = subprocess.Popen([PROGRAM], env=env, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
                shown = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                                        "TELMUR - TERMINAL"], env=env, capture_output=True, timeout=20)
                self.assertEqual(shown.returncode, 0)
                run.terminate()
                run.wait(timeout=20)
            finally:
                xvfb.terminate()
                xvfb.wait()
            audit.seek(0)
            events = audit.read().decode()
        held, counts = set(), []
        for client, pid in re.findall(r"client (\d+) (?:connected from .*pid=(\d+)|disconnected)", events):
            if pid == str(run.pid):
                held.add(client)
            elif pid or client not in held:
                continue
            else:
                held.discard(client)
            counts.append(len(held))
        self.assertNotIn(0, counts[:-1], events)
        self.assertEqual(counts[-1:], [0], events)


if __name__ == "__main__":
    unittest.main(verbosity=2)
