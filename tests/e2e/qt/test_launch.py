"""End-to-end: the program as a desktop's launcher starts it: the launcher's startup notification
completed once the window is up, and a close that nothing the desktop does at start holds."""

import ctypes
import os
import select
import time

import harness
import portal

# From the close to the end of the process, whatever the desktop's portal does: the program
# itself takes a few tens of milliseconds; the rest is room for a loaded machine. Waiting as
# long as D-Bus lets a call wait would take 25 s.
EXITS_WITHIN = 1.0

LAUNCHER_ID = "launcher-4242-host-simple-stopwatch-0_TIME1234"

_xcb = ctypes.CDLL("libxcb.so.1")
_libc = ctypes.CDLL(None)
_c = ctypes


class _Cookie(_c.Structure):
    _fields_ = [("sequence", _c.c_uint)]


class _Screen(_c.Structure):
    _fields_ = [("root", _c.c_uint32)]  # the first field of xcb_screen_t


class _ScreenIterator(_c.Structure):
    _fields_ = [("data", _c.POINTER(_Screen)), ("rem", _c.c_int), ("index", _c.c_int)]


class _AtomReply(_c.Structure):
    _fields_ = [("response_type", _c.c_uint8), ("pad", _c.c_uint8), ("sequence", _c.c_uint16),
                ("length", _c.c_uint32), ("atom", _c.c_uint32)]


for _name, _result, _arguments in (
        ("xcb_connect", _c.c_void_p, [_c.c_char_p, _c.c_void_p]),
        ("xcb_connection_has_error", _c.c_int, [_c.c_void_p]),
        ("xcb_disconnect", None, [_c.c_void_p]),
        ("xcb_get_setup", _c.c_void_p, [_c.c_void_p]),
        ("xcb_setup_roots_iterator", _ScreenIterator, [_c.c_void_p]),
        ("xcb_intern_atom", _Cookie, [_c.c_void_p, _c.c_uint8, _c.c_uint16, _c.c_char_p]),
        ("xcb_intern_atom_reply", _c.POINTER(_AtomReply), [_c.c_void_p, _Cookie, _c.c_void_p]),
        ("xcb_change_window_attributes", _Cookie,
         [_c.c_void_p, _c.c_uint32, _c.c_uint32, _c.POINTER(_c.c_uint32)]),
        ("xcb_send_event", _Cookie, [_c.c_void_p, _c.c_uint8, _c.c_uint32, _c.c_uint32,
                                     _c.c_char_p]),
        ("xcb_get_input_focus", _Cookie, [_c.c_void_p]),
        ("xcb_get_input_focus_reply", _c.c_void_p, [_c.c_void_p, _Cookie, _c.c_void_p]),
        ("xcb_flush", _c.c_int, [_c.c_void_p]),
        ("xcb_poll_for_event", _c.c_void_p, [_c.c_void_p]),
        ("xcb_get_file_descriptor", _c.c_int, [_c.c_void_p])):
    getattr(_xcb, _name).restype = _result
    getattr(_xcb, _name).argtypes = _arguments
_libc.free.argtypes = [_c.c_void_p]

_MAP_NOTIFY, _CLIENT_MESSAGE = 19, 33
_CW_EVENT_MASK = 1 << 11
_SUBSTRUCTURE_NOTIFY, _PROPERTY_CHANGE = 1 << 19, 1 << 22


