"""End-to-end: the display read on the screen under a dark desktop theme."""

import subprocess

import harness
from harness import PANEL, START_BUTTON, STOP_BUTTON, seconds

# Qt following GTK's dark Adwaita, as many desktops set it up. GTK's own accessibility bridge
# is kept off: it would put a second, empty application of the program's on the bus.
DARK_THEME = {"QT_QPA_PLATFORMTHEME": "gtk3", "GTK_THEME": "Adwaita:dark", "NO_AT_BRIDGE": "1"}
READABLE = 4.5  # the contrast normal-sized text needs (WCAG, level AA)


def luminance(pixel):
    """The relative luminance of an sRGB pixel of three bytes."""
    def linear(channel):
        value = channel / 255
        return value / 12.92 if value <= 0.04045 else ((value + 0.055) / 1.055) ** 2.4

    red, green, blue = (linear(channel) for channel in pixel)
    return 0.2126 * red + 0.7152 * green + 0.0722 * blue


def contrast(first, second):
    lighter, darker = sorted((luminance(first), luminance(second)), reverse=True)
    return (lighter + 0.05) / (darker + 0.05)


class DarkTheme(harness.SessionTest):
    def test_measured_value_is_readable_on_the_white_display(self):
        program = self.launch(env=DARK_THEME).ready()
        program.click(START_BUTTON)
        program.wait_display("0.000 ")
        program.click(STOP_BUTTON)
        self.assertGreater(seconds(program.wait_display(lambda text: text != "0.000 ")), 0)

        # The theme took: the window around the display is dark.
        left, top, _, _ = program.client_geometry()
        window = subprocess.run(
            ["import", "-window", "root", "-crop", f"1x1+{left + 4}+{top + 4}", "-depth", "8",
             "rgb:-"], capture_output=True, check=True, timeout=harness.TIMEOUT).stdout
        self.assertLess(luminance(window), 0.1, f"the window is not dark: {tuple(window)}")

        _, _, width, height = PANEL
        image = program.panel_image()
        # Inside the edge and the bevel (three pixels on each side), where the value is drawn.
        pixels = [image[(y * width + x) * 3:(y * width + x) * 3 + 3]
                  for y in range(3, height - 3) for x in range(3, width - 3)]
        face = pixels[0]  # the top-left corner of the face, left of the right-aligned value
        self.assertEqual(tuple(face), (255, 255, 255), "the display is not white")
        ink = max(pixels, key=lambda pixel: contrast(pixel, face))
        self.assertGreaterEqual(contrast(ink, face), READABLE,
                                f"darkest text pixel {tuple(ink)} on {tuple(face)}")


if __name__ == "__main__":
    harness.main()
