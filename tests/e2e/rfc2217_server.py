# SPDX-License-Identifier: GPL-3.0-or-later
"""A small RFC 2217 server of the tests' own on 127.0.0.1, for what a
pseudo-terminal behind ser2net cannot carry: the modem lines. It agrees to
binary and the serial-port option, echoes the settings asked of it, keeps
the SET-CONTROL values it gets (unacknowledged, as ser2net does) and
reports the modem state the test gives it. One client at a time."""

import socket
import threading

IAC, SB, SE, WILL, WONT, DO, DONT = 255, 250, 240, 251, 252, 253, 254
BINARY, COM_PORT = 0, 44
SET_CONTROL, SET_MODEMSTATE_MASK, NOTIFY_MODEMSTATE = 5, 11, 7
SERVER = 100  # a server's answer carries the client's code plus 100


def escaped(values):
    return bytes(b for v in values for b in ((IAC, IAC) if v == IAC else (v,)))


class Rfc2217Server:
    def __init__(self):
        self.listener = socket.create_server(("127.0.0.1", 0))
        self.port = self.listener.getsockname()[1]
        self.url = f"rfc2217://127.0.0.1:{self.port}"
        self.client = None
        self.lock = threading.Lock()
        self.controls = []
        self.modem_mask = None
        self.data = bytearray()
        self.running = True
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def stop(self):
        self.running = False
        self.listener.close()
        with self.lock:
            if self.client:
                self.client.close()
        self.thread.join(timeout=5)

    def report_modem_state(self, state):
        self.send(bytes([IAC, SB, COM_PORT, SERVER + NOTIFY_MODEMSTATE]) + escaped([state]) + bytes([IAC, SE]))

    def send(self, raw):
        with self.lock:
            if self.client:
                self.client.sendall(raw)

    def serve(self):
        while self.running:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            with self.lock:
                self.client = client
            try:
                self.read_from(client)
            except OSError:
                pass
            with self.lock:
                self.client = None
            client.close()

    def read_from(self, client):
        """The client's stream, byte by byte: data, option requests, subnegotiations."""
        state, verb, sub = "data", 0, bytearray()
        while chunk := client.recv(4096):
            for byte in chunk:
                if state == "data":
                    if byte == IAC:
                        state = "command"
                    else:
                        self.data.append(byte)
                elif state == "command":
                    state = "data"
                    if byte == IAC:
                        self.data.append(IAC)
                    elif byte == SB:
                        state, sub = "sub", bytearray()
                    elif byte in (WILL, WONT, DO, DONT):
                        state, verb = "option", byte
                elif state == "option":
                    state = "data"
                    self.answer_option(verb, byte)
                elif state == "sub":
                    if byte == IAC:
                        state = "sub-iac"
                    else:
                        sub.append(byte)
                elif state == "sub-iac":
                    if byte == SE:
                        state = "data"
                        self.subnegotiation(sub)
                    else:
                        state = "sub"
                        sub.append(byte)

    def answer_option(self, verb, option):
        if verb == WILL:
            self.send(bytes([IAC, DO if option in (BINARY, COM_PORT) else DONT, option]))
        elif verb == DO and option == BINARY:
            self.send(bytes([IAC, WILL, option]))

    def subnegotiation(self, sub):
        if len(sub) < 2 or sub[0] != COM_PORT:
            return
        code, value = sub[1], list(sub[2:])
        if code == SET_CONTROL:
            self.controls.append(value[0])
            return
        if code == SET_MODEMSTATE_MASK:
            self.modem_mask = value[0]
        self.send(bytes([IAC, SB, COM_PORT, SERVER + code]) + escaped(value) + bytes([IAC, SE]))
