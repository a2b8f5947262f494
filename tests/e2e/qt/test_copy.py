"""End-to-end: the display's value copied with Ctrl+C and the window's context menu, read back
from the X clipboard and primary selection; under openbox with STOPWATCH_E2E_WINDOW_MANAGER=1."""

import os
import re
import subprocess
import time

import harness
from harness import PANEL, START_BUTTON, STOP_BUTTON, TONE_SECONDS, seconds

SEED = "seed-from-another-program"


def clipboard(selection="clipboard"):
    """What the selection holds, as another program pastes it; None where no one holds it."""
    reply = subprocess.run(["xclip", "-o", "-selection", selection], capture_output=True,
                           text=True, timeout=harness.TIMEOUT)
    return reply.stdout if reply.returncode == 0 else None


def seed_clipboard():
    """Puts SEED on the clipboard and the primary selection, held by an xclip of its own, which
    goes once another program takes them."""
    for selection in ("clipboard", "primary"):
        # xclip stays behind to serve the selection: nothing of ours may wait for its output.
        subprocess.run(["xclip", "-i", "-selection", selection], input=SEED, text=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True,
                       timeout=harness.TIMEOUT)
        harness.poll(lambda s=selection: True if clipboard(s) == SEED else None,
                     f"the {selection} to hold the seed")


class Copy(harness.SessionTest):
    # One session a script, its accessibility bus bound at first use: CTest runs the script
    # twice, once with openbox.
    window_manager = os.environ.get("STOPWATCH_E2E_WINDOW_MANAGER") == "1"

    def measured(self, program, separator="."):
        """Starts, stops and waits for the value; gives the display's text."""
        zero = f"0{separator}000 "
        program.click(START_BUTTON)
        program.wait_display(zero)
        time.sleep(0.2)
        program.click(STOP_BUTTON)
        text = program.wait_display(lambda text: text != zero, "the stop's value")
        seconds(text, separator)
        return text

    def wait_clipboard(self, wanted, selection="clipboard"):
        return harness.poll(lambda: True if clipboard(selection) == wanted else None,
                            f"the {selection} to hold {wanted!r} (it holds "
                            f"{clipboard(selection)!r})")

    def right_click_display(self, program):
        left, top, _, _ = program.client_geometry()
        x, y, width, height = PANEL
        harness.run("xdotool", "mousemove", str(left + x + width // 2),
                    str(top + y + height // 2), "click", "3")

    def wait_menu(self, program):
        """Waits for the context menu's window on the screen."""
        main = program.window()

        def shown():
            found = harness.run("xdotool", "search", "--onlyvisible", "--pid",
                                str(program.process.pid), check=False).split()
            return True if any(window != main for window in found) else None

        harness.poll(shown, "the context menu on the screen")

    def menu_item(self, program):
        """The context menu's item as a screen reader hears of it, once the menu is on the
        screen: the arrow key moves onto it, and the bus says which item has the focus. Qt keeps
        popup menus out of the application's tree, so the event is where readers meet them."""
        pyatspi = harness.atspi()
        self.wait_menu(program)
        from gi.repository import Atspi, GLib

        focused = []

        def heard(event):
            if event.type.startswith("object:state-changed:focused") and event.detail1 == 1:
                focused.append(event.source)

        listener = Atspi.EventListener.new(heard)
        listener.register("object:state-changed:focused")
        try:
            program.key("Down")

            def item():
                while GLib.MainContext.default().iteration(False):
                    pass
                items = [node for node in focused if node.getRole() == pyatspi.ROLE_MENU_ITEM]
                return items[-1] if items else None

            return harness.poll(item, "the menu item to be read")
        finally:
            listener.deregister("object:state-changed:focused")

    def test_ctrl_c_copies_the_shown_value_without_the_blank(self):
        program = self.launch().ready()
        seed_clipboard()
        text = self.measured(program)
        program.key("ctrl+c")
        self.wait_clipboard(text.rstrip(" "))
        self.wait_clipboard(text.rstrip(" "), "primary")
        # Nothing else changed: the display, the focus (still on the stop button, clicked last).
        self.assertEqual(program.display(), text)
        self.assertTrue(program.focused(program.stop_button()))

    def test_the_menu_item_copies_the_same_by_mouse_and_by_keyboard(self):
        program = self.launch().ready()
        for opened_by in ("right click", "shift+F10", "Menu"):
            with self.subTest(opened_by=opened_by):
                seed_clipboard()
                text = self.measured(program)
                if opened_by == "right click":
                    self.right_click_display(program)
                else:
                    program.key(opened_by)
                item = self.menu_item(program)
                self.assertTrue(item.getState().contains(harness.atspi().STATE_ENABLED))
                program.key("c")  # the item's access key
                self.wait_clipboard(text.rstrip(" "))
                self.assertEqual(program.display(), text)

    def test_before_any_start_the_item_is_disabled_and_nothing_is_copied(self):
        program = self.launch().ready()
        seed_clipboard()
        self.right_click_display(program)
        # Greyed, the item takes neither the arrow key's focus nor its access key.
        self.wait_menu(program)
        program.key("Down", "c", "Return", "Escape", "ctrl+c")
        # A start goes after those keys: once it shows, they have all been handled.
        program.click(START_BUTTON)
        program.wait_display("0.000 ")
        self.assertEqual(clipboard(), SEED)
        self.assertEqual(clipboard("primary"), SEED)
        # After a start there is a value, and 0.000 is what is copied.
        program.key("ctrl+c")
        self.wait_clipboard("0.000")

    def test_a_comma_locale_copies_its_separator(self):
        program = self.launch(env={"LC_NUMERIC": "de_DE.UTF-8"}).ready()
        text = self.measured(program, ",")
        program.key("ctrl+c")
        copied = self.wait_clipboard(text.rstrip(" ")) and clipboard()
        self.assertRegex(copied, r"^\d+,\d{3}$")

    def test_a_copy_during_the_tone_is_handled_after_it_in_order(self):
        program = self.launch().ready()
        program.click(START_BUTTON)
        program.wait_display("0.000 ")
        time.sleep(0.2)
        seed_clipboard()
        sent = time.monotonic()
        # The stop, then a copy and a start while its tone sounds.
        harness.run("xdotool", "mousemove", *program._screen_point(STOP_BUTTON), "click", "1",
                    "key", "ctrl+c", "mousemove", *program._screen_point(START_BUTTON),
                    "click", "1")
        value = harness.poll(lambda: clipboard() if clipboard() != SEED else None,
                             "the copy made during the tone")
        copied = time.monotonic()
        # The stop's value, not the start's 0.000: the copy ran before the start, and after the
        # tone, as it came.
        self.assertTrue(re.fullmatch(r"\d+\.\d{3}", value) and value != "0.000", value)
        self.assertGreaterEqual(copied - sent, TONE_SECONDS - 0.01)
        program.wait_display("0.000 ", "the start clicked during the tone")
        self.assertEqual(clipboard(), value)


if __name__ == "__main__":
    harness.main()
