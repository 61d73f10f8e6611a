# SPDX-License-Identifier: GPL-3.0-or-later
"""USB serial adapters as umockdev shows them to a program: its libudev,
/sys and /dev see the described devices, and each tty is a pseudo-terminal
whose far end the test holds. Only processes started with the preload
(umockdev-wrapper) see them, so the machine's own ports stay out of sight."""

import os
import select
import time

import gi

gi.require_version("UMockdev", "1.0")
from gi.repository import UMockdev  # noqa: E402


def adapter(tty, socket, serial, maker="FTDI", product="FT232R USB UART", vendor="0403", model="6001",
            driver="ftdi_sio"):
    """An adapter as udev describes it: the USB device, its interface bound
    to the serial driver, and the tty node with the properties and by-id
    link that udev gives it."""
    usb = f"/devices/pci0000:00/0000:00:14.0/usb1/{socket}"
    by_id = f"serial/by-id/usb-{maker}_{product.replace(' ', '_')}_{serial}-if00-port0"
    return f"""P: {usb}/{socket}:1.0/{tty}/tty/{tty}
N: {tty}
S: {by_id}
E: DEVNAME=/dev/{tty}
E: SUBSYSTEM=tty
E: ID_BUS=usb
E: ID_SERIAL={maker}_{product.replace(' ', '_')}_{serial}
E: ID_SERIAL_SHORT={serial}
E: ID_VENDOR={maker}
E: ID_VENDOR_ID={vendor}
E: ID_MODEL={product.replace(' ', '_')}
E: ID_MODEL_ID={model}
E: DEVLINKS=/dev/{by_id}

P: {usb}/{socket}:1.0/{tty}
E: DRIVER={driver}
E: SUBSYSTEM=usb-serial

P: {usb}/{socket}:1.0
E: DEVTYPE=usb_interface
E: DRIVER={driver}
E: SUBSYSTEM=usb
A: bInterfaceNumber=00

P: {usb}
N: bus/usb/001/00{socket[-1]}
E: DEVTYPE=usb_device
E: DRIVER=usb
E: SUBSYSTEM=usb
A: idVendor={vendor}
A: idProduct={model}
A: manufacturer={maker}
A: product={product}
A: serial={serial}
"""


def tty_syspath(description):
    return "/sys" + description.splitlines()[0][len("P: "):]


class Bench:
    """A testbed with adapters to plug in and pull out."""

    def __init__(self):
        self.testbed = UMockdev.Testbed.new()

    def plug(self, description):
        self.testbed.add_from_string(description)
        return FarEnd(self.testbed.get_dev_fd("/dev/" + description.split("N: ", 1)[1].split("\n", 1)[0]))

    def unplug(self, description, far_end):
        far_end.hang_up()
        syspath = tty_syspath(description)
        self.testbed.uevent(syspath, "remove")
        self.testbed.remove_device(syspath)
        # udev would take the device's links with it; umockdev leaves them.
        for line in description.splitlines():
            if line.startswith("S: "):
                os.unlink(os.path.join(self.testbed.get_root_dir(), "dev", line[3:]))


class FarEnd:
    """The board's side of a mocked adapter."""

    def __init__(self, fd):
        self.fd = fd
        os.set_blocking(fd, False)

    def hang_up(self):
        """What pulling the plug does to the line. umockdev keeps the far end
        open after removing the device, so it is replaced here, leaving the
        testbed a harmless descriptor to close."""
        null = os.open(os.devnull, os.O_RDWR)
        os.dup2(null, self.fd)
        os.close(null)

    def write(self, data):
        os.write(self.fd, data)

    def read(self, count, timeout=10.0):
        got = b""
        deadline = time.monotonic() + timeout
        while len(got) < count and time.monotonic() < deadline:
            ready, _, _ = select.select([self.fd], [], [], 0.05)
            if ready:
                try:
                    got += os.read(self.fd, count - len(got))
                except (BlockingIOError, OSError):
                    time.sleep(0.05)
        return got
