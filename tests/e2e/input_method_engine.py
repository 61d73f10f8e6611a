# SPDX-License-Identifier: GPL-3.0-or-later
"""An input method for the tests, on an IBus daemon: each "a" adds an alpha
to the text being composed, shown but not yet typed; the space bar types it
in capitals. Prints "ready" once it is the engine in use."""

import gi

gi.require_version("IBus", "1.0")
from gi.repository import GLib, GObject, IBus  # noqa: E402


class Engine(IBus.Engine):
    __gtype_name__ = "TelmurTestEngine"

    def __init__(self, **kwargs):
        super().__init__(**kwargs)
        self.composing = ""

    def do_process_key_event(self, keyval, keycode, state):
        if state & (IBus.ModifierType.RELEASE_MASK | IBus.ModifierType.CONTROL_MASK):
            return False
        if keyval == IBus.KEY_a:
            self.composing += "\u03b1"
            self.update_preedit_text(IBus.Text.new_from_string(self.composing), len(self.composing), True)
            return True
        if keyval == IBus.KEY_space and self.composing:
            self.commit_text(IBus.Text.new_from_string(self.composing.upper()))
            self.composing = ""
            self.hide_preedit_text()
            return True
        return False


def in_use(bus, result):
    if bus.set_global_engine_async_finish(result):
        print("ready", flush=True)


IBus.init()
bus = IBus.Bus()
factory = IBus.Factory.new(bus.get_connection())
factory.add_engine("telmur-test", GObject.type_from_name("TelmurTestEngine"))
component = IBus.Component.new("org.telmur.TestEngine", "test input method", "1", "GPL", "", "", "", "telmur")
component.add_engine(IBus.EngineDesc.new("telmur-test", "Test", "test", "en", "GPL", "", "", "us"))
bus.register_component(component)
# Asked without waiting: the daemon asks this process for the engine meanwhile.
bus.set_global_engine_async("telmur-test", -1, None, in_use)
GLib.MainLoop().run()