class RootWindow:
    """The X server's root window as a launcher watches it: the startup notification messages
    sent to it, and the top-level windows mapped on it (no window manager reparents them)."""

    def __init__(self, test):
        self._connection = _xcb.xcb_connect(os.environ["DISPLAY"].encode(), None)
        test.addCleanup(_xcb.xcb_disconnect, self._connection)
        if _xcb.xcb_connection_has_error(self._connection):
            raise AssertionError("no connection to the X server")
        setup = _xcb.xcb_get_setup(self._connection)
        self._root = _xcb.xcb_setup_roots_iterator(setup).data.contents.root
        self._begin = self.atom(b"_NET_STARTUP_INFO_BEGIN")
        self._more = self.atom(b"_NET_STARTUP_INFO")
        mask = (_c.c_uint32 * 1)(_SUBSTRUCTURE_NOTIFY | _PROPERTY_CHANGE)
        _xcb.xcb_change_window_attributes(self._connection, self._root, _CW_EVENT_MASK, mask)
        self.sync()
        self.seen = []  # ("mapped", window) and ("message", text), in the order they came
        self._parts = {}

    def atom(self, name):
        cookie = _xcb.xcb_intern_atom(self._connection, 0, len(name), name)
        reply = _xcb.xcb_intern_atom_reply(self._connection, cookie, None)
        atom = reply.contents.atom
        _libc.free(reply)
        return atom

    def sync(self):
        """A round trip: every event the server sent before it is then in hand."""
        reply = _xcb.xcb_get_input_focus_reply(
            self._connection, _xcb.xcb_get_input_focus(self._connection), None)
        _libc.free(reply)

    def read(self):
        """Takes in what has come, and gives what was seen so far."""
        while event := _xcb.xcb_poll_for_event(self._connection):
            raw = _c.string_at(event, 32)
            _libc.free(event)
            kind = raw[0] & 0x7F
            if kind == _MAP_NOTIFY:
                self.seen.append(("mapped", int.from_bytes(raw[8:12], "little")))
            elif kind == _CLIENT_MESSAGE and raw[1] == 8:
                # A message comes 20 bytes at a time, told apart by its sender's window, and
                # ends with a NUL.
                window, kind = (int.from_bytes(raw[at:at + 4], "little") for at in (4, 8))
                if kind == self._begin:
                    self._parts[window] = b""
                if kind in (self._begin, self._more) and window in self._parts:
                    self._parts[window] += raw[12:32]
                    if b"\0" in self._parts[window]:
                        text = self._parts.pop(window).split(b"\0")[0].decode()
                        self.seen.append(("message", text))
        return self.seen

    def wait_message(self):
        def probe():
            select.select([_xcb.xcb_get_file_descriptor(self._connection)], [], [], 0.05)
            return True if any(kind == "message" for kind, _ in self.read()) else None

        harness.poll(probe, "a startup notification message", interval=0)

    def request_close(self, window):
        """Asks the window to close, as a window manager's close box does (WM_DELETE_WINDOW)."""
        protocols, delete = self.atom(b"WM_PROTOCOLS"), self.atom(b"WM_DELETE_WINDOW")
        event = bytes((_CLIENT_MESSAGE, 32, 0, 0)) + b"".join(
            value.to_bytes(4, "little") for value in (window, protocols, delete, 0, 0, 0, 0))
        _xcb.xcb_send_event(self._connection, 0, window, 0, event)
        _xcb.xcb_flush(self._connection)


class Launch(harness.SessionTest):

    def test_the_launcher_is_told_once_the_window_is_up(self):
        # The ID as launchers make it, and one that the message must quote: a launcher gives
        # what it likes.
        for launcher_id, message in (
                (LAUNCHER_ID, f"remove: ID={LAUNCHER_ID}"),
                ('a "launcher" id\\with blanks', r'remove: ID="a \"launcher\" id\\with blanks"')):
            with self.subTest(launcher_id):
                root = RootWindow(self)
                program = self.launch(env={"DESKTOP_STARTUP_ID": launcher_id})
                window = int(program.window())
                root.wait_message()
                program.ready()
                root.sync()
                self.assertEqual(root.read(), [("mapped", window), ("message", message)])
                self.assertEqual(program.stderr(), "")

    def test_without_a_launcher_nothing_is_sent(self):
        root = RootWindow(self)
        program = self.launch(env={"DESKTOP_STARTUP_ID": None})
        window = int(program.window())
        # Once the program answers for its painted window, it would have sent the message.
        program.ready()
        root.sync()
        self.assertEqual(root.read(), [("mapped", window)])

    def test_no_portal_holds_the_close(self):
        # Stuck from the start, or stuck after answering the start's question.
        for name, options in (("stuck", {"silent": True}), ("answers once", {"once": True})):
            with self.subTest(name):
                stand_in = portal.Portal(self, portal.PREFER_DARK, **options)
                try:
                    root = RootWindow(self)
                    program = self.launch()
                    window = int(program.window())
                    if name == "answers once":
                        program.ready()  # the portal's later questions are out by then
                    asked = time.monotonic()
                    root.request_close(window)
                    code = program.wait_exit()
                    took = time.monotonic() - asked
                    print(f"\n{name}: ended {took:.2f} s after the close", flush=True)
                    self.assertEqual(code, 0, program.stderr())
                    self.assertLess(took, EXITS_WITHIN)
                finally:
                    stand_in.stop()


if __name__ == "__main__":
    harness.main()
