"""End-to-end: the program under GNOME Shell at scales 1 and 2, with and without the Xft.dpi by
which GNOME's settings daemon tells X11 programs the scale."""

import os

import harness
from harness import CLIENT_HEIGHT, CLIENT_WIDTH
import gnome_shell


class GnomeShell(gnome_shell.GnomeShellTest):
    def x_windows(self, program):
        return harness.run("xdotool", "search", "--onlyvisible", "--pid",
                           str(program.process.pid), check=False).split()

    def test_x11_only_where_xwayland_draws_at_full_density(self):
        # scale, Xft.dpi, whether the window is an X11 one
        cases = ((1, None, True), (2, None, False), (2, 192, True))
        for scale, dpi, through_x in cases:
            with self.subTest(scale=scale, dpi=dpi):
                self.session.set_scale(scale)
                self.session.set_xft_dpi(dpi)
                program = self.launch()
                program.wait_display("Panel1", "the program on the accessibility bus")
                if not through_x:
                    # On Wayland: XWayland, at 1x on the monitor's 2x, has no window of it.
                    self.assertEqual(self.x_windows(program), [])
                    continue
                _, _, width, height = program.client_geometry()
                self.assertEqual((width, height), (CLIENT_WIDTH * scale, CLIENT_HEIGHT * scale))
                # Centred by its outer size on the whole monitor (GNOME has no panel headless);
                # within a pixel at scale 2, where Qt places in logical pixels and an odd frame
                # leaves half of one.
                extents = program.frame_extents()
                self.assertIsNotNone(extents, "the shell told no frame")
                *place, outer_width, outer_height = program.outer_geometry(extents)
                centre = harness.centred(outer_width, outer_height, gnome_shell.MONITOR_WIDTH,
                                         gnome_shell.MONITOR_HEIGHT)
                for axis in (0, 1):
                    self.assertLessEqual(abs(place[axis] - centre[axis]), scale - 1,
                                         (place, centre))
                harness.stop(program.process)

    def test_x11_window_names_its_desktop_entry(self):
        self.session.set_scale(1)
        self.session.set_xft_dpi(None)
        entry = os.path.basename(os.environ["STOPWATCH_DESKTOP_ENTRY"]).removesuffix(".desktop")
        program = self.launch().ready()
        self.assertEqual(program.text_property("_GTK_APPLICATION_ID"), entry)


if __name__ == "__main__":
    harness.main()
