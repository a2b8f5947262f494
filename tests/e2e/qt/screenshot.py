"""Takes the README's pictures: the real window in its openbox frame, showing a measured value.

Usage: /usr/bin/python3 screenshot.py PATH-TO-simple-stopwatch OUTPUT.png [dark]
with STOPWATCH_FORM_LAYOUT naming the build's form_layout/FormLayout.json, as for every test.
"""

import os
import re
import sys
import time

sys.dont_write_bytecode = True
import harness  # noqa: E402  (after the line above, so no byte code lands in the source tree)
from test_dark_theme import DARK_THEME  # noqa: E402


def main():
    if len(sys.argv) not in (3, 4) or sys.argv[3:] not in ([], ["dark"]):
        sys.exit(__doc__.splitlines()[2])
    harness.enter_private_bus()
    harness.program_path = os.path.abspath(sys.argv[1])
    output = os.path.abspath(sys.argv[2])
    session = harness.Session(window_manager=True)
    try:
        program = session.launch(env=DARK_THEME if sys.argv[3:] else None).ready()
        program.click(harness.START_BUTTON)
        program.wait_display("0.000 ")
        time.sleep(1.2)
        program.click(harness.STOP_BUTTON)
        # The value is drawn, and read on the bus, from the stop on, the tone or not.
        program.wait_display(lambda text: text != "0.000 ", "a measured value")
        # The pointer would hide part of the picture: park it in the far corner.
        harness.run("xdotool", "mousemove", "0", "0")
        frame = program.property("_NET_FRAME_EXTENTS")
        left, right, top, bottom = map(int, re.findall(r"\d+", frame.split("=")[1]))
        x, y, width, height = program.client_geometry()
        crop = f"{width + left + right}x{height + top + bottom}+{x - left}+{y - top}"
        harness.run("import", "-window", "root", "-crop", crop, "+repage", "-strip", output)
    finally:
        session.close()


if __name__ == "__main__":
    main()
