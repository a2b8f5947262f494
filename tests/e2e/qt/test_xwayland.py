"""End-to-end: the program in a Wayland session that has XWayland too, under weston."""

import re

import harness
from harness import CLIENT_HEIGHT, CLIENT_WIDTH, TITLE
import weston


class WaylandAndX(weston.WestonTest):
    """Both are there: the program takes XWayland, where its window is the one it designs."""

    xwayland = True

    def test_window_is_an_x_window_centred_with_only_a_close_box(self):
        program = self.launch().ready()  # found on XWayland's display, or this times out
        self.assertEqual(program.text_property("_NET_WM_NAME"), TITLE)
        # weston's X window manager tells no frame size, so the outer size is the client's.
        left, right, top, bottom = program.frame_extents() or (0, 0, 0, 0)
        hints = program.property("WM_NORMAL_HINTS")
        place = re.search(r"specified location: (-?\d+), (-?\d+)", hints)
        self.assertIsNotNone(place, hints)
        outer_width, outer_height = CLIENT_WIDTH + left + right, CLIENT_HEIGHT + top + bottom
        self.assertEqual((int(place.group(1)), int(place.group(2))),
                         harness.centred(outer_width, outer_height))
        asked = program.frame_asks_for()
        self.assertIsNotNone(asked, "no Motif hints: the window manager adds every box")
        functions, shown = asked
        self.assertEqual(functions, {"resize", "move", "close"})
        self.assertFalse(shown & {"minimize", "maximize"}, shown)

    def test_platform_the_user_names_wins(self):
        program = self.launch(env={"QT_QPA_PLATFORM": "wayland"})
        program.wait_display("Panel1", "the program on the accessibility bus")
        program.start_button().queryAction().doAction(0)
        program.wait_display("0.000 ")
        # Running and answering, on Wayland: no window of it is on the X server.
        found = harness.run("xdotool", "search", "--pid", str(program.process.pid), check=False)
        self.assertEqual(found.split(), [])


if __name__ == "__main__":
    harness.main()
